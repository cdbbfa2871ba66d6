#!/usr/bin/env python3
"""A card window the desktop gives the focus comes forward, under Xvfb with openbox: a project of two
windows, "One" and "Two" side by side, the second opened from the message box in front of the first.
The window manager activating "One" (xdotool windowactivate, as a click on its frame does) makes it
this window, and the key typed next reaches its card's keyDown handler, not the other's; activating
"Two" again brings that one back.

    desktopfocus.py PLAYER PROJECTBUILDER

Exits 77 (skipped) when the X server does not start or xdotool or openbox is missing.
"""
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import (Session, fail, focus, homeenv, openedwindow, projectfolder, stop, underxvfb,  # noqa: E402
                        windowmanager, xdo)

PROJECT = """project
window "One" rect 60,40,300,340
background "A"
card "a" background "A" script one.script
field "Heard" rect 20,20,50,200
window "Two" rect 60,420,300,720
background "B"
card "b" background "B" script two.script
field "Heard" rect 20,20,50,200
"""
KEYS = 'on keyDown which\n  put "%s got" && which into card field "Heard"\nend keyDown\n'


def main():
    player, builder = (os.path.abspath(a) for a in sys.argv[1:3])
    underxvfb(("xdotool", "openbox"), required=False)
    with tempfile.TemporaryDirectory() as home:
        env = homeenv(home)
        folder = projectfolder(home, "focus", {"project.txt": PROJECT, "one.script": KEYS % "One",
                                               "two.script": KEYS % "Two"})
        manager = windowmanager(env)
        try:
            with Session(player, folder, env=env, builder=builder, name="Focus") as s:
                one = openedwindow("One", env)
                s.typed('open window "Two"')
                two = openedwindow("Two", env)
                s.asked("the short name of this window", "Two")
                for wid, name in ((one, "One"), (two, "Two")):
                    xdo(env, "windowactivate", "--sync", wid, check=False)
                    if not s.asked("the short name of this window", name):
                        continue
                    # The answers showed the message box, which takes the typing keys while it shows.
                    # The line that hides it runs when the main loop reads it, and a key that reached
                    # the player first went to the box: a key the field did not hear is pressed again
                    # after another hide.
                    before = len(s.problems)
                    for _ in range(3):
                        s.typed("hide message box")
                        focus(wid, env)
                        xdo(env, "key", "x")
                        if s.asked('card field "Heard"', "%s got x" % name, within=10):
                            del s.problems[before:]
                            break
                if s.problems:
                    fail("; ".join(s.problems))
        finally:
            stop(manager)
    print("the window the desktop activated came forward and took the keys")


if __name__ == "__main__":
    main()
