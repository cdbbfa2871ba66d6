#!/usr/bin/env python3
"""The layout window's overlays, drops, find and panels on a desktop, as a person uses them: under
Xvfb with openbox, the layout shot tool (LAYOUTSHOT) opens the fixture card (FOLDER: a filled
rectangle "Frame", an oval "Ring" and two buttons) in a card layout window and stays in the editor's
main loop. The Layout menu's Crosshair turns the crosshair on: its lines and the rulers follow the
mouse to two places. A text file, an RTF file and a PNG image are dragged from another program (the
small GTK drag source tvdragsource, SOURCE) and dropped on the card one after the other. The Objects
menu's Find Objects finds "Ring" by its name and the right arrow nudges what it selected; the fill
swatch's panel gives the selected oval a fill pattern; a shift-click on the pen swatch keeps its panel
open after the release, where a click on a pen size shows that cell's tip and gives the oval that pen,
and a click on the card closes it. Control-S saves, and the player (PLAYER, headless) finds a field with
the text file's words, a field with the RTF's bold word, a picture graphic of the image's size, the oval
one pixel to the right, filled and with a pen of 3. Screenshots go to $TV_SHOTS (when set)
as pellamydrops-*.ppm.
    pellamydrops.py LAYOUTSHOT PLAYER SOURCE FOLDER
Exits 77 (skipped) when the X server does not start or openbox, xdotool or xwd is missing.
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import (Steps, dragsource, ending, fail, geometry, homeenv, lineafter, middle, pngbytes,  # noqa: E402
                        pressandmove, stop, underxvfb, windowmanager, xdo)
from layoutkit import CARD_LEFT, CARD_TOP, inthefront, layoutwindow, menustrip, startlayout  # noqa: E402

WHITE = (255, 255, 255)
# The menus' titles (window coordinates) and the items used (screen rows with the window's content at
# the top 55, where the window manager first puts it).
LAYOUT, OBJECTS = 250, 380
CROSSHAIR, FIND_OBJECTS = 345, 420


def png(path, width, height):
    """A PNG of a red square with a black frame."""
    def pixel(x, y):
        return (0, 0, 0) if x in (0, width - 1) or y in (0, height - 1) else (0xe0, 0x20, 0x20)
    with open(path, "wb") as f:
        f.write(pngbytes(width, height, pixel))


def main():
    layoutshot, player, source, folder = (os.path.abspath(a) for a in sys.argv[1:5])
    underxvfb(("xdotool", "openbox", "xwd"))
    with tempfile.TemporaryDirectory() as home:
        env = homeenv(home)
        text = os.path.join(home, "notes.txt")
        with open(text, "w") as f:
            f.write("words from a file")
        rich = os.path.join(home, "styled.rtf")
        with open(rich, "w") as f:
            f.write(r"{\rtf1\ansi{\fonttbl\f0\fswiss Helvetica;}\f0\fs24 plain \b heavy\b0  words}")
        image = os.path.join(home, "square.png")
        png(image, 40, 30)
        manager = windowmanager(env)
        proc, lines, shown = startlayout(layoutshot, folder, home, env)
        shoot = Steps(env, "pellamydrops").taken
        with ending(proc, manager):
            wid = layoutwindow(lines, env)[1]
            inthefront(wid, env)
            bar = menustrip(wid, env)
            # The window's content on the screen; the menus' items were measured with its top at 55.
            xdo(env, "mousemove", "--window", wid, 0, 0)
            left, top = pointer(env)
            top0 = top - 55

            def card(h, v):
                """A card point on the screen: the pointer moved there in the window, and read back."""
                xdo(env, "mousemove", "--window", wid, CARD_LEFT + h, bar + CARD_TOP + v)
                return pointer(env)

            def dragfile(path, to):
                """Drags the file from the source program to the screen point and lets go; false when
                the source never said the drag was over."""
                other, said, source_window = dragsource(source, path, env, (600, 450), subprocess.DEVNULL)
                if not source_window:
                    stop(other)
                    return False
                pressandmove(env, middle(source_window, env), to)
                time.sleep(0.5)
                xdo(env, "mouseup", 1)
                ended = lineafter(said, "ended") is not None
                try:
                    other.wait(timeout=20)
                except subprocess.TimeoutExpired:
                    stop(other)
                xdo(env, "windowactivate", "--sync", wid, check=False)
                return ended

            def menu(title, item):
                xdo(env, "mousemove", "--window", wid, str(title), "12", "click", "1")
                time.sleep(0.8)
                x, y = pointer(env)
                xdo(env, "mousemove", str(x + 30), str(item + top0), "click", "1")
                time.sleep(1.0)

            # The crosshair: Layout > Crosshair; its lines through the pointer at two places, the
            # rulers along the card view's edges.
            menu(LAYOUT, CROSSHAIR)
            for h, v in ((120, 140), (330, 60)):
                x, y = card(h, v)
                time.sleep(0.8)
                shot = shoot("crosshair-%d-%d" % (h, v))
                # Along the pointer's row and column (within a pixel), well away from it: the
                # crosshair's lines over the card's white.
                row = [min(shot[2][y + dy][x + dx] for dy in (-1, 0, 1)) for dx in (-60, -50, 40, 50)]
                column = [min(shot[2][y + dy][x + dx] for dx in (-1, 0, 1)) for dy in (-30, 30)]
                if any(p == WHITE for p in row + column):
                    fail("no crosshair through the pointer at %d,%d: %r %r" % (h, v, row, column))
            menu(LAYOUT, CROSSHAIR)
            # The three files dropped from another program.
            for path, (h, v) in ((text, (100, 135)), (rich, (300, 135)), (image, (230, 200))):
                if not dragfile(path, card(h, v)):
                    fail("the drag of %s from the source program did not end" % os.path.basename(path))
                time.sleep(1.0)
                shoot("dropped-" + os.path.basename(path))
            shot = shoot("dropped")
            x, y = card(230, 200)
            if shot[2][y][x] != (224, 32, 32):
                fail("the dropped image does not show at its drop point: %r" % (shot[2][y][x],))
            # Find Objects by name: "Ring" alone is selected; the right arrow nudges it.
            menu(OBJECTS, FIND_OBJECTS)
            time.sleep(0.5)
            xdo(env, "type", "--delay", "60", "Ring")
            xdo(env, "key", "Return")
            time.sleep(1.0)
            shoot("found")
            xdo(env, "key", "Right")
            time.sleep(0.5)
            # The fill swatch's panel: a press on the swatch, a release on a pattern cell.
            xdo(env, "mousemove", "--window", wid, 18, wheight(wid, env) - 8)
            swatch = pointer(env)
            time.sleep(0.3)
            xdo(env, "mousedown", 1)
            time.sleep(1.0)
            shoot("fillpanel")
            # The panel stands on the window's bottom edge, 149 pixels high, one pixel left of it; its
            # pattern grid lies 130 pixels into its content (4 pixels in from its edges), and the grey
            # pattern is the grid's second cell down.
            bottom = top + wheight(wid, env)
            xdo(env, "mousemove", left - 1 + 4 + 130 + 8, bottom - 149 + 4 + 16 + 8)
            time.sleep(0.5)
            shoot("fillpanel-pattern")
            xdo(env, "mouseup", 1)
            time.sleep(1.0)
            shoot("filled")
            # A shift-click on the pen swatch keeps its panel open after the release: a click on the size
            # strip's third cell (16 pixels a cell, 390 pixels into the content) shows that cell's tip
            # right of and below it and gives the oval a pen of 3; a click on the card closes the panel.
            xdo(env, "mousemove", "--window", wid, 57, wheight(wid, env) - 8)
            time.sleep(0.3)
            xdo(env, "keydown", "shift")
            xdo(env, "click", 1)
            xdo(env, "keyup", "shift")
            time.sleep(1.0)
            shoot("penpanel")
            cell = (left - 1 + 4 + 390, bottom - 149 + 4 + 2 * 16)
            xdo(env, "mousemove", cell[0] + 8, cell[1] + 8)
            time.sleep(0.3)
            xdo(env, "click", 1)
            time.sleep(1.0)
            shot = shoot("penpanel-size")
            tip = [shot[2][y][x] for y in range(cell[1] + 16 + 6, cell[1] + 16 + 6 + 15)
                   for x in range(cell[0] + 16 + 6, cell[0] + 16 + 6 + 12)]
            if sum(1 for p in tip if p[0] >= 250 and p[1] >= 250 and 185 <= p[2] <= 210) < 60:
                fail("no tip by the pen panel's size cell after a shift-click kept the panel open")
            xdo(env, "mousemove", *card(200, 230))
            xdo(env, "click", 1)
            time.sleep(1.0)
            shoot("penpanel-closed")
            xdo(env, "key", "ctrl+s")
            time.sleep(2.0)
        project = os.path.join(shown, "p.tv")
        asked = "\n".join([
            "put the number of card fields && the number of card graphics",
            "put card field 1",
            "put card field 2 && the textStyle of word 2 of card field 2",
            "put the style of card graphic 3 && the width of card graphic 3 && the height of card graphic 3",
            'put the rect of card graphic "Ring" && the filled of card graphic "Ring"',
            'put the penWidth of card graphic "Ring"',
        ]) + "\n"
        out = subprocess.run([player, "--headless", project], input=asked, capture_output=True, text=True,
                             timeout=60).stdout
        got = out.split("\n")
        want = ["2 3", "words from a file", "plain heavy words bold", "rectangle 40 30",
                "221,30,361,110 true", "3"]
        if got[:len(want)] != want:
            fail("the player read %r, not %r" % (got[:len(want)], want))
        print("\n".join(got[:len(want)]))
    print("ok")


def pointer(env):
    """The pointer's place on the screen."""
    run = subprocess.run(["xdotool", "getmouselocation", "--shell"], env=env, capture_output=True, text=True)
    values = dict(line.split("=", 1) for line in run.stdout.split() if "=" in line)
    return int(values["X"]), int(values["Y"])


def wheight(wid, env):
    return geometry(wid, env)[3]


if __name__ == "__main__":
    main()
