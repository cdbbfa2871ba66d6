#!/usr/bin/env python3
"""Compares the card's PNG image with a page rendered to a binary PPM at a whole number of pixels a card
pixel: each card pixel against the middle pixel of its square on the page, the card's top-left at the
page image's. Prints "same" or how many pixels differ and the first of them.

    samepixels.py CARD.png PAGE.ppm SCALE

Poppler's Splash renderer draws an image at one pixel a point bilinearly, which blends each edge with
its neighbours; at four or more pixels a point it repeats each pixel, so the page's pixels can be
compared exactly there.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from samepage import png_pixels  # noqa: E402


def ppm_pixels(data):
    """(width, height, bytes of RGB rows) of a binary 8-bit PPM (P6)."""
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    assert fields[0] == b"P6" and fields[3] == b"255", fields
    return int(fields[1]), int(fields[2]), data[at + 1:]


def main():
    with open(sys.argv[1], "rb") as f:
        cw, ch, card = png_pixels(f.read())
    with open(sys.argv[2], "rb") as f:
        pw, ph, page = ppm_pixels(f.read())
    scale = int(sys.argv[3])
    if pw < cw * scale or ph < ch * scale:
        print("page too small: %dx%d for a card of %dx%d at %d" % (pw, ph, cw, ch, scale))
        return
    bad = []
    for y in range(ch):
        row = (y * scale + scale // 2) * pw
        for x in range(cw):
            at = (row + x * scale + scale // 2) * 3
            if tuple(page[at:at + 3]) != card[y][x]:
                bad.append((x, y, card[y][x], tuple(page[at:at + 3])))
    if bad:
        print("differ: %d pixels of %d, first at %s" % (len(bad), cw * ch, bad[0]))
    else:
        print("same")


if __name__ == "__main__":
    main()
