#!/usr/bin/env python3
"""Tells whether pixels of a rendered page are tinted by a focus ring: for each pixel, on one line,
"ring" when its blue stands above its red by more than 24 (the focus colour is a blue), else its
components.

    ring.py PAGE.png X Y [X Y ...]
"""
import sys

from samepage import png_pixels


def main():
    with open(sys.argv[1], "rb") as f:
        _, _, rows = png_pixels(f.read())
    words = []
    for x, y in zip(sys.argv[2::2], sys.argv[3::2]):
        r, g, b = rows[int(y)][int(x)]
        words.append("ring" if b - r > 24 else "%d %d %d" % (r, g, b))
    print(", ".join(words))


if __name__ == "__main__":
    main()
