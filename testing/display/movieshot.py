#!/usr/bin/env python3
"""A movie with its controller in a card window on a real display (under Xvfb, with xdotool): the
movie's frames (all green) are part of the card's pixels at the movie's rectangle, and the controller's
bar lies under it; a click on the bar's play button plays the movie (its playRate 1.00) and a second
pauses it (0.00); a click in the movie 10 pixels right and 5 down of its top left sends "movieClick" to
the card's script with 10,5 as its last parameter; a rotation turns the movie in its box and a
quadrilateral distorts it; a small oval's outline "using … and scale" shapes a movie's whole box.

    movieshot.py PLAYER PROJECTBUILDER MAKEMOVIE

Exits 77 (skipped) with a message when Xvfb or xdotool is missing or the X server does not start.
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import (Session, cardgeometry, cardgrab, colourbox, fail, openedwindow, projectfolder,  # noqa: E402
                        region, settled, underxvfb, writeppm)

GREEN = (0x00, 0xC0, 0x00)
FACE = (0xE8, 0xE8, 0xE8)  # the controller bar's face
MOVIE = (40, 40, 104, 88)  # left, top, right, bottom in the card
BAR = 16  # the controller bar's height under the movie
SHAPED = (150, 40, 214, 88)  # the box of a movie shaped by the oval graphic of the same rectangle
SCALED = (230, 40, 294, 88)  # the box of a movie shaped by a small oval's outline scaled onto it
SMALL = (300, 150, 316, 162)  # the small oval

CARD_SCRIPT = """on movieClick ref, t, where
  global clicked
  put where into clicked
end movieClick
function clickedat
  global clicked
  return clicked
end clickedat
"""


def isgreen(shot, point):
    """Whether the pixel at the point (x, y) is the movie's green."""
    return sum(abs(a - b) for a, b in zip(shot[2][point[1]][point[0]], GREEN)) < 30


def barface(shot, bar):
    """How many pixels of the box are the controller bar's face."""
    return sum(1 for row in region(shot, bar) for p in row if sum(abs(a - b) for a, b in zip(p, FACE)) < 12)


def keep(shot, what):
    """Writes the picture where TV_KEEP_SHOT names, the step's name added, for a person to look at."""
    if os.environ.get("TV_KEEP_SHOT"):
        writeppm(shot, "%s-%s.ppm" % (os.environ["TV_KEEP_SHOT"], what))


def main():
    player, builder, makemovie = (os.path.abspath(a) for a in sys.argv[1:4])
    underxvfb(("xdotool",))
    scratch = tempfile.TemporaryDirectory()
    folder = projectfolder(scratch.name, "src", {
        "project.txt": "window Movies\nbackground Back\ncard One background Back script card.txt\n"
                       "graphic oval Oval rect %d,%d,%d,%d\n" % (SHAPED[1], SHAPED[0], SHAPED[3], SHAPED[2]) +
                       "graphic oval Small rect %d,%d,%d,%d\n" % (SMALL[1], SMALL[0], SMALL[3], SMALL[2]),
        "card.txt": CARD_SCRIPT})
    movie = os.path.join(scratch.name, "green.mov")
    subprocess.run([makemovie, movie, "90", "00C000", "32", "24"], check=True)
    with Session(player, folder, builder=builder, name="Movies", scratch=scratch) as s:
        wid = openedwindow("Movies", s.env)
        s.asked("1 + 1", "2")
        s.typed('play movie "%s" with controller within "%d,%d,%d,%d"' % ((movie,) + MOVIE))
        s.typed("put it into m")
        s.typed("get movie(m, set, looping, true)")
        s.asked("movie(m, get, rect)", "%d,%d,%d,%d" % MOVIE)
        shot = settled(lambda: cardgrab(wid, s.env), lambda shot: colourbox(shot, GREEN) is not None)
        if shot is None:
            if os.environ.get("TV_KEEP_SHOT"):
                writeppm(cardgrab(wid, s.env), os.environ["TV_KEEP_SHOT"])
            fail("no green of the movie in the window")
        box = colourbox(shot, GREEN)
        if box is None or (box[2] - box[0], box[3] - box[1]) != (MOVIE[2] - MOVIE[0], MOVIE[3] - MOVIE[1]):
            fail("the movie's green is at %r in the window, not a box of the movie's size" % (box,))
        left, top, _, _ = cardgeometry(wid, s.env)
        # The play button is the bar's first 16 pixels, under the movie's left edge.
        play = (left + box[0] + 8, top + box[3] + BAR // 2)
        # The button shows the movie's state on the screen: pause while it plays, play once paused.
        button = (box[0], box[3], box[0] + BAR, box[3] + BAR)
        paused = region(shot, button)
        s.xdo("mousemove", "--sync", *play)
        s.xdo("click", 1)
        s.asked("movie(m, get, playRate)", "1.00")
        if settled(lambda: cardgrab(wid, s.env), lambda shot: region(shot, button) != paused) is None:
            fail("the play button still shows play while the movie plays")
        s.xdo("click", 1)
        s.asked("movie(m, get, playRate)", "0.00")
        if settled(lambda: cardgrab(wid, s.env), lambda shot: region(shot, button) == paused) is None:
            fail("the play button does not show play again once the movie is paused")
        s.xdo("mousemove", "--sync", left + box[0] + 10, top + box[1] + 5)
        s.xdo("click", 1)
        s.asked("clickedat()", "10,5")
        # Hide controllers takes the bar away (the card shows where it was); show brings it back.
        bar = (box[0], box[3], box[2], box[3] + BAR)
        s.typed("hide movie controllers")
        s.asked("movie(m, get, showController)", "false")
        shot = settled(lambda: cardgrab(wid, s.env), lambda shot: barface(shot, bar) == 0)
        keep(shot or cardgrab(wid, s.env), "hidden")
        if shot is None:
            fail("the bar's face is still drawn under the movie after hide movie controllers")
        s.typed("show movie controllers")
        s.asked("movie(m, get, showController)", "true")
        shot = settled(lambda: cardgrab(wid, s.env), lambda shot: barface(shot, bar) > 0)
        keep(shot or cardgrab(wid, s.env), "shown")
        if shot is None:
            fail("no bar under the movie after show movie controllers")
        # Turned a quarter, the movie stands on its end about its box's centre: green above the box's
        # middle, the card inside its box's left end. A trapezoid narrows its top row.
        middle = ((MOVIE[0] + MOVIE[2]) // 2, MOVIE[1] - 6)
        leftend = (MOVIE[0] + 4, (MOVIE[1] + MOVIE[3]) // 2)
        s.typed("get movie(m, set, rotation, 90)")
        shot = settled(lambda: cardgrab(wid, s.env), lambda shot: isgreen(shot, middle))
        keep(shot or cardgrab(wid, s.env), "turned")
        if shot is None or isgreen(shot, leftend):
            fail("the movie turned a quarter does not stand on its end in its box")
        s.typed('get movie(m, set, quad, "16,0,48,0,64,48,0,48")')
        top, topend = ((MOVIE[0] + MOVIE[2]) // 2, MOVIE[1] + 1), (MOVIE[0] + 3, MOVIE[1] + 1)
        foot = (MOVIE[0] + 6, MOVIE[3] - 5)
        shot = settled(lambda: cardgrab(wid, s.env), lambda shot: isgreen(shot, top) and not isgreen(shot, middle))
        keep(shot or cardgrab(wid, s.env), "trapezoid")
        if shot is None or isgreen(shot, topend) or not isgreen(shot, foot):
            fail("the movie distorted onto a trapezoid does not narrow at its top")
        s.typed("get movie(m, set, rotation, 0)")
        if settled(lambda: cardgrab(wid, s.env), lambda shot: isgreen(shot, topend)) is None:
            fail("the movie does not fill its box again at a rotation of 0")
        # A movie shaped by the oval graphic's outline: green in the oval, the card at the box's corners.
        s.typed('play movie "%s" with controller within "%d,%d,%d,%d" using card graphic "Oval"'
                % ((movie,) + SHAPED))
        centre = ((SHAPED[0] + SHAPED[2]) // 2, (SHAPED[1] + SHAPED[3]) // 2)
        corner = (SHAPED[0] + 1, SHAPED[1] + 1)
        shot = settled(lambda: cardgrab(wid, s.env), lambda shot: isgreen(shot, centre))
        keep(shot or cardgrab(wid, s.env), "shaped")
        if shot is None or isgreen(shot, corner):
            fail("the shaped movie is not green in its oval alone")
        # The small oval's outline scaled onto a box of its own: green near the box's left edge, the card
        # at its corner.
        s.typed('play movie "%s" with controller within "%d,%d,%d,%d" using card graphic "Small" and scale'
                % ((movie,) + SCALED))
        edge = (SCALED[0] + 4, (SCALED[1] + SCALED[3]) // 2)
        corner = (SCALED[0] + 2, SCALED[1] + 2)
        shot = settled(lambda: cardgrab(wid, s.env), lambda shot: isgreen(shot, edge))
        keep(shot or cardgrab(wid, s.env), "scaled")
        if shot is None or isgreen(shot, corner):
            fail("the small oval's outline is not scaled onto the movie's box")
    return s.verdict("the movie shows green at %r, and its controller and clicks answer" % (box,))


if __name__ == "__main__":
    sys.exit(main())
