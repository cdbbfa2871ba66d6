#!/usr/bin/env python3
"""A rectangle drawn with the draw rectangle tool on a real X display (under Xvfb, driven with
xdotool): the mouse pressed on empty card space, dragged and released makes a rectangle graphic whose
frame shows on the card, and its newGraphic handler writes its rect into the field below.

    drawtools.py PLAYER PROJECT TITLE [SHOT.ppm]

SHOT, when given, receives the window after the drag. The tools are those of
windowshot.py (scripts/packages.txt); exits 77 (skipped) only when the X server does not start.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import cardshot, dark, drag, expect, fail, region, running, shown, windowtest, writeppm  # noqa: E402
from windowshot import TOOLS  # noqa: E402

FROM, TO = (30, 20), (130, 80)  # window coordinates of the drag
FIELD = (21, 151, 299, 189)
TOP_EDGE = (40, 19, 120, 22)  # a strip across the new rectangle's top side
INSIDE = (40, 30, 120, 70)


def main():
    player, project, title, keep = windowtest(TOOLS)
    env = dict(os.environ)
    with shown(player, project, title, env) as (proc, wid):
        plain = cardshot(wid, env)
        field = region(plain, FIELD)
        if dark(plain, TOP_EDGE):
            fail("the card is not empty where the rectangle goes")
        drag(env, wid, FROM, TO, hold=0, card=True)
        expect("the newGraphic handler wrote nothing", lambda: (s := cardshot(wid, env))
               and region(s, FIELD) != field, 10)
        drawn = expect("no frame shows where the rectangle was dragged",
                       lambda: (s := cardshot(wid, env)) and dark(s, TOP_EDGE) > 60 and s)
        if keep:
            writeppm(drawn, keep)
        running(proc)
        print("rectangle drawn: %d dark pixels along its top, %d inside"
              % (dark(drawn, TOP_EDGE), dark(drawn, INSIDE)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
