#!/usr/bin/env python3
"""A button dragged with the pointer tool on a real X display (under Xvfb, driven with xdotool): the
press selects it, the drag moves it by the pointer's travel, and at the release its frame is drawn at
the new place and no longer at the old one.

    selectdrag.py PLAYER PROJECT TITLE [SHOT.ppm]

SHOT, when given, receives the window after the drag. The tools are those of windowshot.py
(scripts/packages.txt); exits 77 (skipped) only when the X server does not start.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import cardshot, dark, drag, expect, fail, running, shown, windowtest, writeppm  # noqa: E402
from windowshot import TOOLS  # noqa: E402

OLDTOP = (30, 20, 150, 21)  # the button's top edge before the drag, window coordinates
NEWTOP = (130, 100, 250, 101)  # the same edge after a drag of 100 right and 80 down
DOWN, UP = (90, 40), (190, 120)


def main():
    player, project, title, keep = windowtest(TOOLS)
    env = dict(os.environ)
    with shown(player, project, title, env, 30) as (proc, wid):
        before = cardshot(wid, env)
        if dark(before, OLDTOP) < 100 or dark(before, NEWTOP) > 0:
            fail("the button is not where the project puts it")
        drag(env, wid, DOWN, (DOWN[0] + 100, DOWN[1] + 80), hold=0.2, card=True)
        after = expect("the button was not moved",
                       lambda: (s := cardshot(wid, env)) and dark(s, NEWTOP) >= 100
                       and dark(s, OLDTOP) == 0 and s)
        if keep:
            writeppm(after, keep)
        running(proc)
        print("dragged: the button's top edge moved from y 20 to y 100")
    return 0


if __name__ == "__main__":
    sys.exit(main())
