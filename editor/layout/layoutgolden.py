#!/usr/bin/env python3
"""The card layout window draws the card as the player draws it: the layout shot tool (LAYOUTSHOT)
builds the project of the fixture folder, opens its first card in a layout window headless and writes
the window's pixels; the player's card shot tool (CARDSHOT) writes the player's window of the same
project. The card's rectangle of the two pictures must be the same pixels (no object is selected, so
there are no selection marks to set aside). Outside the card the layout window shows its desk, frame
and shadow, which the test checks too.

    layoutgolden.py LAYOUTSHOT CARDSHOT FOLDER
"""
import os
import subprocess
import sys
import tempfile


def readppm(path):
    with open(path, "rb") as f:
        data = f.read()
    parts = data.split(maxsplit=4)
    if parts[0] != b"P6":
        raise SystemExit("layoutgolden: %s is no binary PPM" % path)
    width, height = int(parts[1]), int(parts[2])
    pixels = parts[4]
    rows = [[tuple(pixels[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)]
            for y in range(height)]
    return width, height, rows


def main():
    layoutshot, cardshot, folder = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as scratch:
        run = subprocess.run([layoutshot, folder, scratch], capture_output=True, text=True, timeout=120)
        if run.returncode != 0:
            raise SystemExit("layoutgolden: the layout shot failed: %s" % run.stderr)
        words = [line.split() for line in run.stdout.splitlines() if line.startswith("card ")][0]
        left, top, width, height = (int(w) for w in words[1:5])
        player = os.path.join(scratch, "player.ppm")
        run = subprocess.run([cardshot, os.path.join(scratch, "p.tv"), player], capture_output=True, text=True,
                             timeout=120)
        if run.returncode != 0:
            raise SystemExit("layoutgolden: the player's card shot failed: %s" % run.stderr)
        _, _, layout = readppm(os.path.join(scratch, "layout.ppm"))
        pw, ph, shown = readppm(player)
        if pw < width or ph < height:
            raise SystemExit("layoutgolden: the player's window (%dx%d) is smaller than the card" % (pw, ph))
        differ = [(x, y) for y in range(height) for x in range(width) if layout[top + y][left + x] != shown[y][x]]
        if differ:
            x, y = differ[0]
            raise SystemExit("layoutgolden: %d of the card's pixels differ, the first at (%d, %d): layout %s, "
                             "player %s" % (len(differ), x, y, layout[top + y][left + x], shown[y][x]))
        inked = sum(1 for row in shown[:height] for p in row[:width] if sum(p) < 200)
        if inked < 500:
            raise SystemExit("layoutgolden: the card shows almost nothing (%d dark pixels)" % inked)
        # The desk around the card, the black frame line on its right and its shadow below.
        if layout[top + height + 2][left + width // 2] != (0, 0, 0):
            raise SystemExit("layoutgolden: no shadow below the card")
        if layout[top + height // 2][left + width] != (0, 0, 0):
            raise SystemExit("layoutgolden: no frame line right of the card")
        if layout[top + height + 9][left + 2] == (255, 255, 255):
            raise SystemExit("layoutgolden: no desk below the card")
    print("the layout window's card matches the player's (%dx%d pixels)" % (width, height))


if __name__ == "__main__":
    main()
