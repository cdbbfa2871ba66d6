#!/usr/bin/env python3
"""The card window and a script window in Tolvane, as the desktop gives them the focus: under Xvfb with
openbox, Tolvane runs a project of one card whose keyDown handler writes the key into a field. With the
card's script window opened in front of it, the window manager activating the card window (xdotool
windowactivate, as a click on its frame does) brings it in front: the key typed next reaches its card,
not the script. Activating the script window again gives it the keys: Control-A selects its text.

    tolvanefocus.py TOLVANE PROJECTBUILDER

Exits 77 (skipped) when the X server does not start or xdotool or openbox is missing.
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import (Session, cardgrab, fail, focus, homeenv, openedwindow, projectfolder, stop,  # noqa: E402
                        underxvfb, waitfor, windowmanager, xdo)

PROJECT = """project
window "Demo" rect 60,100,360,500
background "Plain"
card "One" background "Plain" script one.script
field "Heard" rect 20,20,50,200
"""
SCRIPT = 'on keyDown which\n  put "card got" && which into card field "Heard"\nend keyDown\n'


def focused(env):
    return subprocess.run(["xdotool", "getwindowfocus"], env=env, capture_output=True, text=True).stdout.strip()


def selected(shot):
    """How many pixels of the script's text area show the selection's colour (a blue, whatever its shade)."""
    return sum(1 for row in shot[2][30:200] for p in row[40:400] if p[2] > 180 and p[0] < 120)


def main():
    tolvane, builder = (os.path.abspath(a) for a in sys.argv[1:3])
    underxvfb(("xdotool", "openbox", "xwd"), required=False)
    with tempfile.TemporaryDirectory() as home:
        env = homeenv(home)
        folder = projectfolder(home, "demo", {"project.txt": PROJECT, "one.script": SCRIPT})
        manager = windowmanager(env)
        try:
            with Session(tolvane, folder, env=env, builder=builder, name="Demo") as s:
                demo = openedwindow("Demo", env)
                s.typed("edit the script of this card")
                script = openedwindow("Script of card .*", env, "no script window opened for the card", tries=100)
                # The message box, which takes the typing keys while it shows, is hidden first; the
                # desktop gives the new script window the focus before the card window is activated.
                s.typed("hide message box")
                if not waitfor(lambda: focused(env) == str(int(script)), 20):
                    fail("the script window did not take the focus when it opened")
                xdo(env, "windowactivate", "--sync", demo, check=False)
                focus(demo, env)
                xdo(env, "key", "x")
                s.asked('card field "Heard"', "card got x")
                xdo(env, "windowactivate", "--sync", script, check=False)
                focus(script, env)
                xdo(env, "key", "ctrl+a")
                if not waitfor(lambda: selected(cardgrab(script, env)) > 300, 10):
                    s.problems.append("Control-A in the script window activated again selected nothing")
                if s.problems:
                    fail("; ".join(s.problems))
        finally:
            stop(manager)
    print("the card window the desktop activated took the keys from the script window, and gave them back")


if __name__ == "__main__":
    main()
