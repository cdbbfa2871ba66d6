#!/usr/bin/env python3
"""Script dialogs and the icon picker on a real display: under Xvfb the player is started on the
script-dialogs project with a pipe for standard input. A script dialog's window opens at its place, a
click on its check box ends the display with that item (the box now set); Tab, typed text and Return
fill the second edit item and press OK; Escape cancels. The icon picker's window shows the default
icon's cell highlighted; the Right arrow and Return choose the next icon, a double click a cell.

    scriptdialogs.py PLAYER PROJECTBUILDER PROJECTFOLDER

Exits 77 (skipped) when Xvfb, xdotool, xwd or xwininfo is missing.
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import Session, grab, openedwindow, underxvfb  # noqa: E402
from dialogs import TOOLS  # noqa: E402

GRID_LEFT, GRID_TOP, CELL = 22, 70, 40


def main():
    player, builder, folder = (os.path.abspath(a) for a in sys.argv[1:4])
    underxvfb(TOOLS)
    s = Session(player, folder, builder=builder, name="scriptdialogs")
    env, typed, problems = s.env, s.typed, s.problems

    def keys(wid, *names):
        subprocess.run(["xdotool", "windowfocus", "--sync", wid], env=env)
        for k in names:
            subprocess.run(["xdotool", "key", k], env=env)
            time.sleep(0.1)

    def opened(title):
        wid = openedwindow(title, env, "the window %r did not open" % title, last=True)
        time.sleep(1)
        return wid

    def heard(want, what):
        got = s.out.get(timeout=60)
        if got != want:
            problems.append("%s: %r, not %r" % (what, got, want))

    with s:
        # A click on the check box (item 3 at 20,20,36,120 of the dialog) ends the display with it.
        typed("showonce")
        dialog = opened("Prefs")
        subprocess.run(["xdotool", "mousemove", "--window", dialog, "30", "28", "click", "1"], env=env)
        heard("hit 3 xves\\Bold eve-\\Joe eve-\\", "a click on the check box")
        # Tab moves from the first edit item to the second; the typed text goes there; Return is OK.
        typed("showonce")
        dialog = opened("Prefs")
        keys(dialog, "Tab")
        subprocess.run(["xdotool", "type", "--delay", "50", "Zed"], env=env)
        keys(dialog, "Return")
        heard(r"hit 1 xvec\Bold eve-\Joe eve-\Zed", "Tab, Zed and Return")
        typed("showonce")
        keys(opened("Prefs"), "Escape")
        heard("hit 2 xvec\\Bold eve-\\Joe eve-\\", "Escape")
        # The scroll bar (item 9 at 140,20,156,200, value 5 of 0 to 20): its thumb dragged to the right
        # end ends the display with the bar at its maximum.
        typed("showbar")
        dialog = opened("Prefs")
        for step in (["mousemove", "--window", dialog, "84", "148", "mousedown", "1"],
                     ["mousemove", "--window", dialog, "120", "148"],
                     ["mousemove", "--window", dialog, "190", "148"], ["mouseup", "1"]):
            subprocess.run(["xdotool"] + step, env=env)
            time.sleep(0.2)
        heard("hit 9 cve-\\0,20,20", "the scroll bar's thumb dragged")
        # The icon picker opens on the trash, its cell highlighted (row 0 of the grid scrolled to row 1,
        # column 8); Right and Return take the next code.
        typed('ask icon "Pick" id "trsh"')
        picker = opened("Icons")
        _, _, rows = grab(picker, env)
        r, g, b = rows[GRID_TOP + 2][GRID_LEFT + 8 * CELL + 2]
        # Highlighted in the theme's selection colour: a colour, not the grid's white or a grey.
        if max(r, g, b) - min(r, g, b) < 60:
            problems.append("the trash's cell is not highlighted: %r" % ((r, g, b),))
        keys(picker, "Right", "Return")
        typed("put line 1 of it")
        heard("ftrh", "Right and Return in the picker")
        # A double click on the first cell of the grid (index 10 on row 1) chooses it.
        typed('ask icon "Pick" id "trsh"')
        picker = opened("Icons")
        x, y = GRID_LEFT + CELL // 2, GRID_TOP + CELL // 2
        subprocess.run(["xdotool", "mousemove", "--window", picker, str(x), str(y), "click", "--repeat", "2",
                        "--delay", "80", "1"], env=env)
        typed("put line 1 of it")
        heard("cddr", "a double click in the grid")
        # Two turns of the wheel down scroll the grid from row 1 to row 3: its first cell is then fldr.
        typed('ask icon "Pick" id "trsh"')
        picker = opened("Icons")
        subprocess.run(["xdotool", "mousemove", "--window", picker, str(x), str(y)], env=env)
        for _ in range(2):
            subprocess.run(["xdotool", "click", "5"], env=env)
            time.sleep(0.2)
        subprocess.run(["xdotool", "click", "--repeat", "2", "--delay", "80", "1"], env=env)
        typed("put line 1 of it")
        heard("fldr", "the wheel in the grid")
    return s.verdict("script dialogs and the icon picker work on a display")


if __name__ == "__main__":
    sys.exit(main())
