#!/usr/bin/env python3
"""A window of the custom style on a real X display: its shape is the oval of its background's
"structureRgn" graphic less the rectangle of its "knockoutRgn" graphic, so the desktop shows through
the hole and beyond the oval, and a click there does not reach the window; a click on the oval does
(its card's mouseUp recolours the oval).

    shapedwindow.py PLAYER PROJECT

The tools it needs (Xvfb, xwd, xwininfo, xdotool) are in scripts/packages.txt. Exits 77
(skipped) only when the X server does not start.
"""
import os
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import fail, running, shown, underxvfb  # noqa: E402
from windowshot import TOOLS  # noqa: E402

# Points of the screen (the window's content is at 100,100, 300 by 200): on the oval, in the hole, in
# the corner outside the oval, in the drag area.
OVAL, HOLE, CORNER, DRAG = (250, 150), (250, 200), (103, 103), (250, 125)


def rootpixel(env, x, y):
    dump = subprocess.run(["xwd", "-root", "-silent"], env=env, capture_output=True, check=True).stdout
    header = struct.unpack(">25I", dump[:100])
    size, bpp, bpl, ncolors, order = header[0], header[11], header[12], header[19], header[7]
    data = dump[size + ncolors * 12:]
    at = y * bpl + x * (bpp // 8)
    v = int.from_bytes(data[at:at + bpp // 8], "little" if order == 0 else "big")
    return (v >> 16) & 255, (v >> 8) & 255, v & 255


def main():
    underxvfb(TOOLS, required=True)
    player, project = sys.argv[1], sys.argv[2]
    env = dict(os.environ)
    with shown(player, project, "Shaped", env, 30, drawn=False) as (proc, wid):
        def settle(point, test, what):
            for _ in range(50):
                p = rootpixel(env, *point)
                if test(p):
                    return p
                time.sleep(0.1)
            fail("%s: the screen shows %r at %r" % (what, p, point))

        desk = rootpixel(env, 5, 700)  # the desktop far from any window
        settle(OVAL, lambda p: p[0] > 200 and p[1] < 60, "the oval is red")
        settle(HOLE, lambda p: p == desk, "the desktop shows through the hole")
        settle(CORNER, lambda p: p == desk, "the desktop shows beyond the oval")
        settle(DRAG, lambda p: p[0] > 200 and p[1] > 200 and p[2] < 60, "the drag area is yellow")
        # A click in the hole reaches no window: the oval keeps its colour; one on the oval does.
        for point in (HOLE, OVAL):
            subprocess.run(["xdotool", "mousemove", str(point[0]), str(point[1]), "click", "1"], env=env,
                           check=True)
            time.sleep(0.5)
            if point == HOLE:
                settle(OVAL, lambda p: p[0] > 200 and p[1] < 60, "after a click in the hole the oval")
        settle(OVAL, lambda p: not (p[0] > 200 and p[1] < 60), "after a click on the oval it")
        running(proc)
        print("the shaped window shows its oval with a hole; clicks in the hole fall through")
    return 0


if __name__ == "__main__":
    sys.exit(main())
