#!/usr/bin/env python3
"""Exports of a field's text and of the card's image, checked in readers that are not the player's own:
the text formats decoded as UTF-8, UTF-16 and HTML (Python's parser), the card's PNG decoded here with
zlib, its BMP read here, its GIF, JPEG and TIFF decoded by Python's imaging library (PIL), which must
show the PNG's pixels (the JPEG's within its loss), and its PDF rendered by pdftocairo at
the page's scale, which must show the PNG's pixels.

    exportfiles.py PLAYER PROJECTBUILDER PROJECTFOLDER
"""
import html.parser
import os
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "pdfpage"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "display"))
from displaykit import imaging  # noqa: E402
from samepage import png_pixels  # noqa: E402
from scriptkit import Failures  # noqa: E402

Image = imaging()

LINES = [
    'set the pictureData of graphic "Photo" to display pngdata() as png',
    'put "two words" into card field "Notes"',
    'export text of card field "Notes" to utf8 file ":notes.txt"',
    'export text of card field "Notes" to utxt file ":notes.utxt"',
    'export text of card field "Notes" to text file ":notes.text"',
    'export text of card field "Notes" to rtf file ":notes.rtf"',
    'export text of card field "Notes" to rtfd file ":notes.rtfd"',
    'export text of card field "Notes" to html file ":notes.html"',
    'export text of card field "Notes" to webarchive file ":notes.webarchive"',
    'export card to png file ":card.png" with minimum quality',
    'export card to png file ":interlaced.png"',
    'export card to bmp file ":card.bmp"',
    'export card to gif file ":card.gif"',
    'export card to jpeg file ":card.jpg" with high quality',
    'export card to tiff file ":card.tiff"',
    'export card to pdf file ":card.pdf"',
    'export card to file ":card.pict"',
    'export picture of graphic "Photo" to png file ":photo.png" with minimum quality',
    'export picture of graphic "Photo" to pdf file ":photo.pdf"',
]


def bmp_pixels(data):
    assert data[:2] == b"BM"
    offset = struct.unpack("<I", data[10:14])[0]
    width, height = struct.unpack("<ii", data[18:26])
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(height):
        line = data[offset + (height - 1 - y) * stride:]
        rows.append([(line[x * 3 + 2], line[x * 3 + 1], line[x * 3]) for x in range(width)])
    return width, height, rows


class Text(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.text = ""

    def handle_data(self, data):
        self.text += data


def main():
    player, builder, project = sys.argv[1:4]
    failures = Failures()
    check = failures.check

    with tempfile.TemporaryDirectory() as scratch:
        built = os.path.join(scratch, "Pictures")
        subprocess.run([builder, project, built], check=True)
        run = subprocess.run([player, "--headless", built], input="\n".join(LINES) + "\n", capture_output=True,
                             text=True, timeout=120)
        check(run.returncode == 0 and run.stderr == "", "the player: %r %r" % (run.returncode, run.stderr))
        folder = os.path.dirname(built)

        def read(name):
            path = os.path.join(folder, name)
            if not os.path.exists(path):
                failures.append("no file " + name)
                return b""
            with open(path, "rb") as f:
                return f.read()

        check(read("notes.txt").decode("utf-8") == "two words", "UTF-8 text")
        utxt = read("notes.utxt")
        check(utxt[:2] in (b"\xff\xfe", b"\xfe\xff") and utxt.decode("utf-16") == "two words", "UTF-16 text")
        check(read("notes.text") == b"two words", "plain text")
        rtf = read("notes.rtf")
        check(rtf.startswith(b"{\\rtf") and b"two words" in rtf, "RTF")
        check(read("notes.rtfd/TXT.rtf") == rtf, "the RTFD package's TXT.rtf")
        page = Text()
        page.feed(read("notes.html").decode("utf-8"))
        check(page.text.strip() == "two words", "HTML text %r" % page.text)
        check(read("notes.webarchive").startswith(b"bplist00") and b"two words" in read("notes.webarchive"),
              "web archive")

        w, h, png = png_pixels(read("card.png"))
        check((w, h) == (300, 200), "the card's PNG size %r" % ((w, h),))
        check(read("interlaced.png")[28] == 1, "the PNG without a quality is interlaced")
        bw, bh, bmp = bmp_pixels(read("card.bmp"))
        check((bw, bh) == (w, h) and bmp == png, "the BMP holds the PNG's pixels")
        # The picture of the graphic: its 8 x 4 PNG, red left and blue right.
        pw, ph, photo = png_pixels(read("photo.png"))
        check(not os.path.exists(os.path.join(folder, "photo.pdf")), "a PDF of a picture is not made")
        check((pw, ph) == (8, 4) and photo[0][0] == (255, 0, 0) and photo[0][7] == (0, 0, 255), "the picture's PNG")
        # The card shows it at the graphic's place (20, 20).
        check(png[21][21] == (255, 0, 0) and png[21][26] == (0, 0, 255), "the card shows the picture")
        for name, kind in (("card.gif", "GIF image data"), ("card.jpg", "JPEG image data"), ("card.tiff", "TIFF image"),
                           ("card.pdf", "PDF document")):
            described = subprocess.run(["file", "-b", os.path.join(folder, name)], capture_output=True,
                                       text=True).stdout
            check(described.startswith(kind), "%s is %r" % (name, described))
        for name, loss in (("card.gif", 0), ("card.tiff", 0), ("card.jpg", 12)):
            try:
                with Image.open(os.path.join(folder, name)) as image:
                    pixels = image.convert("RGB")
                    size = pixels.size
                    decoded = [[pixels.getpixel((x, y)) for x in range(size[0])] for y in range(size[1])]
            except OSError as e:
                failures.append("PIL cannot read %s: %s" % (name, e))
                continue
            check(size == (w, h), "%s size %r" % (name, size))
            if size == (w, h):
                worst = max(abs(p - q) for a, b in zip(decoded, png) for pa, pb in zip(a, b) for p, q in zip(pa, pb))
                mean = sum(abs(p - q) for a, b in zip(decoded, png) for pa, pb in zip(a, b)
                           for p, q in zip(pa, pb)) / (w * h * 3)
                check(worst == 0 if loss == 0 else mean < loss / 4 and worst < 16 * loss,
                      "%s shows the card's pixels (worst %d, mean %.2f)" % (name, worst, mean))
        pict = read("card.pict")
        check(len(pict) > 512 and pict[:512] == bytes(512) and struct.unpack(">4h", pict[514:522]) == (0, 0, 200, 300),
              "the PICT file: 512 zero bytes, then a picture of the card's frame")
        # pdftocairo draws the page's image pixel for pixel (pdftoppm smooths the edges of an unscaled image).
        shot = os.path.join(scratch, "page")
        subprocess.run(["pdftocairo", "-r", "72", "-png", "-singlefile", os.path.join(folder, "card.pdf"), shot])
        if os.path.exists(shot + ".png"):
            with open(shot + ".png", "rb") as f:
                dw, dh, pdf = png_pixels(f.read())
            check((dw, dh) == (w, h) and pdf == png, "the PDF page shows the card's pixels")
        else:
            failures.append("pdftocairo rendered nothing")
    return failures.verdict()


if __name__ == "__main__":
    sys.exit(main())
