#!/usr/bin/env python3
"""A native button's font from a script, on a real X display (under Xvfb), on the card of
projects/controlfonts: the default push button stays live on the card as its toolkit widget; a script
gives it a larger, bold font in another family, and its widget's title grows (twice the pixels of ink, reaching
further than before) within the spot's rect.

    controlfonts.py PLAYER PROJECT TITLE [SHOT.ppm]

SHOT, when given, receives the window after the change. Exits 77 (skipped) only when the X server does
not start.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import fail, openedwindow, running, steadyshot, windowsession, writeppm  # noqa: E402
from windowshot import TOOLS  # noqa: E402

# The spots' rects of projects/controlfonts (left, top, right, bottom in the window).
PUSH = (20, 20, 220, 64)


def ink(shot, rect):
    """The pixels of the title inside the rect (inset by 6, past the button's frame): those far from
    the button face's colour, the commonest there; their count and the box (left, top, right, bottom)
    around them."""
    _, _, rows = shot
    inside = [(x, y) for y in range(rect[1] + 6, rect[3] - 6) for x in range(rect[0] + 6, rect[2] - 6)]
    counts = {}
    for x, y in inside:
        counts[rows[y][x]] = counts.get(rows[y][x], 0) + 1
    face = max(counts, key=counts.get)
    points = [(x, y) for x, y in inside if sum(abs(a - b) for a, b in zip(rows[y][x], face)) > 180]
    if not points:
        return 0, None
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return len(points), (min(xs), min(ys), max(xs) + 1, max(ys) + 1)


def main():
    s, title, keep = windowsession(TOOLS)
    env, proc, send, typed = s.env, s.proc, s.typed, s.reply

    with s:
        wid = openedwindow(title, env)
        for line in ('set the style of button "Push" to roundRect', 'set the showName of button "Push" to true',
                     'set the default of button "Push" to true'):
            send(line)
        if typed('put the style of button "Push"') != "roundRect":
            fail("the push button did not take its style")
        before = steadyshot(wid, env, "the buttons' styles", card=True)
        small, smallbox = ink(before, PUSH)
        if not small:
            fail("the default push button shows no title")
        send('set the textFont of button "Push" to "Courier"')
        send('set the textSize of button "Push" to 24')
        send('set the textStyle of button "Push" to bold')
        if typed('put the textFont of button "Push" && the textSize of button "Push"') != "Courier 24":
            fail("the push button did not take its font")
        after = steadyshot(wid, env, "the push button's font", card=True)
        big, bigbox = ink(after, PUSH)
        if big < small * 2 or bigbox[2] - bigbox[0] <= smallbox[2] - smallbox[0]:
            fail("the title did not grow: %d pixels of ink in %r before, %d in %r after" %
                 (small, smallbox, big, bigbox))

        if keep:
            writeppm(after, keep)
        running(proc)
        print("the push button's title went from %d pixels of ink in %r to %d in %r" % (small, smallbox, big, bigbox))
    return s.verdict()


if __name__ == "__main__":
    sys.exit(main())
