#!/usr/bin/env python3
"""The object info dialogs in the card layout window as a person uses them, then read back in the player:
under Xvfb with openbox, Pellamy opens a project whose first card holds a field, a button and a
rectangle, and a project icon 128. The project browser opens the window's card browser and a double
click opens the first card in a layout window. There:
- a double click on the field opens the field info dialog: its name is typed anew, lockText, showLines
  and dontSearch are checked, the tab size is typed, the scrolling style and small scroll bars chosen;
  Shadow... opens the shadow chooser, where a click in the sample sets the depth and a click on a
  pattern the style; OK; a second double click opens the dialog again, where Rectangle... opens the
  rectangle dialog: Tab and typing give a height of 20, which OK brings up to the scrolling field's
  least height; OK;
- a double click on the button opens the button info dialog: autoHilite and showName are unchecked, the
  style pop-up is pressed once (rectangle to polygon and on to roundRect), Icon... opens the icon chooser,
  whose rows follow the wheel down and back up, and whose first cell is the project's icon; OK;
- a double click on the rectangle opens the graphic info dialog: its name is typed, Mode... opens the
  drawing-mode chooser where srcXor is chosen; OK; a second double click opens it again, visible is
  unchecked and Cancel leaves the rectangle as it was;
and Control-S saves. The player then reads every changed property back. The screen with each dialog is
written to $TV_SHOTS (when set) as pellamyinfo-NN-STEP.ppm.

    pellamyinfo.py PELLAMY PLAYER PROJECTBUILD

Exits 77 (skipped) when the X server does not start or openbox or xdotool is missing.
"""
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import (FIRSTCARD, Steps, dialogwindow, editortest, ending, fail, findwindow, firstlayout,  # noqa: E402
                        grab, homeenv, keystrokes, projectfrom, readback, region, rewritten, starteditor,
                        windowmanager, xdo)

PROJECT = FIRSTCARD + "projectresource ICON 128 icon.hex name Star\n"
ICON = "00000000" * 8 + "FFFFFFFF" * 16 + "00000000" * 8

# What the player reads back, and what it must answer.
LINES = [
    ('put the number of card fields & "/" & the short name of card field 1', "1/Memo"),
    ('put the lockText of card field 1 & "," & the showLines of card field 1 & "," & the dontSearch of card field 1',
     "true,true,true"),
    ('put the style of card field 1 & "," & the scrollBarSize of card field 1 & "," & the tabSize of card field 1',
     "scrolling,small,8"),
    ('put the rect of card field 1', "20,20,200,68"),
    ('put the shadow of card field 1', "20"),
    ('put the autoHilite of button "Go" & "," & the showName of button "Go" & "," & the icon of button "Go"',
     "false,false,128"),
    ('put the style of button "Go"', "roundRect"),
    ('put the short name of graphic 1 & "," & the visible of graphic 1 & "," & the ink of graphic 1',
     "Frame,true,srcXor"),
]

# Points in the dialogs (their own coordinates), after their item lists in editor/resources.
FIELD = {"lockText": (28, 88), "showLines": (28, 110), "dontSearch": (28, 198), "name": (230, 54),
         "scrolling": (348, 250), "small": (258, 330), "rect": (155, 400), "shadow": (250, 400),
         "ok": (515, 400)}
BUTTON = {"autoHilite": (28, 154), "showName": (28, 176), "style": (490, 55), "icon": (335, 450),
          "ok": (595, 450)}
GRAPHIC = {"name": (230, 54), "mode": (180, 190), "visible": (28, 88), "ok": (365, 230), "cancel": (285, 230)}
SHADOW = {"sample": (220, 202), "style2": (330, 135), "ok": (395, 255)}
MODE = {"srcXor": (197, 67), "ok": (475, 250)}
ICONS = {"first": (42, 90), "ok": (405, 255), "grid": (22, 70, 422, 230)}
RECT = {"ok": (325, 260)}


def main():
    pellamy, player, builder = editortest()
    with tempfile.TemporaryDirectory() as home:
        env = homeenv(home)
        project = projectfrom(builder, home, "Demo", PROJECT, {"icon.hex": ICON})
        made = os.stat(project).st_mtime_ns
        manager = windowmanager(env)
        proc = starteditor(pellamy, [project], env, home)
        shoot = Steps(env, "pellamyinfo").screen

        def dialog(title):
            # Each step of a dialog shows it in a window of its own: the newest of that title.
            wid = dialogwindow(title, env)
            time.sleep(0.3)
            return wid

        def press(title, point, twice=False):
            wid = dialog(title)
            xdo(env, "mousemove", "--window", wid, str(point[0]), str(point[1]))
            if twice:
                xdo(env, "click", "--repeat", "2", "--delay", "80", "1")
            else:
                xdo(env, "click", "1")
            time.sleep(0.6)

        def keys(title, *names):
            dialog(title)
            keystrokes(env, *names)
            time.sleep(0.3)

        with ending(proc, manager):
            layout = firstlayout(env)

            def doubleclick(v, h):
                # The card's origin lies 33 pixels right of the window's left edge and 12 below its menu bar.
                xdo(env, "windowactivate", "--sync", layout, check=False)
                time.sleep(0.3)
                xdo(env, "mousemove", "--window", layout, str(h + 33), str(v + 38))
                xdo(env, "click", "--repeat", "2", "--delay", "80", "1")
                time.sleep(1.0)

            # The field.
            doubleclick(70, 100)
            if not findwindow("Field Info", env, tries=100):
                fail("a double click on the field opened no field info dialog")
            keys("Field Info", "type:Memo")
            shoot("field-info")
            for item in ("lockText", "showLines", "dontSearch", "scrolling", "small"):
                press("Field Info", FIELD[item])
            keys("Field Info", "Tab", "type:8")
            press("Field Info", FIELD["shadow"])
            press("Shadow", SHADOW["sample"])
            press("Shadow", SHADOW["style2"])
            shoot("shadow")
            press("Shadow", SHADOW["ok"])
            shoot("field-info-set")
            press("Field Info", FIELD["ok"])
            # Again, now that it scrolls: a height of 20 comes out at the scrolling field's least, 48.
            doubleclick(70, 100)
            press("Field Info", FIELD["rect"])
            keys("Object Rectangle", "Tab", "type:20")
            shoot("rectangle")
            keys("Object Rectangle", "Return")
            press("Field Info", FIELD["ok"])

            # The button.
            doubleclick(215, 310)
            if not findwindow("Button Info", env, tries=100):
                fail("a double click on the button opened no button info dialog")
            for item in ("autoHilite", "showName", "style", "style"):
                press("Button Info", BUTTON[item])
            press("Button Info", BUTTON["icon"])
            # The wheel turns the grid's rows: a notch down shows the next row first, a notch up the
            # first row again.
            grid = []
            for button in (None, "5", "4"):
                wid = dialog("Choose Icon")
                if button:
                    xdo(env, "mousemove", "--window", wid, "200", "150")
                    xdo(env, "click", button)
                    time.sleep(0.8)
                grid.append(region(grab(wid, env), ICONS["grid"]))
            if grid[1] == grid[0] or grid[2] != grid[0]:
                fail("the wheel did not turn the icon chooser's rows down and back up")
            press("Choose Icon", ICONS["first"])
            shoot("icons")
            press("Choose Icon", ICONS["ok"])
            shoot("button-info")
            press("Button Info", BUTTON["ok"])

            # The rectangle, then again to cancel.
            doubleclick(190, 100)
            if not findwindow("Graphic Info", env, tries=100):
                fail("a double click on the rectangle opened no graphic info dialog")
            keys("Graphic Info", "type:Frame")
            press("Graphic Info", GRAPHIC["mode"])
            press("Drawing Mode", MODE["srcXor"])
            shoot("modes")
            press("Drawing Mode", MODE["ok"])
            shoot("graphic-info")
            press("Graphic Info", GRAPHIC["ok"])
            doubleclick(190, 100)
            press("Graphic Info", GRAPHIC["visible"])
            press("Graphic Info", GRAPHIC["cancel"])

            xdo(env, "windowactivate", "--sync", layout, check=False)
            time.sleep(0.5)
            xdo(env, "key", "ctrl+s")
            rewritten(project, made, "Control-S did not save the project")
            shoot("saved")
        readback(player, project, LINES, home, "the objects")
        print("the player read every object back as the info dialogs left it")


if __name__ == "__main__":
    main()
