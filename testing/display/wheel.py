#!/usr/bin/env python3
"""The mouse wheel over a scrolling field in a real window (under Xvfb, with xdotool): a notch is
three lines of the wheel, so the card hears "mouseWheel vertical, -3" and, as its handler passes the
message, the field scrolls 12 pixels (4 a line); with Control (the command key) held a notch scrolls 60
(20 a line), and a notch up scrolls back by 12. What the card and the field hold is asked through the
message box on standard input.

    wheel.py PLAYER PROJECTBUILDER FOLDER TITLE

FOLDER is projects/keys, whose field "Long" lies at 190,20,290,380 in the window. Exits 77 (skipped)
with a message when Xvfb or xdotool is missing or the X server does not start.
"""
import sys

from displaykit import Session, builttest, cardgeometry, openedwindow  # noqa: E402

# A point inside the long field, in the window.
FIELD_X, FIELD_Y = 200, 240


def main():
    player, builder, folder, title = builttest(("xdotool",))
    with Session(player, folder, builder=builder, name="Keys") as s:
        wid = openedwindow(title, s.env)
        s.asked("1 + 1", "2")
        left, top, _, _ = cardgeometry(wid, s.env)
        s.xdo("mousemove", "--sync", left + FIELD_X, top + FIELD_Y)
        s.xdo("click", 5)
        s.asked('the scroll of card field "Long"', "12")
        s.asked('card field "Log"', "mouseWheel vertical -3,")
        s.xdo("keydown", "ctrl", "click", 5, "keyup", "ctrl")
        s.asked('the scroll of card field "Long"', "72")
        s.xdo("click", 4)
        s.asked('the scroll of card field "Long"', "60")
        s.asked('card field "Log"', "mouseWheel vertical -3,mouseWheel vertical -3,mouseWheel vertical 3,")
    return s.verdict("a notch of the wheel scrolls a field of window %r by three lines" % title)


if __name__ == "__main__":
    sys.exit(main())
