#!/usr/bin/env python3
"""Arranging objects in the card layout window as a person does it, then reading them back in the player:
under Xvfb with openbox, Pellamy opens a project whose first card holds a filled rectangle, an oval,
an arc, a line and a button. The project browser opens the window's card browser and a double click opens
the first card in a layout window. There the selection arrow and the Arrange and Objects menus group the
rectangle and the oval, undo that once and group them again; ungroup, undo once and ungroup again; bring
the arc forward; lock the line; flip the arc horizontally and turn it right, undoing each once and doing
it again; copy the button, go to the next card (Layout > Next Card), paste it there, undo once and paste
again. The pasted button goes to the clipboard once more, where xclip finds the program's own picture
flavour and a PNG and a TIFF of it, and a player with a window of its own (on another project) pastes
the picture as graphics: the button's frame as a rectangle where it stood and its title as text; the
player's filled oval with a thick pen copied there is pasted into the second card by Control-V, its
picture made into one oval again with its fill and pen, and then its framed text graphic, made into
one text graphic with its fill and frame; and Control-S saves. The player then opens the saved project and finds
each object as the editor left it: the drawing order, the arc's angles and rectangle, the line locked,
the members' new ids, the pasted button in its place on the second card and the oval beside it. The screen after each step is written to $TV_SHOTS
(when set) as pellamyarrange-NN-STEP.ppm.

    pellamyarrange.py PELLAMY PLAYER PROJECTBUILD

Exits 77 (skipped) when the X server does not start or openbox, xdotool or xclip is missing.
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import (Session, Steps, editortest, ending, fail, findwindow, firstlayout, homeenv,  # noqa: E402
                        openedwindow, projectfolder, projectfrom, readback, rewritten, starteditor, windowmanager,
                        xdo)


def pngsize(data):
    """The width and height of a PNG file's image, None when the bytes are no PNG."""
    if not data or data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        return None
    return int.from_bytes(data[16:20], "big"), int.from_bytes(data[20:24], "big")

PROJECT = """window main rect 40,40,360,520
background back cardsize 440,280
card first background back
graphic rectangle Box rect 30,30,90,130 fill on fillpat gray
graphic oval Ring rect 30,170,100,270
graphic arc Slice rect 130,30,200,100 angles 0,90 oval 130,-40,270,100
graphic line Stroke from 140,180,200,300
button Press rect 220,300,250,400
card second background back
"""
# The player's project of the clipboard's round trip: one card with an oval of its own.
OTHER = """window other rect 60,560,360,960
background plain cardsize 360,260
card only background plain
graphic oval Disc rect 40,50,100,150 fill on pensize 3,3
graphic text Label rect 120,50,160,250 fill on pen on pensize 2,2 text "Framed"
"""
# The private target of the program's own picture flavour, and the image targets other programs read.
PICTURE_TARGET = "application/x-tolvane-flavour-50494354"
IMAGE_TARGETS = ("image/png", "image/tiff")

# What the player reads back, and what it must answer.
LINES = [
    ('put the short name of graphic 1 & "/" & the short name of graphic 2 & "/" & the short name of graphic 3'
     ' & "/" & the short name of graphic 4', "Stroke/Slice/Box/Ring"),
    ('put the rect of graphic "Box" & "/" & the rect of graphic "Ring"', "30,30,130,90/170,30,270,100"),
    ('put the startAngle of graphic "Slice" & "," & the arcAngle of graphic "Slice"', "0,90"),
    ('put the rect of graphic "Slice"', "30,130,100,200"),
    ('put the locked of graphic "Stroke"', "true"),
    ('put the id of graphic "Box" & "," & the id of graphic "Ring"', "100,101"),
    ("go to card 2", None),
    ('put the number of buttons & "/" & the short name of button 1 & "/" & the rect of button 1',
     "1/Press/300,220,400,250"),
    # The player's filled oval with its thick pen came back through the clipboard as a picture of it, and
    # from the picture as one oval where it stood, with its fill and its pen.
    ('put the number of graphics & "/" & the style of graphic 1 & "/" & the rect of graphic 1',
     "2/oval/50,40,150,100"),
    ('put the showFill of graphic 1 & "/" & the showPen of graphic 1 & "/" & the penWidth of graphic 1',
     "true/true/3"),
    # Its framed text graphic likewise came back as one text graphic, not a rectangle and a text.
    ('put the style of graphic 2 & "/" & the rect of graphic 2 & "/" & the showFill of graphic 2 & "/" &'
     ' the showPen of graphic 2 & "/" & the penWidth of graphic 2', "text/50,120,250,160/true/true/2"),
]

# The menus' titles in the layout window (window coordinates), and their items (screen coordinates of a
# window placed by the window manager at its first place).
LAYOUT, ARRANGE, OBJECTS = 250, 312, 380
ARRANGE_ITEMS = {"forward": 132, "group": 234, "ungroup": 259, "lock": 285}
OBJECTS_ITEMS = {"fliph": 183, "rotateright": 258}
NEXT_CARD = 386


def main():
    pellamy, player, builder = editortest(("xdotool", "openbox", "xclip"))
    with tempfile.TemporaryDirectory() as home:
        env = homeenv(home)
        project = projectfrom(builder, home, "Demo", PROJECT)
        made = os.stat(project).st_mtime_ns
        manager = windowmanager(env)
        proc = starteditor(pellamy, [project], env, home)
        shoot = Steps(env, "pellamyarrange").screen

        def taken(target):
            run = subprocess.run(["xclip", "-selection", "clipboard", "-t", target, "-o"], env=env,
                                 capture_output=True, timeout=20)
            return run.stdout if run.returncode == 0 else None

        with ending(proc, manager):
            layout = firstlayout(env)

            def click(v, h, modifier=None, window=layout):
                # The card's origin lies 33 pixels right of the window's left edge and 12 below its menu bar.
                if modifier:
                    xdo(env, "keydown", modifier)
                xdo(env, "mousemove", "--window", window, str(h + 33), str(v + 38), "click", "1")
                if modifier:
                    xdo(env, "keyup", modifier)
                time.sleep(0.7)

            def menu(title, item, x):
                xdo(env, "mousemove", "--window", layout, str(title), "12", "click", "1")
                time.sleep(0.8)
                xdo(env, "mousemove", str(x), str(item), "click", "1")
                time.sleep(1.0)

            def key(k):
                xdo(env, "key", k)
                time.sleep(1.0)

            def arrange(item):
                menu(ARRANGE, ARRANGE_ITEMS[item], ARRANGE + 28)

            def objects(item):
                menu(OBJECTS, OBJECTS_ITEMS[item], OBJECTS + 30)

            click(60, 80)  # the rectangle's fill
            click(31, 220, "shift")  # the oval's outline
            shoot("two-selected")
            for command, again in (("group", arrange), ("ungroup", arrange)):
                again(command)
                shoot(command)
                key("ctrl+z")
                shoot(command + "-undone")
                again(command)
            click(150, 79)  # on the arc
            arrange("forward")
            key("ctrl+z")
            arrange("forward")
            shoot("arc-forward")
            click(170, 240)  # on the line
            arrange("lock")
            key("ctrl+z")
            arrange("lock")
            shoot("line-locked")
            click(150, 79)
            for command in ("fliph", "rotateright"):
                objects(command)
                shoot(command)
                key("ctrl+z")
                shoot(command + "-undone")
                objects(command)
            click(235, 350)  # the button
            key("ctrl+c")
            menu(LAYOUT, NEXT_CARD, LAYOUT + 30)
            second = openedwindow('.*Card "second".*', env, "Next Card opened no layout window of the second card",
                                  tries=100)
            xdo(env, "windowactivate", "--sync", second, check=False)
            time.sleep(1)
            key("ctrl+v")
            shoot("pasted")
            key("ctrl+z")
            shoot("paste-undone")
            key("ctrl+v")
            # The pasted button, still selected, goes to the clipboard again: other programs find a
            # picture of it there, and the player pastes it as a graphic where it stands.
            key("ctrl+c")
            targets = (taken("TARGETS") or b"").decode().split()
            if not all(t in targets for t in (PICTURE_TARGET,) + IMAGE_TARGETS):
                fail("the copied button's clipboard offers %r" % targets)
            size = pngsize(taken("image/png"))
            if not size or size[0] < 100 or size[1] < 30:
                fail("the copied button's picture read as a PNG is %r" % (size,))
            if not (taken("image/tiff") or b"").startswith((b"MM", b"II")):
                fail("the copied button's picture is no TIFF")
            s = Session(player, projectfolder(home, "Other", {"project.txt": OTHER}), env=env, builder=builder,
                        name="Other.tv")

            def pastedfromplayer(graphic, what, shot):
                """The player's graphic copied reaches the editor's object clipboard as a picture, pasted
                into the second layout window with nothing selected."""
                s.typed('copy graphic "%s"' % graphic)
                s.asked("the scrapFlavors", "PICT,PDF ,TIFF")
                if s.problems:
                    fail("%s: %s" % (what, "; ".join(s.problems)))
                xdo(env, "windowactivate", "--sync", second, check=False)
                time.sleep(1.5)
                xdo(env, "mousemove", "--window", second, "400", "300", "click", "1")  # none selected
                time.sleep(0.7)
                key("ctrl+v")
                shoot(shot)

            with s:
                if not findwindow('.*other.*', env, tries=300):
                    fail("the player's window did not appear")
                s.asked("the clipBoard", "objects")
                s.typed("paste objects")
                # It reads the copied picture: the button's frame as a rectangle graphic where it stood,
                # and its title as a text graphic.
                s.asked("the number of graphics", "4")
                s.check('the rect of graphic 3 & "/" & the style of graphic 3 & "/" & the style of graphic 4',
                        "300,220,400,250/rectangle/text")
                # The player's oval copied there reaches the editor's object clipboard as a picture.
                pastedfromplayer("Disc", "the round trip through the player", "player-pasted")
                # And its framed text graphic.
                pastedfromplayer("Label", "the player's text graphic", "player-text-pasted")
            key("ctrl+s")
            rewritten(project, made, "Control-S did not save the project")
            shoot("saved")
        readback(player, project, LINES, home, "the objects")
        print("the player read every object back as the editor left it")


if __name__ == "__main__":
    main()
