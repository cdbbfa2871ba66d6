#!/usr/bin/env python3
"""The mouse over a card window on a real X display (under Xvfb, driven with xdotool): resting on a
button whose ToolTip property is set shows the tooltip, a small light grey window with dark text, 16
pixels below the mouse; the wheel over a scrolling field moves its text and removes the tooltip; a click
on a locked field reaches the background's mouseUp handler, which highlights the button.

    mousewindow.py PLAYER PROJECT TITLE

The tools are those of windowshot.py (scripts/packages.txt); exits 77 (skipped) only when the X server
does not start.
"""
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import atcard, cardshot, expect, fail, running, screenshot, shown, underxvfb, xdo  # noqa: E402
from windowshot import TOOLS  # noqa: E402

TIP_GREY = (0xF4, 0xF4, 0xF4)


def tooltips(env):
    """The shown windows 18 pixels high (the tooltip's height) as (id, x, y, width)."""
    out = subprocess.run(["xwininfo", "-root", "-tree"], env=env, capture_output=True, text=True).stdout
    found = []
    for line in out.splitlines():
        m = re.match(r'\s*(0x[0-9a-f]+) .*\)\s+(\d+)x18\+(-?\d+)\+(-?\d+)', line)
        if not m:
            continue
        state = subprocess.run(["xwininfo", "-id", m.group(1)], env=env, capture_output=True, text=True).stdout
        if "IsViewable" in state:
            found.append((m.group(1), int(m.group(3)), int(m.group(4)), int(m.group(2))))
    return found


def region(shot, left, top, right, bottom):
    _, _, rows = shot
    return [row[left:right] for row in rows[top:bottom]]


def main():
    underxvfb(TOOLS, required=True)
    player, project, title = sys.argv[1], sys.argv[2], sys.argv[3]
    env = dict(os.environ)
    with shown(player, project, title, env) as (proc, wid):
        # Rest on the button: the tooltip shows half a second later, below and right of the mouse.
        xdo(env, *atcard(wid, env, 60, 35))
        time.sleep(0.2)
        xdo(env, *atcard(wid, env, 62, 36))
        tip = expect("no tooltip appeared over the button", lambda: tooltips(env))[0]
        tid, tx, ty, tw = tip
        shot = expect("the tooltip could not be dumped", lambda: screenshot(tid, env))
        pixels = [p for row in shot[2] for p in row]
        grey = sum(1 for p in pixels if p == TIP_GREY)
        dark = sum(1 for p in pixels if sum(p) < 200)
        if grey < len(pixels) // 2 or dark < 10:
            fail("the tooltip shows %d grey and %d dark pixels of %d" % (grey, dark, len(pixels)))
        # The wheel over the long field scrolls its text and removes the tooltip.
        before = cardshot(wid, env)
        xdo(env, *atcard(wid, env, 100, 120))
        time.sleep(0.2)
        for _ in range(3):
            xdo(env, "click", 5)
            time.sleep(0.1)

        def scrolled():
            shot = cardshot(wid, env)
            return shot and region(shot, 21, 71, 200, 168) != region(before, 21, 71, 200, 168)

        expect("the wheel did not move the field's text", scrolled)
        if tooltips(env):
            fail("the tooltip stayed after the wheel")
        # A click on the locked log field: the background's mouseUp highlights the button.
        before = cardshot(wid, env)
        xdo(env, *atcard(wid, env, 200, 260), "click", 1)

        def logged():
            shot = cardshot(wid, env)
            return shot and region(shot, 21, 21, 139, 49) != region(before, 21, 21, 139, 49)

        expect("a click on the locked field changed nothing", logged)
        running(proc)
        print("tooltip %dx18 at %d,%d; the wheel scrolled the field; a click on the locked field "
              "reached the mouseUp handler" % (tw, tx, ty))
    return 0


if __name__ == "__main__":
    sys.exit(main())
