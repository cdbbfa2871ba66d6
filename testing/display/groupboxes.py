#!/usr/bin/env python3
"""Group boxes titled by a control on a real X display (under Xvfb, driven with xdotool), on the card
of projects/groupboxes: a click on the check box in the first box's title checks it, the box's
mouseUp handler logs its name and value ("Checks 1") and the check shows in the title; a click on the
box's body toggles nothing; a press on the second box's title pop-up opens its menu, and the release
on its third item makes that item the box's value and name ("Blue 3") and the title shows it.

    groupboxes.py PLAYER PROJECT TITLE [SHOT.ppm]

SHOT, when given, receives the window after both choices. The tools are those of windowshot.py
(scripts/packages.txt); exits 77 (skipped) only when the X server does not start.
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import (atcard, cardshot, expect, fail, firstcard, mapped, popupthird, region,  # noqa: E402
                        windowsession, writeppm, xdo)
from windowshot import TOOLS  # noqa: E402

# Points of the card (h, v): the first box's title check box and its body, the second box's pop-up.
CHECK_AT, BODY_AT, POPUP_AT = (32, 29), (120, 70), (40, 125)
# The title bands (left, top, right, bottom): the check box's, the pop-up's.
CHECK_TITLE, POPUP_TITLE = (28, 20, 110, 38), (28, 115, 110, 135)


def main():
    s, title, keep = windowsession(TOOLS)
    env, send, typed = s.env, s.typed, s.reply

    def logged(want):
        return lambda: typed('put card field "Log"') == want

    with s:
        wid, plain = firstcard(title, env)
        xdo(env, *atcard(wid, env, *CHECK_AT))
        time.sleep(0.2)
        xdo(env, "click", 1)
        expect("the check box's click did not log 'Checks 1'", logged("Checks 1"))
        expect("the title's check box did not show checked",
               lambda: (shot := cardshot(wid, env)) and region(shot, CHECK_TITLE) != region(plain, CHECK_TITLE))
        # The box's body: a click there ends in mouseUp but toggles nothing.
        send('put "body" into card field "Log"')
        expect("the field was not emptied", logged("body"))
        xdo(env, *atcard(wid, env, *BODY_AT))
        time.sleep(0.2)
        xdo(env, "click", 1)
        expect("the body's click did not log 'Checks 1'", logged("Checks 1"))
        # The pop-up: a press opens its menu (a window of its own over the card); the release on its
        # third item chooses it.
        before = mapped(env)
        shown = cardshot(wid, env)
        popupthird(env, wid, POPUP_AT, before)
        expect("the pop-up's choice did not log 'Blue 3'", logged("Blue 3"))
        final = expect("the title's pop-up did not show the item chosen",
                       lambda: (shot := cardshot(wid, env)) and
                       region(shot, POPUP_TITLE) != region(shown, POPUP_TITLE) and shot)
        if keep:
            writeppm(final, keep)
        if s.problems:
            fail("; ".join(s.problems))
        print("the title's check box logged 'Checks 1', its body toggled nothing, the pop-up's third "
              "item logged 'Blue 3'")
    return 0


if __name__ == "__main__":
    sys.exit(main())
