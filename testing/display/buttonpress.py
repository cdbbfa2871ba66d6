#!/usr/bin/env python3
"""A press of a drawn button on a real X display (under Xvfb, driven with xdotool): the button is
hilited while the mouse is held down over it, shows plain again when the mouse leaves it with the button
still down, hilited again when it comes back, and plain after the release, whose mouseUp handler writes
"up" into the field below it; a press released outside the button ends plain too and reaches the
mouseRelease handler instead, which writes "released".

    buttonpress.py PLAYER PROJECT TITLE [SHOT.ppm]

SHOT, when given, receives the window as it looks while the button is pressed. The tools are those of
windowshot.py (scripts/packages.txt); exits 77 (skipped) only when the X server does not start.
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import atcard, cardshot, dark, expect, region, running, shown, windowtest, writeppm, xdo  # noqa: E402
from windowshot import TOOLS  # noqa: E402

BUTTON = (21, 21, 159, 59)  # inside the button's frame, window coordinates
FIELD = (21, 101, 299, 139)
ON, OFF = (90, 40), (250, 80)  # on the button, on empty card space


def main():
    player, project, title, keep = windowtest(TOOLS)
    env = dict(os.environ)
    with shown(player, project, title, env) as (proc, wid):
        plain = cardshot(wid, env)
        button = region(plain, BUTTON)
        field = region(plain, FIELD)
        shot = lambda: cardshot(wid, env)  # noqa: E731

        def hilited():
            s = shot()
            return s if s and dark(s, BUTTON) > len(button) * len(button[0]) // 2 else None

        def unhilited():
            s = shot()
            return s if s and region(s, BUTTON) == button else None

        xdo(env, *atcard(wid, env, *ON))
        time.sleep(0.2)
        xdo(env, "mousedown", 1)
        pressed = expect("the pressed button is not hilited", hilited)
        if keep:
            writeppm(pressed, keep)
        xdo(env, *atcard(wid, env, *OFF))
        expect("the button stayed hilited with the mouse outside it", unhilited)
        xdo(env, *atcard(wid, env, *ON))
        expect("the button was not hilited again with the mouse back on it", hilited)
        xdo(env, "mouseup", 1)
        expect("the button stayed hilited after the release", unhilited)
        expect("the mouseUp handler wrote nothing", lambda: (s := shot()) and region(s, FIELD) != field)
        upfield = region(cardshot(wid, env), FIELD)
        # Pressed, moved off and released there: plain, and "released" instead of "up".
        xdo(env, *atcard(wid, env, *ON))
        time.sleep(0.2)
        xdo(env, "mousedown", 1)
        expect("the second press is not hilited", hilited)
        xdo(env, *atcard(wid, env, *OFF))
        time.sleep(0.2)
        xdo(env, "mouseup", 1)
        expect("the button stayed hilited after a release outside", unhilited)
        expect("the mouseRelease handler wrote nothing",
               lambda: (s := shot()) and region(s, FIELD) not in (field, upfield))
        running(proc)
        print("pressed: %d dark pixels on the button; released inside: mouseUp; outside: mouseRelease"
              % dark(pressed, BUTTON))
    return 0


if __name__ == "__main__":
    sys.exit(main())
