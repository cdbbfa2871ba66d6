#!/usr/bin/env python3
"""The capture command on a real X display under a window manager (openbox): another program
(COLOURWINDOW, a plain red window) is on screen beside the player, and the player's scripts take
pictures of the screen, of a part of it and of that window (by title and program, by id, by a list
of ids, with and without its frame) into PNG, JPEG, TIFF and PICT files and into an image spot's
picture; the pixels read back (Python's imaging library, the PICT's frame by hand) show the red the
window drew.

    capture.py PLAYER COLOURWINDOW PROJECTBUILDER PROJECTFOLDER

Exits 77 (skipped) only when the X server or the window manager does not start.
"""
import os
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import Session, ending, fail, imaging, underxvfb, windowmanager  # noqa: E402

Image = imaging()

TOOLS = ("openbox", "xwininfo")
RED = (255, 0, 0)
# The window: the place asked for (the manager puts its frame there) and its size.
PLACE, WIDTH, HEIGHT = (820, 620), 160, 90  # clear of the player's window, which opens centred
TITLE = "Capture Red"


def picture(path):
    """The file's pixels as an RGB image, or a failure when there is none."""
    if not os.path.exists(path):
        fail("no file %s was written" % os.path.basename(path))
    return Image.open(path).convert("RGB")


def allred(image, box=None, tolerance=0):
    """Whether every pixel of the box (all of the image) is red, within the tolerance (JPEG)."""
    part = image.crop(box) if box else image
    return all(all(abs(c - r) <= tolerance for c, r in zip(p, RED)) for p in part.getdata())


def place(wid, env):
    """The window's content's top-left corner on the screen (xwininfo's absolute position)."""
    info = subprocess.run(["xwininfo", "-id", str(wid)], env=env, capture_output=True, text=True).stdout
    values = dict(line.strip().split(":", 1) for line in info.splitlines() if "Absolute upper-left" in line)
    return int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"])


def main():
    underxvfb(TOOLS, required=True)
    player, colourwindow, builder, folder = sys.argv[1:5]
    env = dict(os.environ)
    manager = windowmanager(env)
    window = subprocess.Popen([colourwindow, TITLE, "FF0000", str(PLACE[0]), str(PLACE[1]), str(WIDTH),
                               str(HEIGHT)], env=env, stdout=subprocess.PIPE, text=True)
    with ending(window, manager):
        wid = int(window.stdout.readline())
        with tempfile.TemporaryDirectory() as out, Session(player, folder, env, builder=builder,
                                                           name="Pictures") as s:
            # Where the window's content is on the screen, inside the manager's frame (placed by now).
            left, top = place(wid, env)

            def path(name):
                return os.path.join(out, name)

            def run(line):
                s.typed(line)
                s.check("the result", "")

            run('capture screen to png file "%s"' % path("screen.png"))
            run('capture display 1 from %d,%d to %d,%d to jpeg file "%s"'
                % (left + 10, top + 10, left + 50, top + 40, path("part.jpg")))
            run('capture window "%s" of application "tvcolourwindow" without frame to tiff file "%s"'
                % (TITLE, path("window.tiff")))
            run('capture window id %d to png file "%s"' % (wid, path("framed.png")))
            run('capture window id list %d without frame to file "%s"' % (wid, path("window.pict")))
            run('capture all windows of application "tvcolourwindow" without frame to pictData of graphic "Photo"')
            run('export picture of graphic "Photo" to png file "%s"' % path("photo.png"))
            # A window that matches nothing gives no picture and no file, and the result says so; so
            # does a file that cannot be written.
            s.typed('capture window "No such window" to png file "%s"' % path("none.png"))
            s.check("the result", "Nothing was captured: no display or window on screen matches.")
            s.typed('capture screen to png file "%s"' % path("no/such/folder/x.png"))
            s.check("the result", "The captured picture could not be written to the file.")
            # A field cannot show a picture: 112, and the line after it runs on.
            s.typed('capture screen to pictData of card field "Notes"')
            s.check("6 * 7", "42")
            refused = [e for e in s.errors() if "Number 112" in e]
            if not refused:
                s.problems.append("a capture into a field's picture data was not refused with 112")

            screen = picture(path("screen.png"))
            if screen.size != (1024, 768):
                s.problems.append("the screen is %s, not 1024x768" % (screen.size,))
            elif not allred(screen, (left, top, left + WIDTH, top + HEIGHT)):
                s.problems.append("the screen does not show the red window where it is (%d, %d): %r"
                                  % (left, top, [screen.getpixel((left + dx, top + dy))
                                                 for dx, dy in ((0, 0), (5, 5), (WIDTH - 1, HEIGHT - 1))]))
            part = picture(path("part.jpg"))
            if part.size != (40, 30) or not allred(part, tolerance=8):
                s.problems.append("the part of the screen is %s and not all red" % (part.size,))
            # The graphic keeps its picture recompressed at the default pictureCompression (JPEG at
            # quality 100), so its red is red within JPEG's rounding.
            for name, tolerance in (("window.tiff", 0), ("photo.png", 8)):
                image = picture(path(name))
                if image.size != (WIDTH, HEIGHT) or not allred(image, tolerance=tolerance):
                    s.problems.append("%s is %s and not all red" % (name, image.size))
            framed = picture(path("framed.png"))
            if framed.size[0] <= WIDTH or framed.size[1] <= HEIGHT:
                s.problems.append("the window with its frame is %s, not larger than its content" % (framed.size,))
            elif allred(framed) or not allred(framed, (framed.size[0] // 2 - 5, framed.size[1] // 2 - 5,
                                                       framed.size[0] // 2 + 5, framed.size[1] // 2 + 5)):
                s.problems.append("the framed window shows no frame around its red")
            with open(path("window.pict"), "rb") as f:
                pict = f.read()
            # The 512-byte lead, the picture's size word and its frame (top, left, bottom, right).
            if len(pict) < 522 or struct.unpack(">4h", pict[514:522]) != (0, 0, HEIGHT, WIDTH):
                s.problems.append("the PICT file's frame is not the window's size")
            if os.path.exists(path("none.png")):
                s.problems.append("a window that is not there was written")
            code = s.verdict("captured", clean=True)
    sys.exit(code)


main()
