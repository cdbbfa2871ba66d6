#!/usr/bin/env python3
"""The paint tools on a real X display (under xvfb-run, driven with xdotool): with the fill colour set on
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
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import displaykit  # noqa: E402
import windowshot  # noqa: E402

TOOLS = ("pencil", "brush", "spray", "line", "rectangle", "oval")
WIDTH, TOP, BOTTOM = 56, 10, 200  # each tool's bitmap: a column of the window


def left(i):
    return 10 + i * 64


def fail(why):
    raise SystemExit("paintdrags: " + why)


def dark(shot, box):
    x0, y0, x1, y1 = box
    return sum(1 for row in shot[2][y0:y1] for p in row[x0:x1] if sum(p) < 200)


def writeppm(shot, path):
    width, height, rows = shot
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (width, height))
        f.write(bytes(c for row in rows for p in row for c in p))


def main():
    player, project, title = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3]
    keep = sys.argv[4] if len(sys.argv) > 4 else None
    displaykit.underxvfb()
    env = dict(os.environ)
    scratch = tempfile.TemporaryDirectory()
    proc, out, err = displaykit.startplayer(player, project, env, scratch)

    def typed(line):
        proc.stdin.write(line.encode("utf-8") + b"\n")
        proc.stdin.flush()

    def answer(line):
        # A line is taken between events: a put after it answers once it has run.
        typed(line)
        typed('put "done"')
        deadline = time.monotonic() + 30
        lines = []
        while time.monotonic() < deadline:
            try:
                got = out.get(timeout=1)
            except queue.Empty:
                continue
            if got == "done":
                return lines
            lines.append(got)
        fail("the player did not answer %r" % line)

    def xdo(*args):
        subprocess.run(["xdotool"] + [str(a) for a in args], env=env, check=True)

    def drag(wid, a, b, steps=8):
        xdo("mousemove", "--window", wid, *a)
        time.sleep(0.2)
        xdo("mousedown", 1)
        time.sleep(0.1)
        for s in range(1, steps + 1):
            xdo("mousemove", "--window", wid, a[0] + (b[0] - a[0]) * s // steps, a[1] + (b[1] - a[1]) * s // steps)
            time.sleep(0.05)
        xdo("mouseup", 1)
        time.sleep(0.4)

    try:
        wid = displaykit.findwindow(title, env)
        if not wid:
            fail("no window titled %r appeared" % title)
        if not displaykit.waitfor(lambda: windowshot.screenshot(wid, env), 30):
            fail("the window could not be dumped")
        answer("set the fillFore to 256")
        for i, tool in enumerate(TOOLS):
            x = left(i)
            if tool == "rectangle":
                answer("set the fillFore to 1")  # the shapes fill white inside their frames
            answer("choose %s tool" % tool)
            drag(wid, (x, TOP), (x + WIDTH, BOTTOM))
            drag(wid, (x + 8, TOP + 10), (x + WIDTH - 8, BOTTOM - 20))
        answer("choose browse tool")
        count = answer("put the number of card graphics")
        if count != ["6"]:
            fail("the card holds %r bitmaps, not 6" % count)

        def painted(shot):
            return all(dark(shot, (left(i) + 2, TOP + 2, left(i) + WIDTH - 2, BOTTOM - 2)) > 20
                       for i in range(len(TOOLS)))
        shot = displaykit.settled(lambda: windowshot.screenshot(wid, env), painted)
        if not shot:
            last = windowshot.screenshot(wid, env)
            fail("a tool's stroke is missing: dark pixels per column %r"
                 % [dark(last, (left(i) + 2, TOP + 2, left(i) + WIDTH - 2, BOTTOM - 2)) for i in range(len(TOOLS))])
        # The dragged-out rectangle of each bitmap leaves no outline: its bottom edge, below every stroke.
        for i, tool in enumerate(TOOLS):
            if dark(shot, (left(i), BOTTOM - 1, left(i) + WIDTH, BOTTOM + 1)):
                fail("the %s bitmap's dragged-out outline stays on the card" % tool)
        if keep:
            writeppm(shot, keep)
        if proc.poll() is not None:
            fail("the player ended with %d" % proc.returncode)
        print("painted: dark pixels per tool %s" % ", ".join(
            "%s %d" % (t, dark(shot, (left(i), TOP, left(i) + WIDTH, BOTTOM))) for i, t in enumerate(TOOLS)))
    finally:
        proc.terminate()
        proc.wait(timeout=10)
    return 0


if __name__ == "__main__":
    sys.exit(main())
