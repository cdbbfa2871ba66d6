#!/usr/bin/env python3
"""The wheel over a script window on a desktop: under Xvfb with openbox, Pellamy's start-up and main
loop run with a script window open on a 300-line script (editor/wescript/fixtures/
scriptwindow_testkit.cpp). Three notches down scroll the text and the line numbers six lines each (three
lines a notch, twice without modifiers) and move the bar's thumb; three notches up bring back the very
first view (the gutter's line numbers are compared: the caret blinks in the text).

    scriptwheel.py SCRIPTWINDOW

Exits 77 (skipped) when the X server does not start or openbox is missing.
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import (aftersplash, ended, ending, fail, geometry, homeenv, pixels, underxvfb,  # noqa: E402
                        windowmanager, xdo)

TITLE = '.*"Go".*'


def shot(env, left, top, width, height):
    """The window's pixels, row by row."""
    _, _, rows = pixels(subprocess.run(["xwd", "-root", "-silent"], env=env, capture_output=True).stdout)
    return tuple(tuple(row[left:left + width]) for row in rows[top:top + height])


def main():
    kit = os.path.abspath(sys.argv[1])
    underxvfb(("xdotool", "openbox"), required=False)
    with tempfile.TemporaryDirectory() as home:
        env = homeenv(home)
        source, back = os.path.join(home, "button.txt"), os.path.join(home, "back.txt")
        with open(source, "w") as f:
            f.write("".join("put %d\n" % i for i in range(300)))
        manager = windowmanager(env)
        proc = subprocess.Popen([kit, source, back], env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, cwd=home)
        with ending(proc, manager):
            wid = aftersplash(TITLE, env, "the script window did not appear")
            left, top, width, height = geometry(wid, env)
            # The gutter of line numbers (the caret's blinking is right of it).
            box = (left, top, 40, height)
            # The pointer over the text, moved twice so the window has seen it arrive.
            for dx in (0, 1):
                xdo(env, "mousemove", "--sync", str(left + width // 3 + dx), str(top + height // 2))
                time.sleep(0.8)
            before = shot(env, *box)
            views = []
            for button in ("5", "5", "5", "4", "4", "4"):
                xdo(env, "click", button)
                time.sleep(0.8)
                views.append(shot(env, *box))
            if len(set(views[:3]) | {before}) != 4:
                fail("three notches down did not each scroll the window")
            if views[5] != before:
                fail("three notches up did not bring back the first view")
            xdo(env, "key", "ctrl+w")
            time.sleep(1.0)
            xdo(env, "key", "ctrl+q")
            ended(proc)


if __name__ == "__main__":
    main()
