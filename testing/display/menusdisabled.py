#!/usr/bin/env python3
"""The menu bar greyed out around a modal dialog on a real display: under Xvfb the player starts on
the project of menus, a typed line puts them into the bar, and while the icon dialog ("ask icon") is up
the bar's File and Edit titles are drawn greyed and a click on File followed by the arrow and Return
keys chooses nothing (xdotool). Once the dialog is cancelled the titles are drawn as before and the same
click chooses File's first item.

    menusdisabled.py PLAYER PROJECTBUILDER FOLDER TITLE

The tools it needs (Xvfb, xdotool, xwd) are in scripts/packages.txt; one missing is a failure.
Exits 77 (skipped) only when the X server does not start.
"""
import subprocess
import sys
import time

from displaykit import Session, builttest, dark, findwindow, geometry, grab, openedwindow  # noqa: E402

# The bar's strip at the top of the card window.
BAR_HEIGHT = 22


def barink(window, env):
    shot = grab(window, env)
    return dark(shot, (0, 0, shot[0], BAR_HEIGHT))


def main():
    player, builder, folder, title = builttest(("xdotool", "xwd"), required=True)
    s = Session(player, folder, builder=builder, name="Menus")
    env, typed, asked, problems = s.env, s.typed, s.asked, s.problems

    def choosefirstoffile(window):
        x, y, _, _ = geometry(window, env)
        subprocess.run(["xdotool", "mousemove", "--sync", str(x + 85), str(y + 10), "click", "1"], env=env)
        time.sleep(0.5)
        subprocess.run(["xdotool", "key", "Down", "Return"], env=env)
        time.sleep(0.5)

    with s:
        window = openedwindow(title, env)
        typed("setUp")
        asked('"ready"', "ready")
        time.sleep(0.5)
        before = barink(window, env)
        if before == 0:
            problems.append("the menu bar's titles are not drawn")
        typed('put "-" into picked')
        asked("picked", "-")
        typed('ask icon "Pick one"')
        dialog = openedwindow("Icons", env, "the icon dialog did not open")
        # Out of the way of the card window's bar.
        subprocess.run(["xdotool", "windowmove", "--sync", dialog, "600", "500"], env=env)
        time.sleep(1)
        during = barink(window, env)
        # The Apple menu's title stays as it is (only its items go); File and Edit go grey.
        if during >= before:
            problems.append("the bar is not greyed out while the dialog is up (%d dark pixels, %d before)"
                            % (during, before))
        choosefirstoffile(window)
        # The keys may have gone to the dialog and closed it; else Escape cancels it.
        if findwindow("Icons", env, tries=1):
            subprocess.run(["xdotool", "windowfocus", "--sync", dialog, "key", "Escape"], env=env)
        asked("picked", "-")
        after = barink(window, env)
        if after != before:
            problems.append("the bar is not drawn as before once the dialog is gone (%d dark pixels, %d before)"
                            % (after, before))
        choosefirstoffile(window)
        asked("picked", "-New,")
    return s.verdict("the menus of window %r are greyed out around the icon dialog" % title)


if __name__ == "__main__":
    sys.exit(main())
