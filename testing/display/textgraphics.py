#!/usr/bin/env python3
"""A text graphic made with the draw text tool on a real X display (under Xvfb, driven with
xdotool): a drag across empty card space makes a text graphic one line high, whose newGraphic handler
writes its rect into the field below; the keys typed then show as text inside it, and a return makes it
a line higher, so that the second line shows below the first.

    textgraphics.py PLAYER PROJECT TITLE [SHOT.ppm]

SHOT, when given, receives the window after the typing. The tools are those of windowshot.py
(scripts/packages.txt); exits 77 (skipped) only when the X server does not start.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import (WINDOW_SECONDS, cardshot, dark, drag, expect, fail, focus, region, running,  # noqa: E402
                        settled, shown, windowtest, writeppm, xdo)
from windowshot import TOOLS  # noqa: E402

FROM, TO = (30, 40), (230, 44)  # window coordinates of the drag, at the line of the text
FIELD = (21, 151, 299, 189)
FIRST = (34, 34, 226, 46)  # where the first line of text goes, inside the graphic's outline
SECOND = (34, 49, 226, 60)  # and the second, below it


def main():
    player, project, title, keep = windowtest(TOOLS)
    env = dict(os.environ)
    with shown(player, project, title, env, WINDOW_SECONDS, drawn=False) as (proc, wid):
        # The first frame drawn in full (two dumps alike), not a window still black or part drawn,
        # is what the field's change and the empty lines are measured against.
        plain = settled(lambda: cardshot(wid, env))
        if not plain:
            fail("the window could not be dumped")
        field = region(plain, FIELD)
        if dark(plain, FIRST) or dark(plain, SECOND):
            fail("the card is not empty where the text goes")
        # The keys typed into the new graphic go to the window with no focus change among them.
        if not focus(wid, env):
            fail("the window did not take the keyboard focus")
        drag(env, wid, FROM, TO, hold=0, card=True)
        expect("the newGraphic handler wrote nothing", lambda: (s := cardshot(wid, env))
               and region(s, FIELD) != field)
        xdo(env, "type", "--delay", "50", "Hello")
        expect("the typed text does not show in the text graphic",
               lambda: (s := cardshot(wid, env)) and dark(s, FIRST) > 20 and s)
        xdo(env, "key", "Return")
        xdo(env, "type", "--delay", "50", "world")
        typed = settled(lambda: cardshot(wid, env), lambda s: dark(s, SECOND) > 20)
        if not typed:
            fail("the second line does not show below the first")
        if keep:
            writeppm(typed, keep)
        running(proc)
        print("text graphic typed into: %d dark pixels on its first line, %d on its second"
              % (dark(typed, FIRST), dark(typed, SECOND)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
