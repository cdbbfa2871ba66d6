#!/usr/bin/env python3
"""A card window that takes a flag or a style it shows only as a new window, on a real X display
(under Xvfb): the player started on projects/rebuild; once its window is made resizable the window on
the screen may be sized (its size hints give no maximum), once it is not its minimum and maximum sizes
are its own, and once its style is palette the screen's window is a utility window. Each time one
window of its title is left on the screen.

    rebuiltwindow.py PLAYER PROJECTBUILDER PROJECTFOLDER

Exits 77 (skipped) only when the X server or the tools do not start.
"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import Session, expect, fail, openedwindow, underxvfb  # noqa: E402

TITLE = "Rebuilt"


def windows(env):
    """The ids of the shown windows of the title."""
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % TITLE], env=env,
                          capture_output=True, text=True).stdout.split()


def hints(wid, env):
    """The window's size hints and window type, as xprop prints them."""
    return subprocess.run(["xprop", "-id", str(wid), "WM_NORMAL_HINTS", "_NET_WM_WINDOW_TYPE"], env=env,
                          capture_output=True, text=True).stdout


def fixed(text):
    """Whether the hints hold a maximum size equal to the minimum: a window that may not be sized."""
    low = re.search(r"minimum size: (\d+) by (\d+)", text)
    high = re.search(r"maximum size: (\d+) by (\d+)", text)
    return bool(low and high and low.groups() == high.groups())


def main():
    underxvfb(("xdotool", "xprop"), required=True)
    player, builder, folder = sys.argv[1:4]
    s = Session(player, folder, builder=builder, name="Rebuild")
    env = s.env
    with s:
        openedwindow(TITLE, env)

        def one(test):
            """The one shown window of the title once it passes the test, else None."""
            shown = windows(env)
            return shown[0] if len(shown) == 1 and test(hints(shown[0], env)) else None

        steps = [("set the resizable of this window to true", lambda h: not fixed(h), "may be sized"),
                 ("set the resizable of this window to false", fixed, "has a fixed size"),
                 ("set the style of this window to palette", lambda h: "_NET_WM_WINDOW_TYPE_UTILITY" in h,
                  "is a utility window")]
        for line, test, what in steps:
            if s.reply(line + "\nput the short name of this card") != "first":
                fail("after %r the window does not show its card" % line)
            expect("after %r no one window %r %s: %s" % (line, TITLE, what, [hints(w, env) for w in windows(env)]),
                   lambda: one(test))
    if s.problems:
        fail("; ".join(s.problems))


if __name__ == "__main__":
    main()
