#!/usr/bin/env python3
"""The project's menus in a real window's menu bar: under Xvfb the player starts on the project
built from a manifest folder with menus, a typed line puts the menus into the bar, and choices made as a
person makes them run the items' scripts: a command key (Control for the command key) and a click on a
menu's title followed by the arrow and Return keys, F10 and the arrow keys, the keys in a pop-up
menu that popUp put up (xdotool), and last the application menu's Quit item, which ends the player. What the scripts heard is asked through
the message box on standard input.

    menubar.py PLAYER PROJECTBUILDER FOLDER TITLE

The tools it needs (Xvfb, xdotool) are in scripts/packages.txt; one missing is a failure.
Exits 77 (skipped) only when the X server does not start.
"""
import subprocess
import sys
import time

from displaykit import Session, builttest, geometry, openedwindow  # noqa: E402


def main():
    player, builder, folder, title = builttest(("xdotool",), required=True)
    s = Session(player, folder, builder=builder, name="Menus")
    env, typed, asked, problems, proc = s.env, s.typed, s.asked, s.problems, s.proc

    with s:
        window = openedwindow(title, env)
        typed("setUp")
        asked('"ready"', "ready")
        # The command key of File's New item.
        subprocess.run(["xdotool", "windowfocus", "--sync", window, "key", "ctrl+n"], env=env)
        asked("picked", "New,")
        # A click on the File menu's title (the bar's first menu after the application menu) opens it;
        # the arrow key and Return choose its first item.
        time.sleep(0.5)
        x, y, _, _ = geometry(window, env)
        # Titles start at the left edge: the application menu ("Tolvane"), then File.
        subprocess.run(["xdotool", "mousemove", "--sync", str(x + 85), str(y + 10), "click", "1"], env=env)
        time.sleep(0.5)
        subprocess.run(["xdotool", "key", "Down", "Return"], env=env)
        asked("picked", "New,New,")
        # F10 opens the bar's first menu; the arrow keys go to Edit and its first item.
        subprocess.run(["xdotool", "windowfocus", "--sync", window, "key", "F10"], env=env)
        time.sleep(0.5)
        subprocess.run(["xdotool", "key", "Right", "Right", "Down", "Return"], env=env)
        asked("picked", "New,New,Copy,")
        typed("doMenu \"Wrap\"")
        asked("picked", "New,New,Copy,Wrap,")
        # A pop-up menu put up by popUp: the arrow keys and Return choose its second item.
        typed('popUp menu "Edit" at 20,20')
        time.sleep(1)
        subprocess.run(["xdotool", "key", "Down", "Down", "Return"], env=env)
        asked("the result", "Wrap")
        asked("picked", "New,New,Copy,Wrap,Wrap,")
        # The application menu ends with Quit: a click on its title, the Up key (from the menu's end)
        # and Return end the player as the quit command does.
        subprocess.run(["xdotool", "mousemove", "--sync", str(x + 20), str(y + 10), "click", "1"], env=env)
        time.sleep(0.5)
        subprocess.run(["xdotool", "key", "Up", "Return"], env=env)
        try:
            proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            problems.append("choosing the application menu's last item did not quit the player")
    return s.verdict("the menus of window %r take choices" % title)


if __name__ == "__main__":
    sys.exit(main())
