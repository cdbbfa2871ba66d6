#!/usr/bin/env python3
"""The rect of a window under a window manager: under Xvfb with openbox (the desktop's usual small
window manager, which frames each window with a title bar), the player started on the example project
answers `the rect of this window` with where its card really is on the screen: the X window that
holds the card lies at the rect's left and top (less the window's own menu bar above the card), and
stays so after a script moves the window.

    windowrect.py PLAYER PROJECT TITLE

Exits 77 (skipped) with a message when Xvfb, xdotool, xwininfo or openbox is missing or the X
server does not start.
"""
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import Session, ending, fail, openedwindow, playertest, windowmanager  # noqa: E402


def origin(wid, env):
    """The absolute place (left, top) and the size (width, height) of the X window."""
    out = subprocess.run(["xwininfo", "-id", wid], env=env, capture_output=True, text=True).stdout
    values = {}
    for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"):
        m = re.search(r"^\s*%s:\s+(-?\d+)" % re.escape(key), out, re.M)
        if not m:
            return None
        values[key] = int(m.group(1))
    return (values["Absolute upper-left X"], values["Absolute upper-left Y"], values["Width"],
            values["Height"])


def main():
    player, project, title = playertest(("xdotool", "xwininfo", "openbox"))
    env = dict(os.environ)
    manager = windowmanager(env)
    with ending(manager):
        with Session(player, project, env) as s:
            send = s.typed

            def typed(line):
                return s.reply(line, 30)

            wid = openedwindow(title, env)

            def agrees(what):
                """The rect the player answers and the card's X window agree (within a few tenths of a
                second, as the manager settles the window)."""
                rect = None
                for _ in range(50):
                    rect = [int(v) for v in typed("put the rect of this window").split(",")]
                    place = origin(wid, env)
                    if place:
                        x, y, width, height = place
                        left, top, right, bottom = rect
                        # The X window holds the window's own menu bar, when it shows one, above the card.
                        if (x, y + height, x + width) == (left, bottom, right) and y <= top <= y + 40:
                            return rect
                    time.sleep(0.1)
                fail("%s: the rect of the window is %r while its X window is at %r (left, top, width, "
                     "height)" % (what, rect, origin(wid, env)))

            typed("put 1 + 1")  # the window is up and drawn once the message box answers
            first = agrees("as opened")
            send("set the rect of this window to %d,%d,%d,%d" % (first[0] + 40, first[1] + 30,
                                                                 first[2] + 40, first[3] + 30))
            moved = agrees("moved by a script")
            if moved != [first[0] + 40, first[1] + 30, first[2] + 40, first[3] + 30]:
                fail("the window moved to %r, not 40,30 further than %r" % (moved, first))
            print("the rect %r, then %r, is where the window's card is" % (first, moved))
    return s.verdict()


if __name__ == "__main__":
    sys.exit(main())
