#!/usr/bin/env python3
"""A visual effect on a real X display, as a person sees it: under Xvfb the player shows the
effects project's first card; a line typed on standard input goes to the next card through a slow wipe
to the left (seven frames of half a second: transtep 1, trandelay 30, speed "very slow"); a screenshot
taken part way shows the old card on the left and the new card on the right, and the window ends
showing the new card.

    effectshot.py PLAYER PROJECTBUILDER PROJECTFOLDER

The tools it needs (Xvfb, xwd, xwininfo) are in scripts/packages.txt; one missing is a
failure. Exits 77 (skipped) only when the X server does not start.
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import expect, fail, listedwindow, running, screenshot, underxvfb, writeppm  # noqa: E402

TOOLS = ("xwd", "xwininfo")
TITLE = "Effects"


def column(rows, x):
    return [row[x] for row in rows]


def main():
    underxvfb(TOOLS, required=True)
    player, builder, folder = sys.argv[1], sys.argv[2], sys.argv[3]
    env = dict(os.environ)
    with tempfile.TemporaryDirectory() as scratch:
        project = os.path.join(scratch, TITLE)
        subprocess.run([builder, folder, project], check=True, stdout=subprocess.DEVNULL)
        proc = subprocess.Popen([player, project], env=env, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL)
        try:
            wid = expect("no window titled %r appeared" % TITLE, lambda: listedwindow(TITLE, env))[0]
            before = expect("the window could not be dumped", lambda: screenshot(wid, env), 5)
            width, height, old = before
            proc.stdin.write(b"set the transtep to 1\nset the trandelay to 30\nslowflip\n")
            proc.stdin.flush()
            time.sleep(1.8)
            _, _, mid = screenshot(wid, env)
            # The end: the window unchanged for longer than a frame lasts (half a second).
            new, still = None, 0
            for _ in range(150):
                time.sleep(0.1)
                _, _, shot = screenshot(wid, env)
                still = still + 1 if shot == new else 0
                new = shot
                if still >= 8 and shot != old:
                    break
            if new == old:
                fail("the window still shows the first card")
            if mid in (old, new):
                fail("part way the window showed %s card, not a frame of the wipe"
                     % ("the old" if mid == old else "the new"))
            if column(mid, 2) != column(old, 2):
                fail("part way the left edge is not the old card's")
            if column(mid, width - 3) != column(new, width - 3):
                fail("part way the right edge is not the new card's")
            running(proc)
            if os.environ.get("TV_EFFECTSHOT_PPM"):
                writeppm((width, height, mid), os.environ["TV_EFFECTSHOT_PPM"])
            print("window %s %dx%d went from the first card to the second through a wipe to the left"
                  % (wid, width, height))
        finally:
            proc.stdin.close()
            proc.terminate()
            proc.wait(timeout=10)
    return 0


if __name__ == "__main__":
    sys.exit(main())
