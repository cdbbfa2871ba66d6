#!/usr/bin/env python3
"""The editing keys of an open field in a real window (under Xvfb, with xdotool): a project's Edit
menu gives them. Before the menu is in the bar, Control-X (the command key) is no menu's key: the card
hears "menuKey x" and the field keeps its text. With the menu in the bar, Control-C copies the selected
"ab", Control-V pastes it after the insertion point, Control-Z takes the paste back, Control-X cuts and
Control-Z again puts the cut text back. What the card and the field hold is asked through the message
box on standard input.

    editkeys.py PLAYER PROJECTBUILDER FOLDER TITLE

Exits 77 (skipped) with a message when Xvfb or xdotool is missing or the X server does not start.
"""
import sys

from displaykit import Session, builttest, openedwindow  # noqa: E402


def main():
    player, builder, folder, title = builttest(("xdotool",))
    with Session(player, folder, builder=builder, name="EditKeys") as s:
        wid = openedwindow(title, s.env)
        s.asked("1 + 1", "2")
        s.typed("set the textArrows to true")
        s.typed("tabKey")
        s.asked("the short name of the selectedField", "Text")
        s.keys(wid, "Left", "shift+Right", "shift+Right", "ctrl+x")
        s.asked('card field "Log"', "menuKey x,")
        s.asked('card field "Text"', "abcdef")
        s.typed("setUp")
        s.asked("the selectedText", "ab")
        s.keys(wid, "ctrl+c", "Right", "ctrl+v")
        s.asked('card field "Text"', "ababcdef")
        s.keys(wid, "ctrl+z")
        s.asked('card field "Text"', "abcdef")
        s.keys(wid, "shift+Left", "ctrl+x")
        s.asked('card field "Text"', "acdef")
        s.keys(wid, "ctrl+z")
        s.asked('card field "Text"', "abcdef")
        s.asked('card field "Log"', "menuKey x,")
    return s.verdict("the Edit menu's keys edit the field of window %r" % title)


if __name__ == "__main__":
    sys.exit(main())
