#!/usr/bin/env python3
"""The list dialog with a column layout on a real display: under Xvfb the player is started on a
project with a pipe for standard input; `ask list ... style` opens a dialog whose rows are drawn in the
layout's columns (the money column right-aligned, a row bar on every other row, the first line selected
in the layout's highlight colour); a click on the third row selects it instead, and Return answers 3.

    listcolumns.py PLAYER PROJECT TITLE

With TV_KEEP_SHOTS set to a folder, the dialog's screenshots are kept there as PPM files. Exits 77
(skipped) when Xvfb, xdotool, xwd or xwininfo is missing.
"""
import os
import subprocess
import sys
import time

from displaykit import Session, grab, openedwindow, playertest, writeppm  # noqa: E402

TOOLS = ("xdotool", "xwd", "xwininfo")


def keep(name, shot):
    """Writes the picture into the folder TV_KEEP_SHOTS names, when it names one."""
    folder = os.environ.get("TV_KEEP_SHOTS")
    if folder:
        writeppm(shot, os.path.join(folder, name + ".ppm"))


def bands(rows, x, top, bottom):
    """The runs of one colour down column x: (colour, first row, rows)."""
    out = []
    for y in range(top, bottom):
        c = rows[y][x]
        if out and out[-1][0] == c:
            out[-1][2] += 1
        else:
            out.append([c, y, 1])
    return out


def main():
    player, project, title = playertest(TOOLS)
    s = Session(player, project)
    env, typed, answer, problems = s.env, s.typed, s.answer, s.problems

    with s:
        openedwindow(title, env)
        typed('put "WIDTH=120,-90,90" & return & "TYPE=text,money,sdate" & return & "JUST=L,R,C" & return & '
              '"GREENBAR=" & return & "HILITE=5" & return & "VLINE=4" into s')
        typed('put "Apples" & tab & "1234.5" & tab & "1/2/2024" & return & "Pears" & tab & "12" & tab & '
              '"12/31/1999" & return & "Plums" & tab & "0" & tab & "3/4/2025" & return & "Quinces" & tab & '
              '"99.99" & tab & "7/8/2020" into l')
        typed('ask list l style s hilitedLines 1 title "Columns" with "Cancel" or "OK"')
        dialog = openedwindow("Columns", env, "the list dialog did not open", last=True)
        time.sleep(1.5)
        shot = grab(dialog, env)
        keep("listcolumns_first", shot)
        width, height, rows = shot
        # Down a column inside the list's left edge the rows show as bands of colour: the selected
        # first row, then the row bars in turn.
        x = 24
        background = rows[4][x]  # the window's, above the list
        runs = [r for r in bands(rows, x, 0, height - 60) if r[2] >= 10 and r[0] != background]
        colours = [tuple(r[0]) for r in runs]
        if len(set(colours)) < 3:
            problems.append("the list shows %d colours of rows down its left side: %r" % (len(set(colours)), runs))
        # Some dark text in the right half of the money column (right-aligned).
        dark = sum(1 for y in range(height - 60) for px in rows[y][160:250] if sum(px) < 200)
        if dark < 20:
            problems.append("the money column shows no text")
        if not problems and len(runs) >= 3:
            # A click on the third row selects it: its band takes the first row's colour.
            selected = runs[0][0]
            third = runs[2]
            subprocess.run(["xdotool", "mousemove", "--window", dialog, str(x + 20), str(third[1] + third[2] // 2),
                            "click", "1"], env=env)
            time.sleep(1)
            shot = grab(dialog, env)
            keep("listcolumns_third", shot)
            _, _, rows = shot
            if rows[third[1] + third[2] // 2][x] != selected:
                problems.append("the clicked row is not drawn selected")
            if rows[runs[0][1] + runs[0][2] // 2][x] == selected:
                problems.append("the first row stays drawn selected")
        subprocess.run(["xdotool", "windowfocus", "--sync", dialog, "key", "Return"], env=env)
        typed('put it & "|" & the result')
        got = answer()
        if got != "3|OK":
            problems.append("the list dialog answered %r" % got)
    return s.verdict()


if __name__ == "__main__":
    sys.exit(main())
