#!/usr/bin/env python3
"""The application menu of a project that has no menus of its own, as a person meets it: under Xvfb the
player's window of the example project shows a menu bar above its card, with the application menu
alone; a click on its title opens it, and a click on its last item, Quit, ends the player.

    appmenu.py PLAYER PROJECT TITLE

Exits 77 (skipped) with a message when Xvfb, xdotool or xwininfo is missing or the X server does not
start.
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import (Session, cardframe, cardshot, expect, fail, mapped, openedwindow, playertest,  # noqa: E402
                        waitfor, xdo)


def main():
    player, project, title = playertest(("xdotool", "xwininfo"))
    with Session(player, project) as s:
        env = s.env
        wid = openedwindow(title, env)
        s.asked("1 + 1", "2")
        expect("the window could not be dumped", lambda: cardshot(wid, env))
        frame = waitfor(lambda: (f := cardframe(wid, env)) and f[0] > 0 and f, 30)
        if not frame:
            fail("the window shows no menu bar above its card (it reports %r)" % (cardframe(wid, env),))
        bar = frame[0]
        # The application menu's title is the bar's first, at its left end.
        before = set(mapped(env))
        xdo(env, "mousemove", "--window", wid, 20, bar // 2, "click", 1)
        menu = expect("a click on the bar's first title opened no menu",
                      lambda: [g for w, g in mapped(env).items() if w not in before and g[3] > bar])
        x, y, w, h = max(menu, key=lambda g: g[2] * g[3])
        time.sleep(0.3)
        # About, a separator, then Quit at its end.
        xdo(env, "mousemove", x + w // 2, y + h - 12, "click", 1)
        if not waitfor(lambda: s.proc.poll() is not None, 30):
            fail("choosing Quit in the application menu did not end the player")
        if s.proc.returncode != 0:
            fail("the player ended with %d after Quit" % s.proc.returncode)
    print("the window shows a bar of %d pixels with the application menu, and its Quit ends the player" % bar)
    return 0


if __name__ == "__main__":
    sys.exit(main())
