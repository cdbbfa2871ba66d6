#!/usr/bin/env python3
"""Selecting, moving and resizing objects with the arrow in the editor's layout window, on a desktop
under Xvfb with openbox, as a person does it: the layout shot tool (LAYOUTSHOT) opens the fixture
card (FOLDER) in a layout window and stays in the editor's main loop. A click selects the rectangle
"Frame" (its corner handles show), a shift-click adds the oval "Ring", a marquee around the oval and the
buttons selects those three alone; the rectangle is dragged 40 pixels right and down, then its
bottom-right handle is dragged 20 down and 40 right, and three shift-right-arrows nudge it 15 right;
Control-S saves the project. The player
(PLAYER, headless) then reads the rectangle's new rect from the saved file. Screenshots of every step go
to $TV_SHOTS (when set) as pellamyselect-*.ppm.

    pellamyselect.py LAYOUTSHOT CARDSHOT PLAYER FOLDER

Exits 77 (skipped) when the X server does not start or openbox is missing.
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import ending, fail, grab, homeenv, underxvfb, windowmanager, writeppm, xdo  # noqa: E402
from layoutkit import cardshown, inthefront, layoutwindow, playerimage, startlayout  # noqa: E402


def main():
    layoutshot, cardshot, player, folder = (os.path.abspath(a) for a in sys.argv[1:5])
    underxvfb(("xdotool", "openbox", "xwd"), required=False)
    with tempfile.TemporaryDirectory() as home:
        env = homeenv(home)
        # The player's image of the card finds where the card stands in the window.
        image = playerimage(layoutshot, cardshot, folder, home, env)
        manager = windowmanager(env)
        proc, lines, shown = startlayout(layoutshot, folder, home, env)
        shots = os.environ.get("TV_SHOTS")
        with ending(proc, manager):
            (left, top, width, height), wid = layoutwindow(lines, env)
            inthefront(wid, env)
            found = cardshown(wid, env, image, left, top, width, height)[1]
            if found is None:
                fail("the card never showed")
            top = found

            def at(v, h):
                return [str(left + h), str(top + v)]

            def shot(name):
                time.sleep(0.6)
                image = grab(wid, env)
                if shots:
                    writeppm(image, os.path.join(shots, "pellamyselect-%s.ppm" % name))
                return image

            def pixel(image, v, h):
                return image[2][top + v][left + h]

            def click(v, h, *keys):
                for k in keys:
                    xdo(env, "keydown", k)
                xdo(env, "mousemove", "--window", wid, *at(v, h), "click", "1")
                for k in keys:
                    xdo(env, "keyup", k)
                time.sleep(0.5)

            def drag(start, finish, steps=6):
                xdo(env, "mousemove", "--window", wid, *at(*start))
                time.sleep(0.2)
                xdo(env, "mousedown", 1)
                time.sleep(0.3)
                for step in range(1, steps + 1):
                    v = start[0] + (finish[0] - start[0]) * step // steps
                    h = start[1] + (finish[1] - start[1]) * step // steps
                    xdo(env, "mousemove", "--window", wid, *at(v, h))
                    time.sleep(0.08)
                time.sleep(0.4)  # held still past the quick-release time at the end point
                xdo(env, "mouseup", 1)
                time.sleep(0.6)

            before = shot("0-card")
            # A click on the rectangle: its corner handles show (the knob at its top-left is XOR'ed over
            # the white desk margin of the card).
            click(70, 100)
            selected = shot("1-click")
            if selected[2] == before[2]:
                fail("a click on the rectangle showed no handles")
            # Shift-click the oval: both are selected.
            click(70, 222, "shift")
            shot("2-shift-click")
            # A marquee from the empty card around the oval and the two buttons.
            drag((15, 200), (245, 380))
            shot("3-marquee")
            # The rectangle dragged 40 right and down: a plain click on it selects it alone, and moves it.
            drag((70, 100), (110, 140))
            moved = shot("4-moved")
            if pixel(moved, 150, 100) == pixel(before, 150, 100) and pixel(before, 150, 100) == pixel(before, 10, 10):
                fail("the rectangle did not move")
            # Its bottom-right handle (at 160, 220 now) dragged 20 down and 40 right.
            drag((160, 220), (180, 260))
            resized = shot("5-resized")
            if not any(pixel(resized, 150, h) == (0, 0, 0) for h in range(230, 258)):
                fail("the resized rectangle was not drawn out to its new right edge")
            # Three presses of the right arrow with shift nudge it 15 pixels right.
            for _ in range(3):
                xdo(env, "key", "shift+Right")
                time.sleep(0.3)
            shot("6-nudged")
            xdo(env, "key", "ctrl+s")
            time.sleep(1.5)
            shot("7-saved")
        project = os.path.join(shown, "p.tv")
        asked = 'put the rect of card graphic "Frame"\nput the rect of card graphic "Ring"\n'
        out = subprocess.run([player, "--headless", project], input=asked, capture_output=True, text=True,
                             timeout=60).stdout.split("\n")
        if "75,60,275,180" not in out:
            fail("the player read %r, not the moved, resized and nudged rectangle 75,60,275,180" % (out,))
        if "220,30,360,110" not in out:
            fail("the player read %r: the oval should not have moved" % (out,))
        print("the player of the saved project answers: %s" % " / ".join(line for line in out if line))
    print("ok: selected, moved, resized and nudged; the player reads 75,60,275,180")


if __name__ == "__main__":
    main()
