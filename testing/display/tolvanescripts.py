#!/usr/bin/env python3
"""Tolvane's script windows on a desktop, as a person opens them: under Xvfb with openbox, Tolvane
runs a project whose card has a button with a script, a field and a graphic without one, and whose
background has a button without one. `edit the script of` each kind of object typed into the message
box opens its script window at its saved size: the size a new script's window has for an object
without a script (a window one pixel square was the fault), the button's own for the button. Then in
the button's script window, which has no menu bar of its own: Control-A selects the whole text,
Control-End puts the insertion point at its end (nothing selected), Control-Home and Shift-Control-End
select it all again; a drag across two lines shows its selection while the button is still down; and a
click in the margin shows the breakpoint's red disc at once. The screen is written to $TV_SHOTS (when
set) as tolvanescripts-NAME.ppm. And `edit the filters of` the graphic, which shows no picture, answers
an error that says so.

    tolvanescripts.py TOLVANE PROJECTBUILDER

Exits 77 (skipped) when the X server does not start or openbox is missing.
"""
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import (Session, atcard, cardgeometry, cardgrab, fail, findwindow, focus, homeenv,  # noqa: E402
                        projectfolder, shootscreen, stop, underxvfb, waitfor, windowmanager, xdo)

PROJECT = """project
window "Demo" rect 60,100,360,500
background "Plain"
button "Next" rect 100,220,130,320
card "One" background "Plain"
button "Go" rect 100,100,130,200 script go.script
field "Out" rect 150,20,200,380
graphic rectangle Pic rect 20,250,80,350
"""
SCRIPT = "on mouseUp\r  put 1 into card field 1\rend mouseUp\r"
# A new script's window: 262 high and 512 wide.
NEWSIZE = (512, 262)
# The objects, and what their window's title begins with.
OWNERS = [('bg button "Next"', "Script of bkgnd button"), ("card field 1", "Script of card field"),
          ("card graphic 1", "Script of card graphic"), ('card button "Go"', "Script of card button"),
          ("this card", "Script of card"), ("this background", "Script of bkgnd"),
          ("this window", "Script of window")]


def shoot(env, name):
    shootscreen(env, "tolvanescripts", name)


def selected(shot):
    """How many pixels of the text area show the selection's colour (a blue, whatever its shade)."""
    return sum(1 for row in shot[2][30:200] for p in row[40:400] if p[2] > 180 and p[0] < 120)


def red(shot):
    """How many pixels of the margin are the breakpoint disc's red."""
    return sum(1 for row in shot[2][28:200] for p in row[:40] if p[0] > 180 and p[1] < 80 and p[2] < 80)


def scriptkeys(s, env, script):
    """The keys of the window's text, the drag's selection and the margin's disc."""
    focus(script, env)
    checks = [("ctrl+a", True, "Control-A selected nothing"),
              ("ctrl+End", False, "Control-End left a selection"),
              ("ctrl+Home", False, "Control-Home left a selection"),
              ("shift+ctrl+End", True, "Shift-Control-End selected nothing")]
    for key, whole, what in checks:
        xdo(env, "key", key)
        shown = waitfor(lambda: (selected(cardgrab(script, env)) > 2000) == whole, 1.0)
        shoot(env, key.replace("+", "-"))
        if not shown:
            s.problems.append(what)
    xdo(env, "key", "ctrl+Home")
    time.sleep(0.5)
    xdo(env, *atcard(script, env, 60, 36))
    xdo(env, "mousedown", 1)
    for x in (80, 100, 120):
        xdo(env, *atcard(script, env, x, 60))
        time.sleep(0.1)
    dragged = waitfor(lambda: selected(cardgrab(script, env)) > 300, 1.0)
    shoot(env, "drag")
    xdo(env, "mouseup", 1)
    if not dragged:
        s.problems.append("a drag's selection was not shown while the button was down")
    time.sleep(0.5)
    xdo(env, *atcard(script, env, 10, 28 + 12 + 6))
    xdo(env, "click", 1)
    disc = waitfor(lambda: red(cardgrab(script, env)) > 10, 1.0)
    shoot(env, "breakpoint")
    if not disc:
        s.problems.append("the breakpoint's disc was not drawn at once")


def main():
    tolvane, builder = (os.path.abspath(a) for a in sys.argv[1:3])
    underxvfb(("xdotool", "openbox", "xwd"), required=False)
    with tempfile.TemporaryDirectory() as home:
        env = homeenv(home)
        folder = projectfolder(home, "demo", {"project.txt": PROJECT, "go.script": SCRIPT.replace("\r", "\n")})
        manager = windowmanager(env)
        try:
            with Session(tolvane, folder, env=env, builder=builder, name="Demo") as s:
                if not findwindow("Demo", env, tries=300):
                    fail("the project's window did not appear")
                sizes = {}
                for owner, title in OWNERS:
                    s.typed("edit the script of " + owner)
                    wid = findwindow(title + " .*", env, tries=100)
                    if not wid:
                        s.problems.append("no script window opened for " + owner)
                        continue
                    waitfor(lambda: cardgeometry(wid, env)[2] > 1, 3)
                    time.sleep(0.3)
                    sizes[owner] = cardgeometry(wid, env)[2:]
                    if owner.startswith("card button"):
                        button = wid
                shoot(env, "opened")
                for owner, size in sizes.items():
                    if size[0] < 200 or size[1] < 100:
                        s.problems.append("the script window of %s opened %dx%d" % (owner, size[0], size[1]))
                for owner in ('bg button "Next"', "card field 1", "card graphic 1"):
                    if owner in sizes and sizes[owner] != NEWSIZE:
                        s.problems.append("the script window of %s opened at %r, not a new script's %r" %
                                          (owner, sizes[owner], NEWSIZE))
                # The filters of a graphic without a picture: the error says why.
                s.errors()
                s.typed('edit the filters of card graphic 1')
                said = waitfor(lambda: [e for e in s.errors() if "Error Number" in e], 10) or []
                if not any("no picture" in e for e in said):
                    s.problems.append("edit the filters of a graphic without a picture answered %r" % said)
                xdo(env, "windowactivate", "--sync", button, check=False)
                time.sleep(0.5)
                scriptkeys(s, env, button)
                if s.problems:
                    fail("; ".join(s.problems))
        finally:
            stop(manager)
    print("every kind of object's script window opened at its size; its keys, drag and disc shown")


if __name__ == "__main__":
    main()
