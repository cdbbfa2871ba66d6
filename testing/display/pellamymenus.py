#!/usr/bin/env python3
"""The editor's menus on a desktop: under Xvfb with openbox, Pellamy's start-up and main loop run
with two windows of a test kind (editor/shell/fixtures/menuswindows_testkit.cpp), titled as card browsers are.
Each window shows the editor's menu bar, built from its menu resources. As a person would: F10 and the
arrow keys open the Edit menu and choose Undo, which reaches the front window as its Edit message; the
Window menu's Tile Windows puts the two windows side by side, and choosing it again puts them back;
Control-W closes the front window through the File menu; Control-Q quits. A screenshot of the menu bar
with the Window menu open is written to $TV_SHOTS (when set) as pellamymenus.ppm.

    pellamymenus.py MENUSWINDOWS

Exits 77 (skipped) when the X server does not start or openbox is missing.
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import (ended, ending, fail, findwindow, geometry, homeenv, lineafter, readlines,  # noqa: E402
                        shootscreen, underxvfb, windowmanager, xdo)

ONE, TWO = 'Cards of "One"', 'Cards of "Two"'


def main():
    program = os.path.abspath(sys.argv[1])
    underxvfb(("xdotool", "openbox"), required=False)
    with tempfile.TemporaryDirectory() as home:
        env = homeenv(home)
        manager = windowmanager(env)
        proc = subprocess.Popen([program], env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, cwd=home)
        lines = readlines(proc.stdout)
        with ending(proc, manager):
            two = findwindow(TWO, env, tries=300)
            one = findwindow(ONE, env)
            if not (one and two):
                fail("the two windows did not appear")
            time.sleep(1.5)  # the splash goes first
            xdo(env, "windowactivate", "--sync", two)
            time.sleep(0.5)
            # F10 opens the bar's first menu (the application menu); two steps right is Edit.
            xdo(env, "key", "F10")
            time.sleep(0.4)
            xdo(env, "key", "Right", "Right", "Down", "Return")
            if not lineafter(lines, "message 5 1 " + TWO, 10):
                fail("Edit's Undo did not reach the front window")
            # The Window menu: the two windows, a separator, then Tile Windows.
            before = geometry(one, env)
            xdo(env, "key", "F10")
            time.sleep(0.4)
            xdo(env, "key", "Right", "Right", "Right")
            time.sleep(0.6)
            shootscreen(env, "pellamymenus")
            xdo(env, "key", "Down", "Down", "Down", "Return")
            time.sleep(1.0)
            tiled = geometry(one, env)
            if tiled == before or tiled[2] < 400:
                fail("Tile Windows did not tile: %r then %r" % (before, tiled))
            xdo(env, "key", "F10")
            time.sleep(0.4)
            xdo(env, "key", "Right", "Right", "Right", "Down", "Down", "Down", "Return")
            time.sleep(1.0)
            back = geometry(one, env)
            if abs(back[2] - before[2]) > 2 or abs(back[3] - before[3]) > 2:
                fail("choosing Tile again did not untile: %r, %r" % (before, back))
            # Control-W closes the front window (its handler hears message 1).
            xdo(env, "windowactivate", "--sync", two)
            time.sleep(0.3)
            xdo(env, "key", "ctrl+w")
            if not lineafter(lines, "message 1 0 " + TWO, 10):
                fail("Control-W did not close the front window")
            xdo(env, "key", "ctrl+q")
            if not ended(proc):
                fail("Control-Q did not quit")


if __name__ == "__main__":
    main()
