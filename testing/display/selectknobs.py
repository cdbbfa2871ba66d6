#!/usr/bin/env python3
"""The selection knobs on a real X display (under Xvfb): with the pointer tool chosen, a spot
selected by `set the selected` shows its four corner knobs, and the copy `clone` makes shows its own
knobs, while the spot it came from no longer shows any. The lines are typed on the player's standard
input (its message box); the window is dumped with xwd after each step. The select command shows the
knobs of the spot it selects at once, and select empty takes them off; under the graphic tool a
click on the spot shows its knobs and a click on the empty card takes them off.

    selectknobs.py PLAYER PROJECTBUILDER PROJECTFOLDER [SHOT.ppm]

SHOT, when given, receives the window after select. Exits 77 (skipped) only when the X server or
the tools do not start.
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import (Session, atcard, cardshot, dark, expect, fail, listedwindow, running,  # noqa: E402
                        underxvfb, writeppm, xdo)

TITLE = "Knobs"
BOX = (40, 40, 140, 100)  # the rectangle's left, top, right and bottom in the window
CLONE = (45, 45, 145, 105)  # the clone, 5 right and 5 down


def corners(shot, rect, side=4):
    """The dark pixels in the small square just outside each corner of the rectangle, which only a knob
    (a square centred on the corner) covers."""
    left, top, right, bottom = rect
    boxes = [(left - side, top - side), (right, top - side), (left - side, bottom), (right, bottom)]
    return [dark(shot, (x, y, x + side, y + side)) for x, y in boxes]


def main():
    player, builder, folder = sys.argv[1], sys.argv[2], sys.argv[3]
    keep = sys.argv[4] if len(sys.argv) > 4 else None
    underxvfb(("xdotool", "xwd", "xwininfo"))
    s = Session(player, folder, builder=builder, name="Knobs.tv")
    env, proc, typed = s.env, s.proc, s.typed

    def settle():
        # A line whose answer comes back only after the lines before it ran.
        if s.reply("put 1 + 1") != "2":
            fail("the player did not answer")
        time.sleep(0.5)

    def shot(wid):
        return expect("the window could not be dumped", lambda: cardshot(wid, env), 5)

    with s:
        found = expect("no window titled %r appeared" % TITLE, lambda: listedwindow(TITLE, env))
        wid = found[0]
        typed("choose pointer tool")
        settle()
        before = corners(shot(wid), BOX)
        typed('set the selected of card graphic "Box" to true')
        settle()
        selected = corners(shot(wid), BOX)
        if min(selected) < 12 or max(before) > 0:
            fail("no knobs on the selected spot: corners %s before, %s after" % (before, selected))
        typed('clone card graphic "Box"')
        settle()
        cloned = shot(wid)
        knobs = corners(cloned, CLONE)
        if min(knobs) < 12:
            fail("no knobs on the clone: corners %s" % knobs)
        # The spot it came from is deselected: its top-left corner is no knob now.
        if corners(cloned, BOX)[0] > 0:
            fail("the spot it came from still shows its knob: %s" % corners(cloned, BOX))
        # The select command chooses the graphic tool and shows the knobs of what it selects at once,
        # with no click to redraw the window; select empty takes them off.
        typed('select card graphic "Box"')
        settle()
        chosen = shot(wid)
        if min(corners(chosen, BOX)) < 12 or corners(chosen, CLONE)[3] > 0:
            fail("select shows corners %s on the spot and %s on the clone"
                 % (corners(chosen, BOX), corners(chosen, CLONE)))
        typed("select empty")
        settle()
        emptied = shot(wid)
        if max(corners(emptied, BOX)) > 0 or corners(emptied, CLONE)[3] > 0:
            fail("select empty left knobs: corners %s" % corners(emptied, BOX))
        # A click on the spot under the graphic tool paints its knobs straight onto the window, and a
        # click on the empty card takes them off.
        for point, wanted, what in (((40, 70), True, "a click on the spot's frame"),
                                    ((250, 200), False, "a click on the empty card")):
            xdo(env, *atcard(wid, env, *point))
            time.sleep(0.2)
            xdo(env, "click", 1)
            settle()
            shown = corners(shot(wid), BOX)
            if (min(shown) >= 12) != wanted:
                fail("after %s the spot's corners are %s" % (what, shown))
        if keep:
            writeppm(chosen, keep)
        running(proc)
        print("knobs: selected %s, clone %s, select %s" % (selected, knobs, corners(chosen, BOX)))
    return s.verdict()


if __name__ == "__main__":
    sys.exit(main())
