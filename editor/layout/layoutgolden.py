#!/usr/bin/env python3
"""The card layout window draws the card as the player draws it: the layout shot tool (LAYOUTSHOT)
builds the project of the fixture folder, opens its first card in a layout window headless and writes
the window's pixels; the player's card shot tool (CARDSHOT) writes the player's window of the same
project. The card's rectangle of the two pictures must be the same pixels (no object is selected, so
there are no selection marks to set aside). Outside the card the layout window shows its desk, frame
and shadow, which the test checks too.

With --select every object of the card is selected: the pixels of its handles (the "mark" lines of the
layout shot) are set aside, and each handle must show, changing pixels of the player's image.

    layoutgolden.py LAYOUTSHOT CARDSHOT FOLDER [--select]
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
    select = sys.argv[4:5] == ["--select"]
    with tempfile.TemporaryDirectory() as scratch:
        # The editor's own folders (its shared project, its preferences) in the scratch folder, so that
        # comparisons running side by side do not meet there.
        home = {name: os.path.join(scratch, name.lower()) for name in ("XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME")}
        for path in home.values():
            os.makedirs(path)
        run = subprocess.run([layoutshot, folder, scratch] + (["--select"] if select else []), capture_output=True,
                             text=True, timeout=120, env=dict(os.environ, **home))
        if run.returncode != 0:
            raise SystemExit("layoutgolden: the layout shot failed: %s" % run.stderr)
        words = [line.split() for line in run.stdout.splitlines() if line.startswith("card ")][0]
        left, top, width, height = (int(w) for w in words[1:5])
        marks = [tuple(int(w) for w in line.split()[1:5]) for line in run.stdout.splitlines()
                 if line.startswith("mark ")]
        if select and not marks:
            raise SystemExit("layoutgolden: nothing was selected")
        marked = {(x - left, y - top) for (t, l, b, r) in marks for y in range(t, b) for x in range(l, r)}
        player = os.path.join(scratch, "player.ppm")
        run = subprocess.run([cardshot, os.path.join(scratch, "p.tv"), player], capture_output=True, text=True,
                             timeout=120)
        if run.returncode != 0:
            raise SystemExit("layoutgolden: the player's card shot failed: %s" % run.stderr)
        _, _, layout = readppm(os.path.join(scratch, "layout.ppm"))
        pw, ph, shown = readppm(player)
        if pw < width or ph < height:
            raise SystemExit("layoutgolden: the player's window (%dx%d) is smaller than the card" % (pw, ph))
        differ = [(x, y) for y in range(height) for x in range(width)
                  if (x, y) not in marked and layout[top + y][left + x] != shown[y][x]]
        for (t, l, b, r) in marks:
            inside = [(x, y) for y in range(t - top, b - top) for x in range(l - left, r - left)
                      if 0 <= x < width and 0 <= y < height]
            if inside and all(layout[top + y][left + x] == shown[y][x] for (x, y) in inside):
                raise SystemExit("layoutgolden: no handle at (%d, %d)" % (l - left, t - top))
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
