#!/usr/bin/env python3
"""A palette and the message box under a window manager: under Xvfb with openbox, the example
project's window made a palette and saved, then opened again, stays on the screen (mapped, its
visible true) when the message box window appears and takes the focus from it: the program is still
in front, since the box is one of its windows.

    palettebox.py PLAYER PROJECT TITLE

Exits 77 (skipped) with a message when Xvfb, xdotool, xwininfo or openbox is missing or the X
server does not start.
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import Session, ending, fail, openedwindow, playertest, waitfor, windowmanager  # noqa: E402


def mapped(wid, env):
    """Whether the X window is on the screen."""
    out = subprocess.run(["xwininfo", "-id", wid], env=env, capture_output=True, text=True).stdout
    return "IsViewable" in out


def main():
    player, project, title = playertest(("xdotool", "xwininfo", "openbox"))
    env = dict(os.environ)
    manager = windowmanager(env)
    saved = tempfile.TemporaryDirectory()
    with ending(manager):
        with Session(player, project, env, scratch=saved) as s:
            openedwindow(title, env)
            s.typed("set the style of this window to palette")
            s.typed("save")
            if s.reply("put the style of this window", 30) != "palette":
                fail("the window did not become a palette")
        with Session(player, os.path.join(saved.name, os.path.basename(project)), env) as s:
            wid = openedwindow(title, env)
            s.typed("show message box")
            openedwindow("Message", env, "no message box window appeared")
            if not waitfor(lambda: s.reply("put the visible of this window", 30) == "true" and mapped(wid, env), 30):
                fail("with the message box shown, the palette is visible %s and %s" % (
                    s.reply("put the visible of this window", 30), "mapped" if mapped(wid, env) else "unmapped"))
            print("the palette stayed on the screen beside the message box")
    return s.verdict()


if __name__ == "__main__":
    sys.exit(main())
