#!/usr/bin/env python3
"""Compares a PDF page rendered to PNG with the card's PNG image: the same size, and the same pixels but
for the edges that antialiasing draws otherwise. Prints "same" or what differs.

    samepage.py CARD.png PAGE.png [DIFF.png]

A pixel differs when one of its components differs by more than 64; the page is the same when at most
2% of its pixels differ and the mean difference of all components is under 4. With DIFF.png the
differing pixels are written there in red over the card in grey, for a person to look at.
"""
import struct
import sys
import zlib


def png_pixels(data):
    """(width, height, rows of (r, g, b)) of a non-interlaced 8-bit RGB or RGBA PNG."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "no PNG signature"
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    assert depth == 8 and colour in (2, 6) and interlace == 0, header
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in rows)
    chunk = lambda kind, body: (struct.pack(">I", len(body)) + kind + body +
                                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def main():
    with open(sys.argv[1], "rb") as f:
        cw, ch, card = png_pixels(f.read())
    with open(sys.argv[2], "rb") as f:
        pw, ph, page = png_pixels(f.read())
    if (cw, ch) != (pw, ph):
        print("sizes differ: card %dx%d, page %dx%d" % (cw, ch, pw, ph))
        return
    differing, total, diff = 0, 0, []
    for y in range(ch):
        row = []
        for x in range(cw):
            a, b = card[y][x], page[y][x]
            d = max(abs(p - q) for p, q in zip(a, b))
            total += sum(abs(p - q) for p, q in zip(a, b))
            differing += d > 64
            grey = sum(a) // 3 // 2 + 100
            row.append((255, 0, 0) if d > 64 else (grey, grey, grey))
        diff.append(row)
    mean = total / (cw * ch * 3)
    if len(sys.argv) > 3:
        write_png(sys.argv[3], cw, ch, diff)
    if differing <= cw * ch * 0.02 and mean < 4:
        print("same")
    else:
        print("differ: %d pixels of %d, mean %.2f" % (differing, cw * ch, mean))


if __name__ == "__main__":
    main()
