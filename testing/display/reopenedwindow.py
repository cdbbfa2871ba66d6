#!/usr/bin/env python3
"""A card window closed and opened again while lines come in quickly, on a real X display (under
Xvfb): the player started on the count project takes four lines written to its standard input at
once, so that no pass of its main loop waits for events between them (what a person pasting or typing
them quickly does): open the second window, go to it (which closes Main), go back to the first card of
Main (which opens Main again, its card still to be drawn by its update), and select a word of the
card's field (which opens the field). Once the window settles it must show the whole card, pixel for
pixel as the headless backend draws it, everywhere but around the field, whose selection and focus
ring the headless card does not show: its buttons, graphics and background fields too, where before
only the field was drawn.

    reopenedwindow.py PLAYER CARDSHOT PROJECTBUILDER PROJECTFOLDER [SHOT.ppm]

SHOT, when given, receives the settled window. Exits 77 (skipped) only when the X server or the tools
do not start.
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import windowshot  # noqa: E402
from displaykit import Session, cardshot, fail, openedwindow, running, underxvfb, writeppm  # noqa: E402

TITLE = "Main"
FIELD = (10, 70, 150, 110)  # the field Note's left, top, right and bottom in the window
RING = 4  # the focus ring and the selection's frame lie within this many pixels around the field
LINES = ['open window "Second"', 'go to window "Second"', 'go to card "c1" of window "Main"',
         'select word 1 of card field "Note"']


def outside(x, y):
    left, top, right, bottom = FIELD
    return not (left - RING <= x < right + RING and top - RING <= y < bottom + RING)


def differences(rows, want):
    return [(x, y, p, want[y][x]) for y, row in enumerate(rows) for x, p in enumerate(row)
            if outside(x, y) and p != want[y][x]]


def main():
    player, renderer, builder, folder = (os.path.abspath(a) for a in sys.argv[1:5])
    keep = sys.argv[5] if len(sys.argv) > 5 else None
    underxvfb(("xdotool", "xwd"))
    built = tempfile.TemporaryDirectory()
    project = os.path.join(built.name, "Count")
    subprocess.run([builder, folder, project], check=True)
    # The first card of Main as the headless backend draws it: more than its background colour
    # outside the field, so that the test cannot pass on a blank window.
    width, height, want = windowshot.headless(renderer, project, built.name, "headless", [])
    background = want[0][0]
    shown = sum(1 for y, row in enumerate(want) for x, p in enumerate(row)
                if outside(x, y) and p != background)
    if shown < width * height // 100:
        fail("the headless card shows only %d pixels besides its background outside the field" % shown)

    s = Session(player, project)
    env, proc = s.env, s.proc

    def answer():
        return s.answer(30)

    with s:
        openedwindow(TITLE, env)
        proc.stdin.write(b"put 1 + 1\n")
        proc.stdin.flush()
        if answer() != "2":
            fail("the message box did not answer")
        # The four lines in one write, then a line whose answer says they have run.
        proc.stdin.write("".join(line + "\n" for line in LINES).encode("utf-8") +
                         b"put the short name of this window && the selectedText\n")
        proc.stdin.flush()
        got = answer()
        if got != "Main hello":
            fail("after the lines the player answered %r, not Main hello" % got)
        wid = openedwindow(TITLE, env, "the window %r did not open again" % TITLE, last=True)
        wrong, shot = None, None
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            shot = cardshot(wid, env)
            if shot is not None:
                if shot[:2] != (width, height):
                    fail("the window is %dx%d, expected %dx%d" % (shot[0], shot[1], width, height))
                wrong = differences(shot[2], want)
                if not wrong:
                    break
            time.sleep(0.1)
        if keep and shot:
            writeppm(shot, keep)
        if shot is None:
            fail("the reopened window could not be dumped")
        if wrong:
            fail("%d pixels outside the field differ from the headless card, first %r" %
                 (len(wrong), wrong[0]))
        running(proc)
        print("the reopened window %r shows its whole card after the lines came at once" % TITLE)
    return s.verdict()


if __name__ == "__main__":
    sys.exit(main())
