#!/usr/bin/env python3
"""An oval and a text graphic drawn on a real X display as a person draws them (under Xvfb, driven
with xdotool), and a word cut out of the text graphic: the oval tool's drag makes an oval whose outline
shows, the draw text tool's drag makes a text graphic, three typed words show in it, a double click on
the middle one selects it and the command key's X (Control) cuts it, so that its place on the card is
blank and the graphic's text lacks it. The tools are chosen, and what the spots hold is asked, through
the message box on standard input.

    textgraphicedit.py PLAYER PROJECT TITLE [SHOT.ppm]

SHOT, when given, receives the window after the cut. The tools are those of windowshot.py
(scripts/packages.txt); exits 77 (skipped) only when the X server does not start.
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import (WINDOW_SECONDS, atcard, cardshot, dark, drag, expect, fail, focus, listedwindow,  # noqa: E402
                        region, settled, waitfor, windowsession, writeppm, xdo)
from windowshot import TOOLS  # noqa: E402

# Card coordinates; the card lies in the window below its menu bar, at the offset the oval's rect shows.
OVAL_FROM, OVAL_TO = (30, 80), (150, 140)  # the oval tool's drag, in window coordinates
OVAL_TOP = (70, 79, 110, 83)  # a strip across the top of the oval's outline, in window coordinates
TEXT_FROM, TEXT_TO = (30, 40), (290, 44)  # the draw text tool's drag, at the line of the text
LINE = (31, 34, 289, 47)  # the text graphic's first line, inside its frame


def moved(box, dy):
    """A box (left, top, right, bottom) or a point in card coordinates, in window coordinates."""
    return tuple(v + dy if i % 2 else v for i, v in enumerate(box))


def inked(shot, box):
    """The columns (window x) of the box that hold a dark pixel."""
    left, top, right, bottom = box
    return [left + x for x in range(right - left)
            if any(sum(shot[2][y][left + x]) < 200 for y in range(top, bottom))]


def words(columns):
    """The runs of inked columns that gaps of 3 or more blank columns part, (first, last) each; a run
    narrower than 4 columns (the caret) is no word."""
    runs = []
    for x in columns:
        if runs and x - runs[-1][1] <= 3:
            runs[-1][1] = x
        else:
            runs.append([x, x])
    return [tuple(r) for r in runs if r[1] - r[0] >= 3]


def tinted(shot, box):
    """The pixels of the box in a colour (the selection's highlight), not black, white or grey."""
    return sum(1 for row in region(shot, box) for p in row if max(p) - min(p) > 60)


def main():
    s, title, keep = windowsession(TOOLS)
    env, proc, typed = s.env, s.proc, s.typed

    def asked(expression):
        return s.reply("put " + expression, 30)

    with s:
        found = expect("no window titled %r appeared" % title, lambda: listedwindow(title, env),
                       WINDOW_SECONDS)
        wid = found[0]
        # The first frame drawn in full, not a window still black or part drawn: two dumps alike.
        plain = settled(lambda: cardshot(wid, env))
        if not plain:
            fail("the window could not be dumped")
        # The keys go to the window from the start: a focus change later would come between the
        # selection and the cut.
        if not focus(wid, env):
            fail("the window did not take the keyboard focus")
        typed("choose draw oval tool")
        if asked("the tool") != "draw oval tool":
            fail("the oval tool was not chosen")
        drag(env, wid, OVAL_FROM, OVAL_TO, hold=0, card=True)
        time.sleep(0.3)
        # The player reads its standard input beside the X events: the drag is done once its oval
        # shows, and only then is the new graphic asked about.
        expect("the oval's outline does not show",
               lambda: (s := cardshot(wid, env)) and dark(s, OVAL_TOP) > 10, 30)
        oval = asked("the style of last card graphic && the rect of last card graphic").split()
        rect = [int(v) for v in oval[1].split(",")] if len(oval) == 2 else []
        if oval[0] != "oval" or len(rect) != 4 or rect[0] != 30 or rect[2] - rect[0] != 120 or rect[3] - rect[1] != 60:
            fail("the oval tool's drag made %r" % oval)
        dy = OVAL_FROM[1] - rect[1]  # none: the drag's points are the card's
        if dark(plain, OVAL_TOP) or dark(plain, moved(LINE, dy)):
            fail("the card was not empty where the oval and the text go")
        typed("choose draw text tool")
        if asked("the tool") != "draw text tool":
            fail("the draw text tool was not chosen")
        drag(env, wid, moved(TEXT_FROM, dy), moved(TEXT_TO, dy), hold=0, card=True)
        time.sleep(0.3)
        line = moved(LINE, dy)
        xdo(env, "type", "--delay", "50", "Hello brave world")
        # The last key is taken once the graphic holds all the words (a loaded player takes the keys
        # late); the words' places are measured after that, on a window done drawing them.
        if not waitfor(lambda: asked("the textData of card graphic 2") == "Hello brave world", 30):
            fail("the text graphic does not hold the typed words")
        shot = settled(lambda: cardshot(wid, env), lambda s: len(words(inked(s, line))) == 3)
        if not shot:
            fail("the three typed words do not show")
        first, middle, last = words(inked(shot, line))
        # A double click on the middle word selects it; Control-X is the command key's cut.
        # The selection shows in the highlight colour over the middle word and neither other, and is
        # whole once the highlight stops changing. A double click that a loaded server delivered too
        # slowly to count as one, or that came out as a selection other than the word, is made again.
        word = (middle[0], line[1], middle[1] + 1, line[3])
        others = [(w[0], line[1], w[1] + 1, line[3]) for w in (first, last)]

        def onlyword(s):
            return tinted(s, word) > 50 and not any(tinted(s, o) for o in others)

        for clicks in range(1, 4):
            xdo(env, *atcard(wid, env, (middle[0] + middle[1]) // 2, (line[1] + line[3]) // 2))
            time.sleep(0.2)
            xdo(env, "click", "--repeat", "2", "--delay", "60", 1)
            if not waitfor(lambda: (s := cardshot(wid, env)) and tinted(s, word) > 50, 3):
                continue
            if settled(lambda: cardshot(wid, env), onlyword, 10):
                break
        else:
            fail("a double click on the middle word does not select it alone")
        # The window has had the focus since the start, so the key goes to it with no focus change first.
        xdo(env, "key", "ctrl+x")
        cut = settled(lambda: cardshot(wid, env), lambda s: len(words(inked(s, line))) == 2)
        if not cut:
            fail("the middle word's place did not go blank")
        text = asked("the textData of card graphic 2")
        if text.split() != ["Hello", "world"] or "brave" in text:
            fail("after the cut the text graphic holds %r" % text)
        if keep:
            writeppm(cut, keep)
        if proc.poll() is not None:
            fail("the player ended with %d" % proc.returncode)
        print("oval drawn; text graphic typed into, its words at %s; the middle word selected by double "
              "click %d; after the cut %r at %s" % ([first, middle, last], clicks, text, words(inked(cut, line))))
    return s.verdict()


if __name__ == "__main__":
    sys.exit(main())
