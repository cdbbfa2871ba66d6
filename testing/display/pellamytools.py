#!/usr/bin/env python3
"""A day's drawing in the editor's layout window on a desktop: under Xvfb with openbox, the layout shot
tool (LAYOUTSHOT) opens the blank card of FOLDER in a card layout window and stays in the editor's main
loop. As a person, with the mouse and the keyboard: a rectangle, an oval and a freehand polygon drawn
with the graphics tools, then every graphic selected with a double click on the arrow's slot; a field
made with the field tool, typed into in place, a word of it chosen with a double click and made bold
(Command-Shift-B, Control on this desktop); a button made with the button tool. The window's screenshot
goes to $TV_SHOTS (when set) as pellamytools.ppm. The layout is saved (Command-S) and the project opened
in the player (PLAYER --headless), which reads back each object's rectangle, style, name and text and
the bold word's style; the player's image of the card (CARDSHOT) shows the three graphics with the same
pixels as the layout window.

    pellamytools.py LAYOUTSHOT PLAYER CARDSHOT FOLDER

Exits 77 (skipped) when the X server does not start or openbox is missing.
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import (drag, ending, fail, grab, homeenv, keepshot, underxvfb, windowmanager, writeppm,  # noqa: E402
                        xdo)
from layoutkit import (CARD_LEFT, CARD_TOP, inthefront, layoutwindow, menustrip, mousepath,  # noqa: E402
                       readppm, slot, startlayout)


def main():
    layoutshot, player, cardshot, folder = (os.path.abspath(a) for a in sys.argv[1:5])
    underxvfb(("xdotool", "openbox", "xwd"), required=False)
    with tempfile.TemporaryDirectory() as home:
        env = homeenv(home)
        manager = windowmanager(env)
        proc, lines, shown = startlayout(layoutshot, folder, home, env)
        with ending(proc, manager):
            wid = layoutwindow(lines, env)[1]
            inthefront(wid, env)
            # The editor's menu bar is a strip at the top of the window: the content starts below it.
            bar = menustrip(wid, env)

            def at(p):
                return (p[0], p[1] + bar)

            def card(h, v):
                return (CARD_LEFT + h, bar + CARD_TOP + v)

            def click(p, repeat=1):
                xdo(env, "mousemove", "--window", wid, *p)
                time.sleep(0.2)
                xdo(env, "click", "--repeat", repeat, "--delay", 80, 1)
                time.sleep(0.5)

            def tool(n):
                click(at(slot(n)))

            def path(points):
                mousepath(env, wid, points)

            # Graphics: a rectangle, an oval, a freehand polygon.
            tool(5)
            drag(env, wid, card(20, 20), card(120, 80))
            time.sleep(0.5)
            tool(7)
            drag(env, wid, card(140, 20), card(220, 80))
            time.sleep(0.5)
            tool(10)
            path([card(250, 20), card(300, 30), card(320, 80), card(260, 90), card(250, 20)])
            # A double click on the arrow's slot selects every graphic: each corner of the rectangle
            # and of the oval (unselected since the next was drawn) gets its handle.
            before = grab(wid, env)
            click(at(slot(1)), repeat=2)
            selected = grab(wid, env)
            keepshot(selected, "pellamytools-selected")
            for h, v in ((20, 20), (120, 20), (20, 80), (120, 80), (140, 20), (220, 20), (140, 80), (220, 80)):
                x, y = card(h, v)
                if not any(selected[2][y + dy][x + dx] != before[2][y + dy][x + dx]
                           for dy in range(-4, 5) for dx in range(-4, 5)):
                    fail("no handle at the corner %d,%d after the double click on the arrow" % (h, v))
            # Fields: two clicks on the mode slot (paint, then fields), the field tool, typing.
            click(at(slot(0)))
            time.sleep(0.5)
            click(at(slot(0)))
            time.sleep(0.5)
            tool(3)
            drag(env, wid, card(20, 110), card(200, 160))
            time.sleep(0.5)
            xdo(env, "type", "--delay", "60", "Hello bold world")
            time.sleep(0.5)
            # The field text tool: a double click on the second word, then bold.
            tool(2)
            click(card(74, 118), repeat=2)  # the field's text starts 4 pixels in: "bold" after "Hello "
            if os.environ.get("TV_SHOTS"):
                writeppm(grab(wid, env), os.path.join(os.environ["TV_SHOTS"], "pellamytools-word.ppm"))
            xdo(env, "key", "ctrl+shift+b")
            time.sleep(0.5)
            if os.environ.get("TV_SHOTS"):
                writeppm(grab(wid, env), os.path.join(os.environ["TV_SHOTS"], "pellamytools-bold.ppm"))
            # Buttons: one more click on the mode slot, the plain button tool.
            click(at(slot(0)))
            time.sleep(0.5)
            tool(4)
            drag(env, wid, card(220, 120), card(320, 150))
            time.sleep(1.0)
            shot = grab(wid, env)
            keepshot(shot, "pellamytools")
            xdo(env, "key", "ctrl+s")
            time.sleep(1.5)
            saved = grab(wid, env)
            keepshot(saved, "pellamytools-saved")
        project = os.path.join(shown, "p.tv")
        asked = "\n".join([
            "put the number of card parts",
            "put the style of card graphic 1 && the rect of card graphic 1",
            "put the style of card graphic 2 && the rect of card graphic 2",
            "put the style of card graphic 3 && the rect of card graphic 3",
            "put the style of card field 1 && the rect of card field 1",
            "put card field 1",
            "put the textStyle of word 2 of card field 1",
            "put the style of card button 1 && the rect of card button 1 && the name of card button 1",
        ]) + "\n"
        out = subprocess.run([player, "--headless", project], input=asked, capture_output=True, text=True,
                             timeout=60).stdout
        # Where the drags put them: each rectangle from its drag, the polygon's bounding box, the
        # field's text with its second word bold, the unnamed button by its id.
        want = ["5", "rectangle 20,20,120,80", "oval 140,20,220,80", "polygon 250,20,320,90",
                "rectangle 20,110,200,160", "Hello bold world", "bold"]
        got = out.split("\n")
        if got[:len(want)] != want or not got[len(want)].startswith("rectangle 220,120,320,150 card button ID "):
            fail("the player read %r, not %r and the button" % (got, want))
        print("\n".join(got[:len(want) + 1]))
        # The graphics as the player draws them: the band of the card above the field, pixel for pixel.
        image = os.path.join(home, "player.ppm")
        subprocess.run([cardshot, project, image], env=dict(env, DISPLAY=""), check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        drawn = readppm(image)
        left, top = CARD_LEFT, bar + CARD_TOP
        differ = sum(1 for y in range(0, 100) for x in range(0, 340)
                     if saved[2][top + y][left + x] != drawn[2][y][x])
        if differ:
            fail("the player draws the graphics otherwise: %d pixels differ" % differ)
    print("ok")


if __name__ == "__main__":
    main()
