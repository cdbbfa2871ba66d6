#!/usr/bin/env python3
"""The player's project window on a real X display: under xvfb-run, the example project's window
appears with its title and its content size, and a screenshot of the window taken with the X server's
own tools (xwd) shows the card pixel for pixel as the headless backend draws it (CARDSHOT, the
tvcardshot tool, writes that rendering).

    windowshot.py PLAYER CARDSHOT PROJECT TITLE WIDTH HEIGHT

Exits 77 (skipped) with a message when xvfb-run, xwd or xwininfo is missing. Stacking, focus and
decorations are never checked: Xvfb has no window manager.
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time


def skip(why):
    print("skipped: " + why)
    sys.exit(77)


def findwindow(title, env):
    out = subprocess.run(["xwininfo", "-root", "-tree"], env=env, capture_output=True, text=True).stdout
    for line in out.splitlines():
        m = re.match(r'\s*(0x[0-9a-f]+) "([^"]*)": \(.*\)\s+(\d+)x(\d+)', line)
        if m and m.group(2) == title:
            return m.group(1), int(m.group(3)), int(m.group(4))
    return None


def pixels(dump):
    """The pixels of an xwd dump (ZPixmap, 24 or 32 bits) as (width, height, rows of RGB)."""
    header = struct.unpack(">25I", dump[:100])
    size, width, height = header[0], header[4], header[5]
    bpp, bpl, ncolors = header[11], header[12], header[19]
    if bpp != 32:
        raise SystemExit("unexpected xwd depth %d" % bpp)
    data = dump[size + ncolors * 12:]
    order = header[7]  # 0 LSB first
    rows = []
    for y in range(height):
        row = data[y * bpl:y * bpl + width * 4]
        fmt = ("<" if order == 0 else ">") + "%dI" % width
        rows.append([((v >> 16) & 255, (v >> 8) & 255, v & 255) for v in struct.unpack(fmt, row)])
    return width, height, rows


def headless(cardshot, project):
    """The headless rendering of the project's front window as (width, height, rows of RGB)."""
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "card.ppm")
        subprocess.run([cardshot, project, out], check=True, stdin=subprocess.DEVNULL)
        with open(out, "rb") as f:
            data = f.read()
    m = re.match(rb"P6\n(\d+) (\d+)\n255\n", data)
    if not m:
        raise SystemExit("tvcardshot wrote no PPM")
    width, height = int(m.group(1)), int(m.group(2))
    body = data[m.end():]
    rows = [[tuple(body[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)] for y in range(height)]
    return width, height, rows


def main():
    player, cardshot, project, title = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
    width, height = int(sys.argv[5]), int(sys.argv[6])
    for tool in ("xvfb-run", "xwd", "xwininfo"):
        if not shutil.which(tool):
            skip(tool + " is not installed")
    if "TV_IN_XVFB" not in os.environ:
        env = dict(os.environ, TV_IN_XVFB="1")
        cmd = ["xvfb-run", "-a", "-s", "-screen 0 1024x768x24", sys.executable] + sys.argv
        sys.exit(subprocess.run(cmd, env=env).returncode)
    env = dict(os.environ)
    # The headless rendering first: the player holds the project open while it runs.
    hw, hh, want = headless(cardshot, project)
    if (hw, hh) != (width, height):
        raise SystemExit("the headless window is %dx%d" % (hw, hh))
    proc = subprocess.Popen([player, project], env=env, stdin=subprocess.DEVNULL)
    try:
        found = None
        for _ in range(300):  # the first run may build the font cache
            found = findwindow(title, env)
            if found:
                break
            time.sleep(0.1)
        if not found:
            raise SystemExit("no window titled %r appeared" % title)
        wid, w, h = found
        if (w, h) != (width, height):
            raise SystemExit("window %s is %dx%d, expected %dx%d" % (wid, w, h, width, height))
        time.sleep(0.5)  # the first frame
        dump = subprocess.run(["xwd", "-id", wid, "-silent"], env=env, capture_output=True, check=True).stdout
        sw, sh, rows = pixels(dump)
        if (sw, sh) != (width, height):
            raise SystemExit("screenshot is %dx%d" % (sw, sh))
        wrong = [(x, y, p, want[y][x]) for y, row in enumerate(rows) for x, p in enumerate(row) if p != want[y][x]]
        if wrong:
            raise SystemExit("%d pixels differ from the headless card, first %r" % (len(wrong), wrong[0]))
        if proc.poll() is not None:
            raise SystemExit("the player ended with %d" % proc.returncode)
        print("window %s %r %dx%d matches the headless card" % (wid, title, w, h))
    finally:
        proc.terminate()
        proc.wait(timeout=10)


if __name__ == "__main__":
    main()
