#!/usr/bin/env python3
"""A list held below its view on a real display: under xvfb-run the player is started on the lists
project with a pipe for standard input. A press on the first row of the scrolling list "Long" (forty
rows, ten shown), held just below the list, scrolls it a row a step at a slowing-down pace, the one
selected row following to the part row at the bottom of the view; held far below, the waits are cut short and the list
runs to its last row at once.
While the button is down the list's waits keep the windows flushed, so each step shows.

    listautoscroll.py PLAYER PROJECT TITLE

With TV_KEEP_SHOTS set to a folder, the window's screenshots are kept there as PPM files. Exits 77
(skipped) when xvfb-run, xdotool, xwd or xwininfo is missing.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

import displaykit  # noqa: E402
from displaykit import skip, underxvfb, startplayer  # noqa: E402
from dialogs import screenshot  # noqa: E402
from listcolumns import keep  # noqa: E402

TOOLS = ("xvfb-run", "xdotool", "xwd", "xwininfo")

# The list "Long": top 20, left 200, bottom 182, right 380; its bar takes the right 15 pixels.
TOP, LEFT, BOTTOM = 20, 200, 182


def main():
    player, project, title = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3]
    for tool in TOOLS:
        if not shutil.which(tool):
            skip(tool + " is not installed")
    underxvfb()
    env = dict(os.environ)
    scratch = tempfile.TemporaryDirectory()
    proc, out, err = startplayer(player, project, env, scratch)
    problems = []

    def typed(line):
        proc.stdin.write(line.encode("utf-8") + b"\n")
        proc.stdin.flush()

    def answer(line):
        typed(line)
        return out.get(timeout=60)

    def xdo(window, *args):
        subprocess.run(["xdotool"] + list(args), env=env)

    def hold(window, below, seconds):
        """Presses on the first row, moves below the list by `below` pixels, holds, releases; the
        scroll and the selection afterwards, and a screenshot taken while the button was down."""
        xdo(window, "mousemove", "--window", window, str(LEFT + 30), str(TOP + 7))
        time.sleep(0.3)
        xdo(window, "mousedown", "1")
        time.sleep(0.3)
        xdo(window, "mousemove", "--window", window, str(LEFT + 30), str(BOTTOM + below))
        time.sleep(seconds)
        shot = screenshot(window, env)
        xdo(window, "mouseup", "1")
        time.sleep(1)
        scroll = answer('put the scroll of card field "Long"')
        lines = answer('put the hilitedLines of card field "Long"')
        return int(scroll or "0"), [int(n) for n in lines.split(",") if n], shot

    try:
        window = displaykit.findwindow(title, env)
        if not window:
            raise SystemExit("no window titled %r appeared" % title)
        time.sleep(1.5)
        first = screenshot(window, env)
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
    finally:
        proc.stdin.close()
        try:
            proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            proc.kill()
    if problems:
        print("\n".join(problems))
        sys.exit(1)


if __name__ == "__main__":
    main()
