#!/usr/bin/env python3
"""A window with its cards from one project into another, as a person does it in Pellamy: under
Xvfb with openbox, Pellamy opens two projects, Target and then Source, whose project browsers list
their windows. In Source (in front) the down arrow selects its window "Stack" (five cards on two
backgrounds) and Control-C copies it; the Window menu brings Target's browser forward; Control-V pastes
the window after Target's own, Control-E makes a new window after it, and Control-S saves Target. The
player then opens the saved project and finds the pasted window whole: its name, its cards in order on
their backgrounds, and the id number it took (100 was Target's own). Screenshots of the Window menu and
of Target's Edit menu are written to $TV_SHOTS (when set) as pellamypaste-*.ppm.

    pellamypaste.py PELLAMY PLAYER PROJECTBUILD

Exits 77 (skipped) when the X server does not start or openbox or xdotool is missing.
"""
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import (editortest, ending, fail, findwindow, homeenv, projectfrom, readback, rewritten,  # noqa: E402
                        shootscreen, starteditor, windowmanager, xdo)

SOURCE = """# A window of five cards on two backgrounds.
window "Stack" rect 40,40,340,440
background "Sky"
background "Sea"
card "first" background "Sky"
card "second" background "Sky"
card "third" background "Sea"
card "fourth" background "Sky"
card "fifth" background "Sea"
"""
TARGET = """# One window of one card.
window "Home" rect 40,40,340,440
background "Plain"
card "home" background "Plain"
"""
# What the player answers about the saved target, line by line.
LINES = [
    ("put the number of windows", "3"),
    ("put the name of window 2", 'window "Stack"'),
    ("put the id of window 2", "window ID 101"),
    ("put the number of cards of window 2", "5"),
    ("put the number of backgrounds of window 2", "2"),
    ("go to card 3 of window 2", None),
    ('put the short name of this card & "/" & the short name of this background', "third/Sea"),
    ("go to card 4 of window 2", None),
    ('put the short name of this card & "/" & the short name of this background', "fourth/Sky"),
    ("put the name of window 1", 'window "Home"'),
]


def shoot(env, name):
    shootscreen(env, "pellamypaste", name)


def main():
    pellamy, player, builder = editortest()
    with tempfile.TemporaryDirectory() as home:
        env = homeenv(home)
        source = projectfrom(builder, home, "Source", SOURCE)
        target = projectfrom(builder, home, "Target", TARGET)
        made = os.stat(target).st_mtime_ns
        manager = windowmanager(env)
        proc = starteditor(pellamy, [target, source], env, home)
        with ending(proc, manager):
            front = findwindow('Project "Source.tv"', env, tries=600)
            back = findwindow('Project "Target.tv"', env, tries=100)
            if not (front and back):
                fail("the two project browsers did not appear")
            xdo(env, "windowmove", back, "420", "300")
            time.sleep(4)  # the splash goes and both browsers are drawn
            xdo(env, "key", "Down")
            time.sleep(1)
            xdo(env, "key", "ctrl+c")
            time.sleep(2)
            # The Window menu lists the browsers in opening order: Target first.
            xdo(env, "key", "F10")
            time.sleep(0.5)
            xdo(env, "key", "Right", "Right", "Right")
            time.sleep(1)
            shoot(env, "windowmenu")
            xdo(env, "key", "Down", "Return")
            time.sleep(2)
            xdo(env, "key", "ctrl+v")
            time.sleep(2)
            xdo(env, "key", "ctrl+e")
            time.sleep(2)
            xdo(env, "key", "ctrl+s")
            rewritten(target, made, "Control-S did not save the target")
            xdo(env, "key", "F10")
            time.sleep(0.5)
            xdo(env, "key", "Right", "Right")
            time.sleep(1)
            shoot(env, "editmenu")
        readback(player, target, LINES, home, "the pasted window")


if __name__ == "__main__":
    main()
