#!/usr/bin/env python3
"""Indeterminate bars and chasing arrows turning on a real X display (under Xvfb), on the card of
projects/controls: once the Progress spot is an indeterminate bar and the Push spot chasing arrows,
window dumps a frame or so apart differ inside each spot's rect (and nowhere else); with
idleControls false the card stays still.

    throbbers.py PLAYER PROJECT TITLE

The tools are those of windowshot.py (scripts/packages.txt); exits 77 (skipped) only when the X server
does not start.
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import Session, cardshot, expect, fail, openedwindow, underxvfb  # noqa: E402
from windowshot import TOOLS  # noqa: E402

# The rects (left, top, right, bottom in the window) of the Push and Progress spots of
# projects/controls.
PUSH = (20, 20, 120, 44)
PROGRESS = (20, 220, 260, 234)


def changes(before, after):
    """The points (x, y) whose pixels differ between two dumps."""
    return [(x, y) for y, (r1, r2) in enumerate(zip(before[2], after[2])) for x, (p, q) in
            enumerate(zip(r1, r2)) if p != q]


def inside(point, rect, slack=2):
    x, y = point
    return rect[0] - slack <= x < rect[2] + slack and rect[1] - slack <= y < rect[3] + slack


def main():
    underxvfb(TOOLS, required=True)
    player, project, title = sys.argv[1], sys.argv[2], sys.argv[3]
    s = Session(player, project)
    env, send, typed = s.env, s.typed, s.reply
    with s:
        wid = openedwindow(title, env)
        expect("the window could not be dumped", lambda: cardshot(wid, env))
        send('set the style of button "Progress" to "indeterminateBar"')
        send('set the style of button "Push" to "chasingArrows"')
        if typed('put the style of button "Progress" && the style of button "Push"') != \
                "indeterminateBar chasingArrows":
            fail("the spots did not take their styles")
        time.sleep(0.5)
        # Dumps a frame or so apart (the bar's stripes come back every three frames, so a single pair
        # could catch the same one).
        dumps = []
        for _ in range(4):
            dumps.append(cardshot(wid, env))
            time.sleep(0.11)
        moved = [p for a, b in zip(dumps, dumps[1:]) for p in changes(a, b)]
        if not any(inside(p, PROGRESS) for p in moved):
            fail("the indeterminate bar did not move")
        if not any(inside(p, PUSH) for p in moved):
            fail("the chasing arrows did not turn")
        stray = [p for p in moved if not inside(p, PROGRESS) and not inside(p, PUSH)]
        if stray:
            fail("pixels outside the two spots changed, first at %r" % (stray[0],))

        send("set the idleControls to false")
        if typed("put the idleControls") != "false":
            fail("idleControls did not turn false")
        time.sleep(0.3)
        still = cardshot(wid, env)
        time.sleep(0.3)
        if changes(still, cardshot(wid, env)):
            fail("the card moved on with idleControls false")


if __name__ == "__main__":
    main()
