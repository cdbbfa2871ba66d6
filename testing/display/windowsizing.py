#!/usr/bin/env python3
"""A card window sized and maximized by the window manager: under Xvfb with openbox, the player
started on the example project keeps the example's window within its "maximumSize" when the window is
sized from outside (xdotool windowsize), and the manager's maximize button zooms the window as its zoom
box does: the card hears "zoomWindow zoomout" first, the window takes the size its zoom gives (at most
the maximumSize), and a second press zooms it back in to where it was.

    windowsizing.py PLAYER PROJECT TITLE

Exits 77 (skipped) with a message when Xvfb, xdotool, xwininfo or openbox is missing or the X
server does not start.
"""
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import Session, fail, openedwindow, underxvfb, waitfor, windowmanager, xdo  # noqa: E402

# The zoom's message, logged by the card; the size the window may reach.
LOG = ('set the script of this card to "on zoomWindow how" & return & "global log" & return & '
       '"put how & comma after log" & return & "end zoomWindow"')
MAXIMUM = (320, 240)


def origin(wid, env):
    """The absolute place (left, top) and the width of the X window (xdotool's geometry of a framed
    window is the frame's)."""
    out = subprocess.run(["xwininfo", "-id", wid], env=env, capture_output=True, text=True).stdout
    values = []
    for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width"):
        m = re.search(r"^\s*%s:\s+(-?\d+)" % re.escape(key), out, re.M)
        if not m:
            fail("xwininfo tells nothing of the window: %r" % out)
        values.append(int(m.group(1)))
    return values


def main():
    player, project, title = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3]
    underxvfb(("xdotool", "xwininfo", "openbox"))
    env = dict(os.environ)
    manager = windowmanager(env)
    try:
        with Session(player, project, env) as s:
            wid = openedwindow(title, env)
            for line in (LOG, "set the resizable of this window to true", "set the zoomBox of this window to true",
                         'define maximumSize of this background as "%d,%d"' % MAXIMUM, "put empty into log"):
                s.typed(line)
            s.reply("put 1 + 1", 30)
            # A window made resizable is a new window: the newest of the title.
            wid = openedwindow(title, env, last=True)
            start = s.reply("put the rect of this window", 30)

            def size():
                left, top, right, bottom = [int(v) for v in s.reply("put the rect of this window", 30).split(",")]
                return right - left, bottom - top

            # Sized from outside past its maximumSize, the window comes back to it.
            xdo(env, "windowsize", wid, 700, 560)
            held = []
            waitfor(lambda: held.insert(0, size()) or held[0] == MAXIMUM, 30)
            held = held[0] if held else None
            if held != MAXIMUM:
                fail("sized to 700 by 560 from outside, the window is %r, not its maximumSize %r" % (held, MAXIMUM))
            # Back at its first place, smaller than its maximumSize (a zoom in keeps within it too).
            left, top = [int(v) for v in start.split(",")[:2]]
            start = "%d,%d,%d,%d" % (left, top, left + 280, top + 200)
            s.typed("set the rect of this window to " + start)
            s.reply("put 1 + 1", 30)
            # The manager moves the frame after the program has; the button is looked for once the
            # window stands where its rect says.
            for _ in range(50):
                x, y, width = origin(wid, env)
                if (x, y, width) == (left, top, 280):
                    break
                time.sleep(0.1)
            time.sleep(0.3)

            # The manager's maximize button: the second of the frame's buttons from the right, in the
            # title bar above the X window of the card.
            def maximize():
                x, y, width = origin(wid, env)
                xdo(env, "mousemove", x + width - 27, y - 11)
                time.sleep(0.2)
                xdo(env, "click", 1)

            def logged(wanted):
                """Waits for the card's log of zooms to be the wanted one."""
                got = None
                for _ in range(50):
                    got = s.reply("put log", 30)
                    if got == wanted:
                        return
                    time.sleep(0.1)
                fail("the card logged %r, not %r" % (got, wanted))

            maximize()
            logged("zoomout,")
            time.sleep(0.5)
            zoomed = size()
            if zoomed[0] > MAXIMUM[0] or zoomed[1] > MAXIMUM[1]:
                fail("maximized, the window is %r, larger than its maximumSize %r" % (zoomed, MAXIMUM))
            maximize()
            logged("zoomout,zoomin,")
            time.sleep(0.5)
            back = s.reply("put the rect of this window", 30)
            if back != start:
                fail("zoomed back in, the window is at %s, not where it was (%s)" % (back, start))
            print("sized from outside the window kept %r; maximized it zoomed out to %r and back to %s"
                  % (MAXIMUM, zoomed, start))
    finally:
        manager.terminate()
        manager.wait(timeout=10)
    return s.verdict()


if __name__ == "__main__":
    sys.exit(main())
