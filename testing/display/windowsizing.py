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

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import (Session, cardtop, ending, expect, fail, openedwindow, playertest, waitfor,  # noqa: E402
                        windowmanager, xdo)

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


def maximized(wid, env):
    """Whether the window manager holds the window maximized (its _NET_WM_STATE says so)."""
    out = subprocess.run(["xprop", "-id", wid, "_NET_WM_STATE"], env=env, capture_output=True, text=True).stdout
    return "_NET_WM_STATE_MAXIMIZED" in out


def shownoftitle(title, env):
    """The ids of the shown windows of that title."""
    return set(subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title], env=env,
                              capture_output=True, text=True).stdout.split())


def main():
    player, project, title = playertest(("xdotool", "xwininfo", "xprop", "openbox"))
    env = dict(os.environ)
    manager = windowmanager(env)
    with ending(manager):
        with Session(player, project, env) as s:
            wid = openedwindow(title, env)
            for line in (LOG, "set the resizable of this window to true", "set the zoomBox of this window to true",
                         'define maximumSize of this background as "%d,%d"' % MAXIMUM, "put empty into log"):
                s.typed(line)
            s.reply("put 1 + 1", 30)
            # A window made resizable is a new window: the one of the title shown once the first is gone
            # (the first may still be listed, or the new one not yet, when the line has been answered).
            first = wid

            def replaced():
                shown = shownoftitle(title, env)
                return len(shown) == 1 and first not in shown and next(iter(shown))
            wid = expect("the window made resizable was not replaced by one new window", replaced, 60)

            def rect():
                return [int(v) for v in s.reply("put the rect of this window", 30).split(",")]

            def size():
                left, top, right, bottom = rect()
                return right - left, bottom - top

            def cardorigin():
                """The absolute place and the width of the window's card, below its menu bar."""
                x, y, width = origin(wid, env)
                return [x, y + cardtop(wid, env), width]

            def standsatrect():
                """Waits until the X window stands where the window's rect says (the manager moves and
                sizes the frame after the program has); the rect."""
                want = None

                def there():
                    nonlocal want
                    want = rect()
                    return cardorigin() == [want[0], want[1], want[2] - want[0]]
                if not waitfor(there, 60):
                    fail("the window does not stand at its rect %r: its card is at %r" % (want, cardorigin()))
                return want

            start = "%d,%d,%d,%d" % tuple(standsatrect())

            # Sized from outside past its maximumSize, the window comes back to it.
            xdo(env, "windowsize", wid, 700, 560)
            if not waitfor(lambda: size() == MAXIMUM, 60):
                fail("sized to 700 by 560 from outside, the window is %r, not its maximumSize %r"
                     % (size(), MAXIMUM))
            # Back at its first place, smaller than its maximumSize (a zoom in keeps within it too).
            left, top = [int(v) for v in start.split(",")[:2]]
            start = "%d,%d,%d,%d" % (left, top, left + 280, top + 200)
            s.typed("set the rect of this window to " + start)
            s.reply("put 1 + 1", 30)

            # The manager's maximize button: the second of the frame's buttons from the right, in the
            # title bar above the X window of the card (looked for once the window stands at its rect).
            # The program takes a maximize back at once; a press while the manager still holds the window
            # maximized would be the manager's restore, so each press waits until it no longer does.
            def maximize():
                if not waitfor(lambda: not maximized(wid, env), 60):
                    fail("the window manager still holds the window maximized")
                standsatrect()
                x, y, width = origin(wid, env)
                xdo(env, "mousemove", "--sync", x + width - 27, y - 11)
                xdo(env, "click", 1)

            def logged(wanted):
                """Waits for the card's log of zooms to be the wanted one."""
                got = None

                def has():
                    nonlocal got
                    got = s.reply("put log", 30)
                    return got == wanted
                if not waitfor(has, 60):
                    fail("the card logged %r, not %r (the manager holds the window %s)"
                         % (got, wanted, "maximized" if maximized(wid, env) else "not maximized"))

            maximize()
            logged("zoomout,")
            # The zoom has sized the window once its rect is no longer the one it had.
            if not waitfor(lambda: "%d,%d,%d,%d" % tuple(rect()) != start, 60):
                fail("maximized, the window stayed at %s" % start)
            zoomed = size()
            if zoomed[0] > MAXIMUM[0] or zoomed[1] > MAXIMUM[1]:
                fail("maximized, the window is %r, larger than its maximumSize %r" % (zoomed, MAXIMUM))
            maximize()
            logged("zoomout,zoomin,")
            back = None

            def zoomedin():
                nonlocal back
                back = "%d,%d,%d,%d" % tuple(rect())
                return back == start
            if not waitfor(zoomedin, 60):
                fail("zoomed back in, the window is at %s, not where it was (%s)" % (back, start))
            print("sized from outside the window kept %r; maximized it zoomed out to %r and back to %s"
                  % (MAXIMUM, zoomed, start))
    return s.verdict()


if __name__ == "__main__":
    sys.exit(main())
