#!/usr/bin/env python3
"""The keys that type no character, pressed in a real window (under Xvfb, with xdotool): the arrows
send arrowKey, the function keys functionKey with their numbers (F17 too, which comes its own way, and
F10 while the window shows no menu bar), and Home, End, Page Up, Page Down, Help (pressed by its keysym:
xdotool reads the word as its own command), Insert (Help on this keyboard) and forward delete reach the
card as keyDown with their characters; in an open field with textArrows set, the arrows move the insertion
point, shift with an arrow selects, and forward delete removes what follows the insertion point. What
the card and the field hold is asked through the message box on standard input.

    keys.py PLAYER PROJECTBUILDER FOLDER TITLE

Exits 77 (skipped) with a message when Xvfb or xdotool is missing or the X server does not start.
"""
import sys

from displaykit import Session, builttest, focus, openedwindow  # noqa: E402

# The keys pressed with no field open, and what the card notes for each.
CARD_KEYS = [
    ("Left", "arrowKey left"), ("Right", "arrowKey right"), ("Up", "arrowKey up"), ("Down", "arrowKey down"),
    ("F1", "functionKey 1"), ("F5", "functionKey 5"), ("F10", "functionKey 10"), ("F12", "functionKey 12"),
    ("F15", "functionKey 15"), ("F17", "functionKey 17"), ("Home", "keyDown 1"), ("End", "keyDown 4"),
    ("Prior", "keyDown 11"), ("Next", "keyDown 12"), ("0xff6a", "keyDown 5"), ("Insert", "keyDown 5"),
    ("Delete", "keyDown 127"), ("KP_Left", "arrowKey left"),
]


def main():
    player, builder, folder, title = builttest(("xdotool",))
    with Session(player, folder, builder=builder, name="Keys") as s:
        wid = openedwindow(title, s.env)
        s.asked("1 + 1", "2")
        # The answer showed the message box, which takes the typing keys while it shows.
        s.typed("hide message box")
        if not focus(wid, s.env):
            s.problems.append("the window did not take the keyboard focus")
        s.keys(wid, *[name for name, _ in CARD_KEYS])
        s.asked('card field "Log"', "".join(heard + "," for _, heard in CARD_KEYS))
        # In the open field, its whole text selected by tabKey: the left arrow goes to its start, two
        # shifted right arrows select "ab", forward delete removes them, and after a right arrow it
        # removes the "d".
        s.typed("set the textArrows to true")
        s.typed("tabKey")
        s.asked("the short name of the selectedField", "Text")
        s.keys(wid, "Left", "shift+Right", "shift+Right")
        s.asked("the selectedText", "ab")
        s.keys(wid, "Delete", "Right", "Delete")
        s.asked('card field "Text"', "cef")
    return s.verdict("the keys without characters reach window %r" % title)


if __name__ == "__main__":
    sys.exit(main())
