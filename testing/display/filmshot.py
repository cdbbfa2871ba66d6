#!/usr/bin/env python3
"""A film and the poof on a real display (under Xvfb): a sheet of four coloured 20 by 20 frames,
opened as a film from a PNG file, is played to its third frame with keep picture, and the window shows
that frame's blue at the film's place, the rest of the card as it was; "play poof" puts the grey puff
over the screen point it names, in a window of its own shaped to it that goes once its frames are
played.

    filmshot.py PLAYER PROJECTBUILDER

Exits 77 (skipped) with a message when Xvfb or xwd is missing or the X server does not start.
"""
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import (Session, cardgeometry, cardgrab, colourbox, fail, openedwindow, pngbytes,  # noqa: E402
                        projectfolder, rootcolours, settled, underxvfb)

COLOURS = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (0, 0, 0)]
AT = (60, 40)  # where the frame is centred in the card
WHITE = bytes((0xFF, 0xFF, 0xFF))


def isgrey(pixel):
    """Whether the screen's pixel (3 bytes) is one of the poof's greys: its parts alike, neither black
    nor white."""
    return max(pixel) - min(pixel) < 8 and 0x40 <= pixel[0] <= 0xF0


def main():
    player, builder = (os.path.abspath(a) for a in sys.argv[1:3])
    underxvfb(("xwd",))
    scratch = tempfile.TemporaryDirectory()
    folder = projectfolder(scratch.name, "src",
                           {"project.txt": "window Films\nbackground Back\ncard One background Back\n"})
    sheet = os.path.join(scratch.name, "sheet.png")
    with open(sheet, "wb") as f:
        f.write(pngbytes(80, 20, lambda x, y: COLOURS[x // 20]))
    with Session(player, folder, builder=builder, name="Films", scratch=scratch) as s:
        wid = openedwindow("Films", s.env)
        s.asked("1 + 1", "2")
        s.typed('open film file "%s" using 20,20' % sheet)
        s.asked("it", "0,0,80,20")
        s.typed('play film "%s" frame 3 at %d,%d keep picture' % ((sheet,) + AT))
        want = (AT[0] - 10, AT[1] - 10, AT[0] + 10, AT[1] + 10)
        shot = settled(lambda: cardgrab(wid, s.env), lambda shot: colourbox(shot, COLOURS[2]) is not None)
        box = colourbox(shot, COLOURS[2]) if shot else None
        if box != want:
            fail("the film's third frame is at %r in the window, not %r" % (box, want))
        if colourbox(shot, COLOURS[0]) or colourbox(shot, COLOURS[1]):
            fail("frames that were not played show in the window")
        left, top, _, _ = cardgeometry(wid, s.env)
        # The poof at the card's 150,80, 60 pixels a side: its grey puffs cover the white card there on
        # the screen while it plays (never black), and the card shows again after.
        box = (left + 150 - 20, top + 80 - 20, 40, 40)
        s.typed("play poof at 150,80 using 60")
        seen = set()
        end = time.monotonic() + 5
        while time.monotonic() < end and not any(isgrey(c) for c in seen):
            seen |= (rootcolours(s.env, *box) or {WHITE}) - {WHITE}
        # The frames that were still to come, once the first grey showed.
        end = time.monotonic() + 1
        while time.monotonic() < end:
            seen |= (rootcolours(s.env, *box) or {WHITE}) - {WHITE}
        if not seen:
            s.problems.append("no puff of the poof on the screen at the point")
        elif not any(isgrey(c) for c in seen) or bytes(3) in seen:
            s.problems.append("the poof's puff is not grey on the screen: %s" % sorted(c.hex() for c in seen))
        s.asked("1 + 2", "3")
        time.sleep(1)
        if (rootcolours(s.env, *box) or set()) != {WHITE}:
            s.problems.append("the puff of the poof stays on the screen")
        s.asked("1 + 2", "3")
    return s.verdict("the film's frame shows at %r and the poof puffs over the point" % (box,))


if __name__ == "__main__":
    sys.exit(main())
