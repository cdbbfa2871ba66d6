#!/usr/bin/env python3
"""The editor's user-property window on a desktop: under Xvfb with openbox, the property window
opens on a generated project's window (editor/pellamy/fixtures/userprops_testkit.cpp). As a person
would: New adds "colour" through the name dialog and the value "red" is typed into the pane; New adds
"weight" with "12", "remark" with a value of 38 characters (the pane must show it as typed, without a
click on its row) and "greet.jscr" with a JavaScript text, which Control-R runs (its result shows in
an alert); "colour" is renamed by adding "hue" with its value and deleting "colour" (a click on its row,
then Delete). The window's own Help menu (the menu bar is off while the window is up) pulls down from
its title at the top right, and its Syntax Lookup asks the help program (a stand-in beside the
testkit, which notes what it was asked) about "userProperties". OK saves the project, and the player
reads the same properties from the saved file. Screenshots of the window are written to $TV_SHOTS
(when set) as pellamyprops.ppm and pellamyprops-help.ppm.

    pellamyprops.py USERPROPS PLAYER

Exits 77 (skipped) when the X server does not start or a tool is missing.
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import (dark, ending, fail, grab, helpasked, helpstandin, homeenv, keepshot, lineafter,  # noqa: E402
                        openedwindow, readlines, underxvfb, windowmanager, writeppm, xdo)

TITLE = 'User Properties of "main"'
# The window's layout at its first size (640 x 360): the buttons' centres and the list's first row.
NEW, DELETE, OK = (148, 342), (61, 342), (576, 342)
ROW0, ROWSTEP = (60, 65), 19
# The text pane's inside, and a value well past twenty characters.
PANE = (210, 60, 600, 300)
LONG = "a value of well over twenty characters"
# The Help menu's title and its first item, Syntax Lookup, once it is pulled down.
HELP, LOOKUP = (603, 18), (545, 37)
HELPMENU = (460, 28, 630, 120)


def main():
    program, player = (os.path.abspath(a) for a in sys.argv[1:3])
    underxvfb(("xdotool", "openbox", "xwd"), required=False)
    with helpstandin(program):
        run(program, player)
    print("ok")


def run(program, player):
    with tempfile.TemporaryDirectory() as home:
        env = homeenv(home)
        saved = os.path.join(home, "saved")
        os.mkdir(saved)
        manager = windowmanager(env)
        proc = subprocess.Popen([program, saved], env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                cwd=home)
        lines = readlines(proc.stdout)
        with ending(proc, manager):
            if not lineafter(lines, "opened", 60):
                fail("the testkit did not start")
            window = openedwindow("User Properties.*", env, "the property window did not appear", tries=300)
            time.sleep(1.0)

            def click(at):
                xdo(env, "mousemove", "--window", window, str(at[0]), str(at[1]), "click", "1")
                time.sleep(0.4)

            def typed(text):
                xdo(env, "type", "--delay", "40", text)
                time.sleep(0.3)

            def newprop(name, value):
                click(NEW)
                dialog = openedwindow("New Property", env, "the new-property dialog did not appear for %r" % name,
                                      tries=100, last=True)
                xdo(env, "windowactivate", "--sync", dialog, check=False)
                typed(name)
                xdo(env, "key", "Return")
                time.sleep(0.8)
                xdo(env, "windowactivate", "--sync", window, check=False)
                typed(value)

            newprop("colour", "red")
            newprop("weight", "12")
            # A longer value stays drawn in the pane as it is typed, without a click on its row.
            newprop("remark", LONG)
            time.sleep(1.0)
            shot = grab(window, env)
            if dark(shot, PANE) < 60:
                keepshot(shot, "pellamyprops-long")
                fail("the pane shows %d dark pixels after %d characters were typed" % (dark(shot, PANE), len(LONG)))
            newprop("greet.jscr", '"Hello, " + "world"')
            xdo(env, "key", "ctrl+r")
            time.sleep(1.5)
            xdo(env, "key", "Return")
            time.sleep(0.8)
            xdo(env, "windowactivate", "--sync", window, check=False)
            newprop("hue", "red")
            click((ROW0[0], ROW0[1]))  # colour, the first row
            click(DELETE)
            time.sleep(0.5)
            if os.environ.get("TV_SHOTS"):
                writeppm(grab(window, env), os.path.join(os.environ["TV_SHOTS"], "pellamyprops.ppm"))
            # The Help menu pulls down over the window, and its lookup asks the help program.
            click(HELP)
            shot = grab(window, env)
            keepshot(shot, "pellamyprops-help")
            if dark(shot, HELPMENU) < 40:
                fail("the Help menu did not pull down (%d dark pixels)" % dark(shot, HELPMENU))
            click(LOOKUP)
            lookup = helpasked(home)
            if 'help "userProperties"' not in lookup:
                fail("the help program was asked %r" % lookup)
            click(OK)
            if not lineafter(lines, "saved", 20):
                fail("OK did not save the project")
        project = os.path.join(saved, "Props.tv")
        asked = ("put the hue of this window\nput the weight of this window\n"
                 "put the remark of this window\nput the userProperties of this window\n")
        out = subprocess.run([player, "--headless", project], input=asked, capture_output=True, text=True,
                             timeout=60).stdout.split("\n")
        want = ["red", "12", LONG, "weight,remark,greet.jscr,hue"]
        if not all(w in out for w in want):
            fail("the player read %r, not %r" % (out, want))


if __name__ == "__main__":
    main()
