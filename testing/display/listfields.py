#!/usr/bin/env python3
"""List fields on a real display: under Xvfb the player is started on the lists project with a pipe
for standard input. A click on the list's third row selects it (drawn in the selection colour, and
hilitedLines reads 3); the scrolling list made multicolumn takes its columns from tabs, and a click on
its vertical bar's down arrow scrolls it by one row; leaving the card and coming back shows it at its
first row again with nothing selected.

    listfields.py PLAYER PROJECT TITLE

With TV_KEEP_SHOTS set to a folder, the window's screenshots are kept there as PPM files. Exits 77
(skipped) when Xvfb, xdotool, xwd or xwininfo is missing.
"""
import subprocess
import sys
import time

from displaykit import Session, atcard, cardgrab, openedwindow, playertest  # noqa: E402
from listcolumns import keep  # noqa: E402

TOOLS = ("xdotool", "xwd", "xwininfo")


def main():
    player, project, title = playertest(TOOLS)
    s = Session(player, project)
    env, typed, problems = s.env, s.typed, s.problems

    def click(window, x, y):
        subprocess.run(["xdotool", *atcard(window, env, x, y), "click", "1"], env=env)
        time.sleep(1)

    with s:
        window = openedwindow(title, env)
        time.sleep(1.5)
        # The list "Fruit" (20,20 to 180,120): its rows from the top, one text line high each.
        before = cardgrab(window, env)
        click(window, 40, 20 + 2 * 15 + 7)
        got = s.reply('put the hilitedLines of card field "Fruit"')
        if got != "3":
            problems.append("a click on the third row of the list gave hilitedLines %r" % got)
        after = cardgrab(window, env)
        keep("listfields_clicked", after)
        _, _, rows = after
        changed = [y for y in range(20, 120) if rows[y][60] != before[2][y][60]]
        if not changed or not (20 + 2 * 13 <= min(changed) <= 20 + 3 * 17):
            problems.append("the clicked row is not drawn selected (rows changed: %r)" % changed[:3])
        # The scrolling list "Long" (200,20 to 380,182) made multicolumn over tabbed rows.
        typed('set the multicolumn of card field "Long" to true')
        typed('define columnWidth of card field "Long" as "60"')
        typed('put "r1" & tab & "c1" into t')
        for i in range(2, 31):
            typed('put return & "r%d" & tab & "c%d" after t' % (i, i))
        typed('put t into card field "Long"')
        time.sleep(1)
        top = s.reply('put the scroll of card field "Long"')
        # The vertical bar's down arrow: the bar runs down the right edge, above the horizontal bar.
        click(window, 372, 182 - 15 - 8)
        scrolled = s.reply('put the scroll of card field "Long"')
        # A multicolumn scrolling list's scroll is its first visible column and row.
        if (top, scrolled) != ("0,0", "0,1"):
            problems.append("the down arrow scrolled the list from %r to %r" % (top, scrolled))
        keep("listfields_scrolled", cardgrab(window, env))
        click(window, 220, 30)
        got = s.reply('put the hilitedLines of card field "Long"')
        if got != "2":
            problems.append("a click on the top row of the scrolled list gave hilitedLines %r" % got)
        typed("new card")
        typed("go to card 1")
        time.sleep(1)
        got = s.reply('put the scroll of card field "Long" & "/" & the hilitedLines of card field "Long"')
        if got != "0,0/":
            problems.append("shown again, the scrolling list gave scroll/hilitedLines %r" % got)
        keep("listfields_back", cardgrab(window, env))
    return s.verdict()


if __name__ == "__main__":
    sys.exit(main())
