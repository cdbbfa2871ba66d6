#!/usr/bin/env python3
"""The preferences dialog and the replace background dialog as a person uses them in Pellamy: under
Xvfb with openbox, Pellamy opens Deck; Control-comma opens the preferences, where the card height
typed (its field is selected when the dialog opens), a click on "Compact a project when it is closed"
and, in its Text Defaults dialog, a click on the card text size's pop-up (12 becomes 14, confirmed with
Return) are kept with Return in the editor's preferences file. In the card browser the first card is selected
and the Cards menu's Replace Background moves it onto Fancy (its row clicked, then Return); Control-S
saves. Pellamy is started again: its preferences dialog, confirmed with Return, writes back what it read,
the settings of the first run. The player then finds the first card on Fancy. Screenshots go to
$TV_SHOTS (when set) as pellamyreplace-*.ppm.

    pellamyreplace.py PELLAMY PLAYER PROJECTBUILD

Exits 77 (skipped) when the X server does not start or openbox or xdotool is missing.
"""
import os
import plistlib
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import (editortest, fail, geometry, homeenv, openedwindow, pressdialog, projectfrom,  # noqa: E402
                        readback, rewritten, shootscreen, starteditor, stop, waitfor, windowmanager, xdo)
from pellamyfile import DECK, keys  # noqa: E402

DECKLINES = [
    ("put the number of cards of window 1", "3"),
    ('put the short name of card 1 of window 1', "one"),
    ("go to card 1 of window 1", None),
    ("put the short name of this background", "Fancy"),
    ("put the number of backgrounds of window 1", "2"),
]
# Places in the dialogs and the browser's bar, from their windows' top left corners.
COMPACT_CHECK = (25, 48)  # the preferences' "Compact a project when it is closed"
FANCY_ROW = (40, 40)  # the replace dialog's second row
# In the dialogs' own coordinates: the preferences' Text Defaults button and that dialog's card size.
TEXT_DEFAULTS = (110, 174)
CARD_SIZE_POPUP = (295, 68)
CARDS_TITLE = (242, -8)  # the card browser's Cards menu; Replace Background is its first item
ITEM_STEP = 25
# What the preferences file holds after the first run, and what a dialog on the defaults would write.
KEPT = {"Card Height": 300, "AutoCompact": 1, "Card Text Size": 14}


def shoot(env, name):
    shootscreen(env, "pellamyreplace", name)


def opened(title, env, what, tries=100):
    wid = openedwindow(title, env, what, tries=tries)
    return wid


def click(env, window, offset, pause=1.0):
    x, y = geometry(window, env)[:2]
    xdo(env, "mousemove", str(x + offset[0]), str(y + offset[1]), "click", "1")
    time.sleep(pause)


def prefs(path):
    if not os.path.exists(path):
        return {}
    with open(path, "rb") as f:
        return plistlib.load(f)


def confirmed(env, prefsfile, what):
    """Confirms the preferences dialog with Return; fails where the file it writes lost a setting kept."""
    keys(env, "Return", pause=2)
    got = prefs(prefsfile)
    for key, value in KEPT.items():
        if got.get(key) != value:
            fail("%s %s = %r, not %r" % (what, key, got.get(key), value))


def start(pellamy, deck, env, home):
    return starteditor(pellamy, [deck], env, home, log="w")


def quit(env, proc):
    keys(env, "ctrl+q", pause=1)
    if not waitfor(lambda: proc.poll() is not None, 20):
        fail("Control-Q did not end Pellamy")


def main():
    pellamy, player, builder = editortest()
    with tempfile.TemporaryDirectory() as home:
        env = homeenv(home)
        deck = projectfrom(builder, home, "Deck", DECK)
        prefsfile = os.path.join(home, "config", "org.tolvane.pellamy.plist")
        manager = windowmanager(env)
        proc = start(pellamy, deck, env, home)
        try:
            opened('Project "Deck.tv"', env, "the project browser did not appear", tries=600)
            time.sleep(4)  # the splash goes and the browser is drawn
            keys(env, "ctrl+comma", pause=2)
            dialog = opened("Preferences", env, "Control-comma opened no preferences dialog")
            xdo(env, "type", "--delay", "60", "300")
            click(env, dialog, COMPACT_CHECK)
            pressdialog(env, "Preferences", TEXT_DEFAULTS, pause=2)
            opened("Text Defaults", env, "Text Defaults... opened no dialog")
            pressdialog(env, "Text Defaults", CARD_SIZE_POPUP)
            shoot(env, "textdefaults")
            keys(env, "Return", pause=2)
            opened("Preferences", env, "the preferences did not come back after the text defaults")
            shoot(env, "prefs")
            confirmed(env, prefsfile, "the preferences file has")

            keys(env, "Down")
            keys(env, "Return", pause=2)
            cards = opened('Cards of "Deck" ID = 100', env, "Return on the window's row opened no card browser")
            keys(env, "Down")
            click(env, cards, CARDS_TITLE)
            click(env, cards, (CARDS_TITLE[0] + 50, CARDS_TITLE[1] + ITEM_STEP), pause=2)
            replace = opened("Replace Background", env, "Replace Background showed no dialog")
            click(env, replace, FANCY_ROW, pause=0.7)
            shoot(env, "replace")
            keys(env, "Return", pause=2)
            opened(r'\*Cards of "Deck" ID = 100', env, "replacing the background did not mark the project")
            shoot(env, "replaced")
            made = os.stat(deck).st_mtime_ns
            keys(env, "ctrl+s", pause=1)
            rewritten(deck, made, "Control-S did not save Deck")
            quit(env, proc)

            # Another run reads the settings back: confirming its dialog writes them again unchanged.
            proc = start(pellamy, deck, env, home)
            opened('Project "Deck.tv"', env, "the second run showed no project browser", tries=600)
            time.sleep(4)
            os.remove(prefsfile)
            keys(env, "ctrl+comma", pause=2)
            opened("Preferences", env, "the second run opened no preferences dialog")
            shoot(env, "prefsagain")
            confirmed(env, prefsfile, "the second run kept")
            quit(env, proc)
        finally:
            stop(proc)
            stop(manager)
        readback(player, deck, DECKLINES, home, "Deck")


if __name__ == "__main__":
    main()
