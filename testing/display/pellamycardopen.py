#!/usr/bin/env python3
"""A card opened from the card browser in the editor's layout window, on a desktop: under Xvfb with
openbox, the card browser test kit (CARDBROWSER, editor/pellamy/fixtures/cardbrowser_testkit.cpp) shows
the card browser of a generated project; as a person would, a double click on the first card's row
opens that card in a card layout window, titled after the card, with its tool palette down its left
edge. The screen is written to $TV_SHOTS (when set) as pellamycardopen.ppm.

    pellamycardopen.py CARDBROWSER

Exits 77 (skipped) when the X server does not start or openbox is missing.
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import (ending, fail, findwindow, grab, homeenv, openedwindow, shootscreen, underxvfb,  # noqa: E402
                        windowmanager, xdo)


def main():
    program = os.path.abspath(sys.argv[1])
    underxvfb(("xdotool", "openbox", "xwd"), required=False)
    with tempfile.TemporaryDirectory() as home:
        env = homeenv(home)
        manager = windowmanager(env)
        proc = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=home)
        with ending(proc, manager):
            browser = openedwindow('Cards of .*', env, "the card browser did not appear", tries=300)
            time.sleep(2.5)  # the splash goes first
            # The first card's row lies below the browser's header band. On a loaded machine the splash
            # can still hold the first clicks, or the two clicks come too far apart to be a double
            # click: a person clicks again.
            layout = None
            for _ in range(3):
                xdo(env, "windowactivate", "--sync", browser, check=False)
                time.sleep(0.5)
                xdo(env, "mousemove", "--window", browser, "120", "100", "click", "--repeat", "2", "--delay", "80",
                    "1")
                layout = findwindow('Card "card 1".*', env, tries=100)
                if layout:
                    break
            if not layout:
                fail("a double click on the first card opened no layout window")
            time.sleep(1.5)
            shot = grab(layout, env)
            shootscreen(env, "pellamycardopen")
            strip = sum(1 for row in shot[2][60:200] if row[2] == (204, 204, 204))
            if strip < 100:
                fail("the layout window shows no tool palette along its left edge")
            print("the card browser opened the first card in a layout window")


if __name__ == "__main__":
    main()
