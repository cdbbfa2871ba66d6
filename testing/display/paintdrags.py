#!/usr/bin/env python3
"""The paint tools on a real X display (under Xvfb, driven with xdotool): with the fill colour set on
standard input (black for the pencil, brush and spray, white again for the shapes' fill inside their
frames in the pen colour), each of the pencil, brush, spray, line, rectangle and oval tools first drags
out a new bitmap on empty card space, then paints a stroke inside it with a second drag; when the browse
tool puts the last bitmap down, every tool's column of the window still shows its dark pixels, the
dragged-out rectangles themselves leave no outline, and the card holds the six bitmaps.

    paintdrags.py PLAYER PROJECT TITLE [SHOT.ppm]

SHOT, when given, receives the window after the painting. The tools are those of windowshot.py
(scripts/packages.txt); exits 77 (skipped) only when the X server does not start.
"""
import os
import queue
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import (Session, cardshot, dark, drag, fail, openedwindow, running, settled,  # noqa: E402
                        underxvfb, waitfor, writeppm)

PAINT_TOOLS = ("pencil", "brush", "spray", "line", "rectangle", "oval")
WIDTH, TOP, BOTTOM = 56, 10, 200  # each tool's bitmap: a column of the window


def left(i):
    return 10 + i * 64


def main():
    player, project, title = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3]
    keep = sys.argv[4] if len(sys.argv) > 4 else None
    underxvfb()
    s = Session(player, project)
    env, proc, typed = s.env, s.proc, s.typed

    def answer(line):
        # A line is taken between events: a put after it answers once it has run.
        typed(line)
        typed('put "done"')
        deadline = time.monotonic() + 30
        lines = []
        while time.monotonic() < deadline:
            try:
                got = s.out.get(timeout=1)
            except queue.Empty:
                continue
            if got == "done":
                return lines
            lines.append(got)
        fail("the player did not answer %r" % line)

    def stroke(wid, a, b):
        drag(env, wid, a, b, steps=8, card=True)
        time.sleep(0.4)

    with s:
        wid = openedwindow(title, env)
        if not waitfor(lambda: cardshot(wid, env), 30):
            fail("the window could not be dumped")
        answer("set the fillFore to 256")
        for i, tool in enumerate(PAINT_TOOLS):
            x = left(i)
            if tool == "rectangle":
                answer("set the fillFore to 1")  # the shapes fill white inside their frames
            answer("choose %s tool" % tool)
            stroke(wid, (x, TOP), (x + WIDTH, BOTTOM))
            stroke(wid, (x + 8, TOP + 10), (x + WIDTH - 8, BOTTOM - 20))
        answer("choose browse tool")
        count = answer("put the number of card graphics")
        if count != ["6"]:
            fail("the card holds %r bitmaps, not 6" % count)

        def painted(shot):
            return all(dark(shot, (left(i) + 2, TOP + 2, left(i) + WIDTH - 2, BOTTOM - 2)) > 20
                       for i in range(len(PAINT_TOOLS)))
        shot = settled(lambda: cardshot(wid, env), painted)
        if not shot:
            last = cardshot(wid, env)
            fail("a tool's stroke is missing: dark pixels per column %r"
                 % [dark(last, (left(i) + 2, TOP + 2, left(i) + WIDTH - 2, BOTTOM - 2)) for i in range(len(PAINT_TOOLS))])
        # The dragged-out rectangle of each bitmap leaves no outline: its bottom edge, below every stroke.
        for i, tool in enumerate(PAINT_TOOLS):
            if dark(shot, (left(i), BOTTOM - 1, left(i) + WIDTH, BOTTOM + 1)):
                fail("the %s bitmap's dragged-out outline stays on the card" % tool)
        if keep:
            writeppm(shot, keep)
        running(proc)
        print("painted: dark pixels per tool %s" % ", ".join(
            "%s %d" % (t, dark(shot, (left(i), TOP, left(i) + WIDTH, BOTTOM))) for i, t in enumerate(PAINT_TOOLS)))
    return s.verdict()


if __name__ == "__main__":
    sys.exit(main())
