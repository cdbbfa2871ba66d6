#!/usr/bin/env python3
"""A day's work in the card browser, as a person does it in Pellamy: under Xvfb with openbox,
Pellamy opens two projects, Other and then Deck, whose project browsers list their windows. In Deck (in
front) the down arrow selects its window and Return opens its card browser. There the down arrow
selects the first card, Control-C copies it, the down arrow moves to the second and Control-V pastes
the copy after it; a double click in the header makes a new card and Backspace clears it again (its alert answered with
Return); Up to the first card, Control-I opens its info dialog, where the name typed renames it;
Control-Alt-I renames its background the same way; Control-F finds the card whose name holds "thr";
Control-C copies it, and in Other's card browser Control-V pastes it after Other's one card. Each
project is saved with Control-S. The player then opens both saved projects and finds the cards in the
order, with the names and backgrounds, the browser left them. Screenshots go to $TV_SHOTS (when set) as
pellamycards-*.ppm.

    pellamycards.py PELLAMY PLAYER PROJECTBUILD

Exits 77 (skipped) when the X server does not start or openbox or xdotool is missing.
"""
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import (editortest, ending, fail, findwindow, geometry, homeenv, openedwindow,  # noqa: E402
                        projectfrom, readback, rewritten, shootscreen, starteditor, windowmanager, xdo)
from pellamyfile import DECK, keys  # noqa: E402

OTHER = """# One window of one card.
window "Other" rect 40,40,340,440
background "Solo"
card "lone" background "Solo"
"""
# What the player answers about each saved project, line by line.
DECKLINES = [
    ("put the number of cards of window 1", "4"),
    ('put the short name of card 1 of window 1 & "/" & the short name of background 1 of window 1', "first/Base"),
    ("go to card 2 of window 1", None),
    ('put the short name of this card & "/" & the short name of this background', "two/Base"),
    ("go to card 3 of window 1", None),
    ('put the short name of this card & "/" & the short name of this background', "one/Base"),
    ("go to card 4 of window 1", None),
    ('put the short name of this card & "/" & the short name of this background', "three/Fancy"),
]
OTHERLINES = [
    ("put the number of cards of window 1", "2"),
    ("go to card 2 of window 1", None),
    ('put the short name of this card & "/" & the short name of this background', "three/Fancy"),
    ("put the number of backgrounds of window 1", "2"),
]


def shoot(env, name):
    shootscreen(env, "pellamycards", name)


def typed(env, text, pause=1.0):
    xdo(env, "type", "--delay", "60", text)
    time.sleep(pause)


def saved(env, path, what):
    made = os.stat(path).st_mtime_ns
    keys(env, "ctrl+s", pause=0.5)
    rewritten(path, made, "Control-S did not save %s" % what)


def main():
    pellamy, player, builder = editortest()
    with tempfile.TemporaryDirectory() as home:
        env = homeenv(home)
        deck = projectfrom(builder, home, "Deck", DECK)
        other = projectfrom(builder, home, "Other", OTHER)
        manager = windowmanager(env)
        proc = starteditor(pellamy, [other, deck], env, home, log="w")
        with ending(proc, manager):
            front = findwindow('Project "Deck.tv"', env, tries=600)
            back = findwindow('Project "Other.tv"', env, tries=100)
            if not (front and back):
                fail("the two project browsers did not appear")
            xdo(env, "windowmove", back, "460", "330")
            time.sleep(4)  # the splash goes and both browsers are drawn
            keys(env, "Down")
            keys(env, "Return", pause=2)
            cards = openedwindow('[*]?Cards of "Deck" ID = 100', env,
                                 "Return on the window's row opened no card browser", tries=100)
            shoot(env, "opened")
            keys(env, "Down")
            keys(env, "ctrl+c")
            keys(env, "Down")
            keys(env, "ctrl+v", pause=2)
            shoot(env, "pasted")
            # A double click in the header makes a new card.
            x, y = geometry(cards, env)[:2]
            xdo(env, "mousemove", str(x + 200), str(y + 50))  # below the menu bar
            xdo(env, "click", "--repeat", "2", "--delay", "80", "1")
            time.sleep(2)
            shoot(env, "newcard")
            keys(env, "BackSpace", pause=2)
            shoot(env, "clearalert")
            keys(env, "Return", pause=2)
            shoot(env, "cleared")
            keys(env, "Up", "Up", "Up", "Up", "Up")
            keys(env, "ctrl+i", pause=2)
            shoot(env, "cardinfo")
            typed(env, "first")
            keys(env, "Return", pause=2)
            keys(env, "ctrl+alt+i", pause=2)
            shoot(env, "backinfo")
            typed(env, "Base")
            keys(env, "Return", pause=2)
            keys(env, "ctrl+f", pause=2)
            shoot(env, "find")
            typed(env, "thr")
            keys(env, "Return", pause=2)
            shoot(env, "found")
            keys(env, "ctrl+c")
            saved(env, deck, "Deck")
            # Other's browser in front: its window's cards, the copied card pasted after its own.
            # A click in its header brings Other's project browser to the front.
            x, y = geometry(back, env)[:2]
            xdo(env, "mousemove", str(x + 200), str(y + 40))
            xdo(env, "click", "1")
            time.sleep(2)
            shoot(env, "otherfront")
            keys(env, "Down")
            keys(env, "Return", pause=2)
            if not findwindow('[*]?Cards of "Other" ID = 100', env, tries=100):
                fail("Return on Other's window opened no card browser")
            keys(env, "Down")
            keys(env, "ctrl+v", pause=2)
            shoot(env, "otherpasted")
            saved(env, other, "Other")
        readback(player, deck, DECKLINES, home, "Deck.tv")
        readback(player, other, OTHERLINES, home, "Other.tv")


if __name__ == "__main__":
    main()
