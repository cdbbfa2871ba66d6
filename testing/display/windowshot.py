#!/usr/bin/env python3
"""The player's project window on a real X display, as a person sees it: under Xvfb the project's
window appears with its title and its content size, a screenshot of it taken with the X server's own
tools (xwd) shows the first card, below the window's menu bar, pixel for pixel as the headless backend draws it, and after a click at
a point of the window (xdotool) it shows the card the click led to, pixel for pixel as the headless
backend draws the card after the messages of a click (CARDSHOT, the tvcardshot tool, writes those
renderings).

    windowshot.py PLAYER CARDSHOT PROJECT TITLE WIDTH HEIGHT CLICKX,CLICKY

The comparison is exact: both sides draw with the same code (text antialiased the same way) and the
window shows the drawn pixels unchanged. The first card must show something other than its background
colour, and the click must change what the window shows, so that the test cannot pass on two blank
windows. Each run works on a copy of the project: the player saves what changes.

The tools it needs (Xvfb, xwd, xwininfo, xdotool) are in scripts/packages.txt; one missing
is a failure. Exits 77 (skipped) only when the X server does not start. Stacking, focus and decorations
are never checked: Xvfb has no window manager.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import WINDOW_SECONDS, cardpoint, cardshot, fail, listedcard, underxvfb, waitfor  # noqa: E402

TOOLS = ("xwd", "xwininfo", "xdotool")


def headless(renderer, project, scratch, name, messages):
    """The headless rendering of a copy of the project's front window after the messages, as
    (width, height, rows of RGB)."""
    copy = os.path.join(scratch, name)
    shutil.copyfile(project, copy)
    out = copy + ".ppm"
    subprocess.run([renderer, copy, out] + messages, check=True, stdin=subprocess.DEVNULL)
    with open(out, "rb") as f:
        data = f.read()
    m = re.match(rb"P6\n(\d+) (\d+)\n255\n", data)
    if not m:
        fail("tvcardshot wrote no PPM")
    width, height = int(m.group(1)), int(m.group(2))
    body = data[m.end():]
    rows = [[tuple(body[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)]
            for y in range(height)]
    return width, height, rows


def differences(rows, want):
    return [(x, y, p, want[y][x]) for y, row in enumerate(rows) for x, p in enumerate(row) if p != want[y][x]]


def main():
    underxvfb(TOOLS, required=True)
    player, renderer, project, title = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
    width, height = int(sys.argv[5]), int(sys.argv[6])
    clickx, clicky = (int(v) for v in sys.argv[7].split(","))
    env = dict(os.environ)
    with tempfile.TemporaryDirectory() as scratch:
        first = headless(renderer, project, scratch, "first", [])
        clicked = headless(renderer, project, scratch, "clicked", ["mouseDown", "mouseUp"])
        for w, h, _ in (first, clicked):
            if (w, h) != (width, height):
                fail("the headless window is %dx%d, expected %dx%d" % (w, h, width, height))
        # What must be seen: more than the card's background colour, and a change after the click.
        background = first[2][0][0]
        shown = sum(1 for row in first[2] for p in row if p != background)
        if shown < width * height // 100:
            fail("the first card shows only %d pixels besides its background" % shown)
        if not differences(clicked[2], first[2]):
            fail("the headless card after a click is the first card")

        copy = os.path.join(scratch, "shown")
        shutil.copyfile(project, copy)
        proc = subprocess.Popen([player, copy], env=env, stdin=subprocess.DEVNULL)
        try:
            # The first run may build the font cache, and a loaded machine starts the player slowly. A
            # window listed before it has its content size is waited on too; the size it keeps is the
            # one checked: the card's, below the window's menu bar.
            found = waitfor(lambda: listedcard(title, env), WINDOW_SECONDS)
            if not found:
                fail("no window titled %r appeared" % title)
            found = waitfor(lambda: (f := listedcard(title, env)) and f[1:] == (width, height) and f, 10) or found
            wid, w, h = found

            if (w, h) != (width, height):
                fail("window %s is %dx%d, expected %dx%d" % (wid, w, h, width, height))

            def settles(want, what):
                # The window shows the wanted pixels within the deadline (the first frame, the click),
                # by the clock: on a loaded machine each dump takes long, so a count of dumps is no
                # measure of the time the player had.
                wrong = []

                def same():
                    shot = cardshot(wid, env)
                    if shot is None:
                        return False
                    sw, sh, rows = shot
                    if (sw, sh) != (width, height):
                        fail("screenshot is %dx%d" % (sw, sh))
                    wrong[:] = [differences(rows, want)]
                    return not wrong[0]

                if waitfor(same, 30):
                    return
                if not wrong:
                    fail("%s: the window could not be dumped" % what)
                wrong = wrong[0]
                fail("%s: %d pixels differ from the headless card, first %r" % (what, len(wrong), wrong[0]))

            settles(first[2], "before the click")
            subprocess.run(["xdotool", "mousemove", "--window", wid, *map(str, cardpoint(wid, env, clickx, clicky)),
                            "click", "1"], env=env, check=True)
            settles(clicked[2], "after the click at %d,%d" % (clickx, clicky))
            if proc.poll() is not None:
                fail("the player ended with %d" % proc.returncode)
            print("window %s %r %dx%d shows the first card, and after a click at %d,%d the card the click "
                  "led to" % (wid, title, w, h, clickx, clicky))
        finally:
            proc.terminate()
            proc.wait(timeout=10)
    return 0


if __name__ == "__main__":
    sys.exit(main())
