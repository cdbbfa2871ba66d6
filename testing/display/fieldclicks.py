#!/usr/bin/env python3
"""Clicks in fields of a real window (under Xvfb, driven with xdotool): a drag of a scrolling field's
thumb far below its bar scrolls to the end of the text (and the window changes), three clicks on the up
arrow bring it back 10 pixels a click, each scrolling click sends one "scrollField"; a click on a word
of a locked field records it, and the card's mouseUp handler shows clickText and clickLine; the
scrolling field opened for typing still shows its bar.

    fieldclicks.py PLAYER PROJECT TITLE [SHOT]

SHOT, when given, is where the window's dump after the thumb drag is written (an xwd dump) for a person
to look at. Exits 77 (skipped) when Xvfb, xdotool or xwd is missing or the X server does not start.
"""
import os
import subprocess
import sys
import time

from displaykit import Session, atcard, openedwindow, pixels, underxvfb  # noqa: E402

LONG = (20, 20, 140, 220)  # the scrolling field's rectangle in the window: top, left, bottom, right
BAR_LEFT = LONG[3] - 15  # its bar lies inside its right edge, 15 pixels wide


def dump(wid, env):
    run = subprocess.run(["xwd", "-id", wid, "-silent"], env=env, capture_output=True)
    return run.stdout if run.returncode == 0 else None


def main():
    player, project, title = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3]
    shot = sys.argv[4] if len(sys.argv) > 4 else None
    underxvfb(("xdotool", "xwd"))
    s = Session(player, project)
    env, proc, problems = s.env, s.proc, s.problems

    def typed(line):
        s.typed(line)
        return s.answer(30)

    def click(x, y):
        subprocess.run(["xdotool", *atcard(wid, env, x, y), "click", "1"], env=env, check=True)
        time.sleep(0.3)

    with s:
        wid = openedwindow(title, env)
        if typed("put 1 + 1") != "2":
            problems.append("the message box did not answer")
        before = dump(wid, env)
        # The thumb, just below the up arrow while the text is at its top, dragged far below the bar:
        # the end of the text.
        drag = [*atcard(wid, env, BAR_LEFT + 7, LONG[0] + 18), "mousedown", "1", "sleep", "0.2",
                *atcard(wid, env, BAR_LEFT + 7, LONG[0] + 60), "sleep", "0.2",
                *atcard(wid, env, BAR_LEFT + 7, LONG[2] + 150), "sleep", "0.2", "mouseup", "1"]
        subprocess.run(["xdotool"] + [str(a) for a in drag], env=env, check=True)
        time.sleep(0.5)
        end = typed('put the scroll of card field "Long"')
        if not end.isdigit() or int(end) <= 30:
            problems.append("the thumb drag left the scroll at %r" % end)
        if dump(wid, env) == before:
            problems.append("the thumb drag changed nothing in the window")
        if shot:
            with open(shot, "wb") as f:
                f.write(dump(wid, env) or b"")
        # Three clicks on the up arrow: 10 pixels back each, and one scrollField each.
        for _ in range(3):
            click(BAR_LEFT + 7, LONG[0] + 4)
        got = typed('put the scroll of card field "Long" & "/" & scrolls')
        if end.isdigit() and got != "%d/4" % (int(end) - 30):
            problems.append("three clicks on the up arrow left scroll/scrollField at %r, not %d/4" %
                            (got, int(end) - 30))
        # The first word of the locked field's second line.
        click(30, 184)
        got = typed('put card field "Shown"')
        if got != "delta / line 2 of card field 2":
            problems.append("a click on a locked word showed %r" % got)
        # Opened for typing, the scrolling field still shows its bar: its arrows and thumb are drawn
        # in the strip inside its right edge.
        click(60, 60)
        shown = dump(wid, env)
        if shown:
            _, _, rows = pixels(shown)
            strip = [p for row in rows[LONG[0] + 1:LONG[2] - 1] for p in row[BAR_LEFT + 1:LONG[3] - 1]]
            if sum(1 for p in strip if sum(p) < 3 * 160) < 20:
                problems.append("the open field's bar is not drawn")
        if proc.poll() is not None:
            problems.append("the player ended with %d" % proc.returncode)
    return s.verdict("the bar's arrows and thumb scrolled the field; a locked word's click was recorded")


if __name__ == "__main__":
    sys.exit(main())
