#!/usr/bin/env python3
"""A card in the editor's layout window on a desktop: under Xvfb with openbox, the layout shot tool
(LAYOUTSHOT, editor/layout/fixtures/layoutshot_testkit.cpp) builds the fixture project, starts Pellamy's
libraries and opens the project's first card in a card layout window as the card browser opens one, then
stays in the editor's main loop. As a person sees it: the window's screenshot shows the card as the
player shows it (CARDSHOT, the player's headless image of the same card), with the palette strip on its
left, the desk and the card's shadow around it. The pointer resting on a palette slot brings up the
slot's tip on the desktop in its light yellow, and the tip goes when the pointer leaves the window. A
click in the card view and a click on the mode slot of the palette leave the card as it was. The
screenshot is written to $TV_SHOTS (when set) as pellamylayout.ppm, the screen with the slot's tip as
pellamylayout-tip.ppm, the player's image beside it as pellamylayout-player.ppm, the screen with the
layout menu open after the mode slot's click as pellamylayout-menu.ppm, and the window after the menu's
Dim Background as pellamylayout-dimmed.ppm.

    pellamylayout.py LAYOUTSHOT CARDSHOT FOLDER

Exits 77 (skipped) when the X server does not start or openbox is missing.
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import (ending, fail, geometry, grab, homeenv, keepshot, pixels, region, shootscreen,  # noqa: E402
                        underxvfb, waitfor, windowmanager, xdo)
from layoutkit import cardshown, inthefront, layoutwindow, playerimage, same, startlayout  # noqa: E402


def differing(shot, player, left, top, width, height):
    if top + height > len(shot[2]) or left + width > len(shot[2][0]):
        return width * height
    return sum(1 for y in range(height) for x in range(width) if shot[2][top + y][left + x] != player[2][y][x])


def tippixels(env, box):
    """How many pixels of the screen's box have the palette tip's light yellow, and how many are black;
    -1 and -1 when the screen could not be dumped."""
    run = subprocess.run(["xwd", "-root", "-silent"], env=env, capture_output=True)
    if run.returncode != 0 or len(run.stdout) < 100:
        return -1, -1  # the screen could not be dumped this time (a window was going)
    rows = region(pixels(run.stdout), box)
    tip = sum(1 for row in rows for p in row if p[0] >= 250 and p[1] >= 250 and 185 <= p[2] <= 210)
    black = sum(1 for row in rows for p in row if p == (0, 0, 0))
    return tip, black


def main():
    layoutshot, cardshot, folder = (os.path.abspath(a) for a in sys.argv[1:4])
    underxvfb(("xdotool", "openbox", "xwd"), required=False)
    with tempfile.TemporaryDirectory() as home:
        env = homeenv(home)
        # The player's image of the card, from a project the shot tool builds and leaves (headless).
        player = playerimage(layoutshot, cardshot, folder, home, env)
        manager = windowmanager(env)
        proc, lines, _ = startlayout(layoutshot, folder, home, env)
        with ending(proc, manager):
            (left, top, width, height), wid = layoutwindow(lines, env)
            inthefront(wid, env)
            shot, found = cardshown(wid, env, player, left, top, width, height)
            keepshot(shot, "pellamylayout")
            keepshot(player, "pellamylayout-player")
            if found is None:
                fail("the window's card never matched the player's: %d pixels differ" %
                     differing(shot, player, left, top, width, height))
            top = found
            # The palette strip's grey, the desk below the card, the shadow.
            if shot[2][top + height + 2][left + width // 2] != (0, 0, 0):
                fail("no shadow below the card")
            if shot[2][top - 12 + 154][2] != (204, 204, 204):
                fail("no palette strip at the window's left: %r" % (shot[2][top - 12 + 154][2],))
            # The pointer rests on the palette's third slot: its tip comes up on the desktop right of and
            # below the slot, in its light yellow with its text, and goes when the pointer leaves the
            # window.
            bar = top - 12  # the card's top in the content is 12
            wx, wy = geometry(wid, env)[:2]
            box = (wx + 16, wy + bar + 30, wx + 120, wy + bar + 100)
            xdo(env, "mousemove", "--window", wid, "12", str(bar + 50))
            time.sleep(0.2)
            xdo(env, "mousemove", "--window", wid, "10", str(bar + 53))
            if not waitfor(lambda: tippixels(env, box)[0] > 120, 10):
                shootscreen(env, "pellamylayout-tip")
                fail("no tip in its light yellow came up by the palette's slot (a black box?): %r light "
                     "yellow and black pixels" % (tippixels(env, box),))
            shootscreen(env, "pellamylayout-tip")
            xdo(env, "mousemove", str(wx + width + left + 200), str(wy + top + height + 200))
            if not waitfor(lambda: tippixels(env, box)[0] == 0, 5):
                fail("the palette's tip stayed after the pointer left the window")
            # A person clicks the card view and the palette's mode slot: the card stays as it is.
            xdo(env, "mousemove", "--window", wid, str(left + 10), str(top + 10), "click", "1")
            time.sleep(0.5)
            xdo(env, "mousemove", "--window", wid, "8", str(bar + 8), "click", "1")
            time.sleep(0.3)
            # The pointer moves on to the desk below the card, so that the slot's tip goes.
            xdo(env, "mousemove", "--window", wid, str(left + 10), str(top + height + 6))
            time.sleep(0.8)
            after = grab(wid, env)
            keepshot(after, "pellamylayout-clicked")
            if not same(after, player, left, top, width, height):
                fail("the card changed after the clicks")
            # The layout menu shows the mode the click chose (paint, after graphics); its Dim Background
            # (the eighth item past the separators) dims the background's field but not the card's objects.
            xdo(env, "key", "F10")
            time.sleep(0.4)
            xdo(env, "key", "Right", "Right", "Right", "Right")  # past Pellamy, File, Edit and Window
            time.sleep(0.8)
            shootscreen(env, "pellamylayout-menu")
            xdo(env, "key", *(["Down"] * 8), "Return")
            time.sleep(1.0)
            dimmed = grab(wid, env)
            keepshot(dimmed, "pellamylayout-dimmed")
            field = [dimmed[2][top + y][left + x] == player[2][y][x] for y in range(150, 230) for x in range(20, 200)]
            frame = [dimmed[2][top + y][left + x] == player[2][y][x] for y in range(20, 120) for x in range(20, 180)]
            if all(field):
                fail("Dim Background left the background's field as it was")
            if not all(frame):
                fail("Dim Background changed the card's own rectangle")
            print("the layout window shows the card as the player does (%dx%d)" % (width, height))


if __name__ == "__main__":
    main()
