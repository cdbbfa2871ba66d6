#!/usr/bin/env python3
"""A list held below its view on a real display: under Xvfb the player is started on the lists
project with a pipe for standard input. A press on the first row of the scrolling list "Long" (forty
rows, ten shown), held just below the list, scrolls it a row a step at a slowing-down pace, the one
selected row following to the part row at the bottom of the view; held far below, the waits are cut short and the list
runs to its last row at once.
While the button is down the list's waits keep the windows flushed, so each step shows.

    listautoscroll.py PLAYER PROJECT TITLE

With TV_KEEP_SHOTS set to a folder, the window's screenshots are kept there as PPM files. Exits 77
(skipped) when Xvfb, xdotool, xwd or xwininfo is missing.
"""
import sys
import time

from displaykit import Session, atcard, cardgrab, openedwindow, playertest  # noqa: E402
from listcolumns import keep  # noqa: E402

TOOLS = ("xdotool", "xwd", "xwininfo")

# The list "Long": top 20, left 200, bottom 182, right 380; its bar takes the right 15 pixels.
TOP, LEFT, BOTTOM = 20, 200, 182


def main():
    player, project, title = playertest(TOOLS)
    s = Session(player, project)
    env, typed, problems = s.env, s.typed, s.problems

    def hold(window, below, seconds):
        """Presses on the first row, moves below the list by `below` pixels, holds, releases; the
        scroll and the selection afterwards, and a screenshot taken while the button was down."""
        s.xdo(*atcard(window, s.env, LEFT + 30, TOP + 7), check=False)
        time.sleep(0.3)
        s.xdo("mousedown", "1", check=False)
        time.sleep(0.3)
        s.xdo(*atcard(window, s.env, LEFT + 30, BOTTOM + below), check=False)
        time.sleep(seconds)
        shot = cardgrab(window, env)
        s.xdo("mouseup", "1", check=False)
        time.sleep(1)
        scroll = s.reply('put the scroll of card field "Long"')
        lines = s.reply('put the hilitedLines of card field "Long"')
        return int(scroll or "0"), [int(n) for n in lines.split(",") if n], shot

    with s:
        window = openedwindow(title, env)
        time.sleep(1.5)
        first = cardgrab(window, env)
        # Just below the view (inside its tracking area): 450, 400, 350 … ms a step, so about five rows
        # in two seconds, and far fewer than the thirty it could scroll.
        scroll, lines, shot = hold(window, 8, 2.0)
        keep("listautoscroll_near", shot)
        if not 2 <= scroll <= 12:
            problems.append("held just below the list for two seconds, it scrolled %d rows" % scroll)
        if lines != [scroll + 11]:
            problems.append("held just below the list, scrolled %d, the rows selected were %r" % (scroll, lines))
        # The screen showed the scrolled list while the button was still down.
        if shot[2] == first[2]:
            problems.append("nothing changed on the screen while the list scrolled")
        typed('set the scroll of card field "Long" to 0')
        # Far below (outside the tracking area): the waits end at once, the list runs to its end.
        scroll, lines, shot = hold(window, 60, 1.5)
        keep("listautoscroll_far", shot)
        if scroll != 30:
            problems.append("held far below the list, it scrolled to row %d, not its last view" % scroll)
        if lines != [40]:
            problems.append("held far below the list, scrolled %d, the rows selected were %r" % (scroll, lines))
    return s.verdict()


if __name__ == "__main__":
    sys.exit(main())
