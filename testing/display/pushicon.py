#!/usr/bin/env python3
"""A push button's icon on a real X display (under Xvfb), on the card of projects/pushicon: the
default push button stays live on the card as its toolkit widget; a script gives it the project's
icon family 128 (a magenta square), and the widget shows the icon beside its title, every pixel of it
inside the spot's rect: on the title's right by default, on its left once the text is right-aligned.

    pushicon.py PLAYER PROJECT TITLE [SHOT.ppm]

SHOT, when given, receives the window with the icon on the right. Exits 77 (skipped) only when the X
server does not start.
"""
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import Session, fail, openedwindow, running, steadyshot, windowtest, writeppm  # noqa: E402
from windowshot import TOOLS  # noqa: E402

# The spot's rect of projects/pushicon (left, top, right, bottom in the window) and the icon's colour.
PUSH = (20, 20, 220, 64)
MAGENTA = (0xE0, 0x10, 0xC0)


def icon(shot):
    """The icon's pixels anywhere in the window (those near its colour): their count and the box
    (left, top, right, bottom) around them."""
    width, height, rows = shot
    points = [(x, y) for y in range(height) for x in range(width)
              if sum(abs(a - b) for a, b in zip(rows[y][x], MAGENTA)) < 40]
    if not points:
        return 0, None
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return len(points), (min(xs), min(ys), max(xs) + 1, max(ys) + 1)


def titleink(shot):
    """The box (left, top, right, bottom) of the title's light ink on the button's face, inside the
    spot's rect less its frame; None without any."""
    _, _, rows = shot
    points = [(x, y) for y in range(PUSH[1] + 4, PUSH[3] - 4) for x in range(PUSH[0] + 4, PUSH[2] - 4)
              if min(rows[y][x]) > 200]
    if not points:
        return None
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return (min(xs), min(ys), max(xs) + 1, max(ys) + 1)


def inside(box, rect):
    return rect[0] <= box[0] and rect[1] <= box[1] and box[2] <= rect[2] and box[3] <= rect[3]


def main():
    player, project, title, keep = windowtest(TOOLS)
    scratch = tempfile.TemporaryDirectory()
    # The project's resources (the icon) are in its sidecar file. The player starts on one copy and
    # opens a second, with the sidecar, once openResourceForks is set: its resource fork opens with it.
    folder, name = os.path.split(project)
    second = os.path.join(scratch.name, name + "2")
    shutil.copyfile(project, second)
    shutil.copyfile(os.path.join(folder, "._" + name), os.path.join(scratch.name, "._" + name + "2"))
    s = Session(player, project, scratch=scratch)
    env, proc, send, typed = s.env, s.proc, s.typed, s.reply

    with s:
        send("set the openResourceForks to true")
        send('go to card 1 of project "%s"' % os.path.basename(second))
        if typed("put the openResourceForks") != "true":
            fail("openResourceForks did not take")
        time.sleep(1)
        wid = openedwindow(title, env, last=True)
        for line in ('set the style of button "Push" to roundRect', 'set the showName of button "Push" to true',
                     'set the default of button "Push" to true'):
            send(line)
        if typed('put the style of button "Push"') != "roundRect":
            fail("the push button did not take its style")
        before, _ = icon(steadyshot(wid, env, "the button's style", card=True))
        if before:
            fail("the button shows %d icon pixels before it has an icon" % before)
        send('set the icon of button "Push" to 128')
        if typed('put the icon of button "Push"') != "128":
            fail("the push button did not take its icon")
        right = steadyshot(wid, env, "the button's icon", card=True)
        if keep:
            writeppm(right, keep)
        count, box = icon(right)
        # The icon is 32 pixels square, maybe scaled to the button: a good part of it shows.
        if count < 200:
            fail("the button shows %d icon pixels (box %r)" % (count, box))
        if not inside(box, PUSH):
            fail("the icon %r is not inside the button's rect %r" % (box, PUSH))
        words = titleink(right)
        if not words or box[0] < words[2]:
            fail("the icon %r is not on the right of the title %r" % (box, words))
        send('set the textAlign of button "Push" to right')
        if typed('put the textAlign of button "Push"') != "right":
            fail("the push button did not take its alignment")
        aligned = steadyshot(wid, env, "the button's alignment", card=True)
        count, left = icon(aligned)
        words = titleink(aligned)
        if count < 200 or not inside(left, PUSH) or not words or left[2] > words[0]:
            fail("right-aligned, the icon %r (%d pixels) is not on the left of the title %r inside %r" %
                 (left, count, words, PUSH))
        running(proc)
        print("the push button's icon showed at %r, then at %r when right-aligned" % (box, left))
    return s.verdict()


if __name__ == "__main__":
    sys.exit(main())
