#!/usr/bin/env python3
"""The File menu as a person uses it in Pellamy: under Xvfb with openbox, Pellamy opens Deck, whose
project browser shows no modified mark, nor after a card was only looked at in its layout window. A card
copied and pasted in the card browser marks every window of the project ("*" before the title). Save As
(Control-Alt-S) writes Copy.tv45, whose browser takes the new title without the mark. Another paste
marks it again and Revert (from the File menu) goes back to the saved file, unmarked. The pasted card
cleared (its alert answered with Return) and saved, Compact (Control-K) makes the file smaller. Print
(Control-P) prints the card list to a PDF file through the print dialog, and pdftotext finds its rows.
New Project (from the File menu: Control-N in a card browser is New Card) and Save (Control-S) make
Fresh.tv45; Close Project (Control-Alt-W) closes it and Open Recent, in the File menu, opens it again;
closed once more, the File menu's Open opens it from the file chooser (its path typed); the desktop's
list of recent files names both saved projects. Control-Q quits and the work file goes. The player then opens the compacted copy and finds its
three cards. Screenshots go to $TV_SHOTS (when set) as pellamyfile-*.ppm.

    pellamyfile.py PELLAMY PLAYER PROJECTBUILD

Exits 77 (skipped) when the X server does not start or openbox, xdotool or pdftotext is missing.
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import (editortest, ending, fail, findwindow, geometry, homeenv, projectfrom, readback,  # noqa: E402
                        rewritten, shootscreen, starteditor, waitfor, windowmanager, xdo)

DECK = """# A window of three cards on two backgrounds.
window "Deck" rect 40,40,340,440
background "Plain"
background "Fancy"
card "one" background "Plain"
card "two" background "Plain"
card "three" background "Fancy"
"""
# What the player answers about the compacted copy, line by line.
COPYLINES = [
    ("put the number of cards of window 1", "3"),
    ("put the short name of card 1 of window 1", "one"),
    ("put the short name of card 2 of window 1", "two"),
    ("put the short name of card 3 of window 1", "three"),
]
# The File menu of a window's bar, from the window's top left corner: its title, then each item 25
# pixels below the one before, Open Recent's submenu to the right of the menu.
FILE_TITLE = (87, -8)
ITEM_STEP = 25
NEW_PROJECT, OPEN, OPEN_RECENT, REVERT = 1, 2, 3, 10
SUBMENU_LEFT = 410


def shoot(env, name):
    shootscreen(env, "pellamyfile", name)


def keys(env, *names, pause=1.0):
    xdo(env, "key", *names)
    time.sleep(pause)


def typed(env, text, pause=0.5):
    xdo(env, "type", "--delay", "60", text)
    time.sleep(pause)


def titled(title, env, what, tries=100):
    """The window of exactly that title; the test fails with `what` when none comes."""
    wid = findwindow(title, env, tries=tries)
    if not wid:
        names = subprocess.run(["xdotool", "search", "--name", "."], env=env, capture_output=True,
                               text=True).stdout.split()
        shown = [subprocess.run(["xdotool", "getwindowname", w], env=env, capture_output=True,
                                text=True).stdout.strip() for w in names]
        fail("%s (no window titled %r; the windows: %r)" % (what, title, [s for s in shown if s]))
    return wid


def filemenu(env, window, item, submenu=None):
    """Chooses the File menu's item in the window's bar (or the submenu's first item from it)."""
    x, y = geometry(window, env)[:2]
    xdo(env, "windowactivate", window)
    time.sleep(0.5)
    xdo(env, "mousemove", str(x + FILE_TITLE[0]), str(y + FILE_TITLE[1]), "click", "1")
    time.sleep(1)
    itemx, itemy = x + FILE_TITLE[0] + 50, y + FILE_TITLE[1] + ITEM_STEP * item
    xdo(env, "mousemove", str(itemx), str(itemy))
    time.sleep(1)
    if submenu is None:
        xdo(env, "click", "1")
    else:
        xdo(env, "mousemove", str(x + SUBMENU_LEFT), str(itemy + ITEM_STEP * submenu))
        time.sleep(0.8)
        xdo(env, "click", "1")
    time.sleep(2)


def pasted(env, cards, what):
    """Copies the selected card and pastes it after itself: the project is marked."""
    keys(env, "ctrl+c", pause=0.5)
    keys(env, "ctrl+v", pause=2)
    titled(r'\*' + cards, env, "pasting a card did not mark %s modified" % what)


def main():
    pellamy, player, builder = editortest(("xdotool", "openbox", "pdftotext"))
    with tempfile.TemporaryDirectory() as home:
        env = homeenv(home)
        deck = projectfrom(builder, home, "Deck", DECK)
        copy, fresh = os.path.join(home, "Copy.tv45"), os.path.join(home, "Fresh.tv45")
        workfile = os.path.join(home, "cache", "pellamy", "Pellamy Work File")
        manager = windowmanager(env)
        proc = starteditor(pellamy, [deck], env, home, log="w")
        with ending(proc, manager):
            browser = titled('Project "Deck.tv"', env, "the project browser did not appear unmarked", tries=600)
            time.sleep(4)  # the splash goes and the browser is drawn
            if findwindow(r'\*Project "Deck.tv"', env, tries=1):
                fail("a project just opened shows the modified mark")
            if not os.path.exists(workfile):
                fail("no work file at %s" % workfile)
            keys(env, "Down")
            keys(env, "Return", pause=2)
            cards = 'Cards of "Deck" ID = 100'
            titled(cards, env, "Return on the window's row opened no unmarked card browser")
            # A card only looked at in its layout window changes nothing.
            keys(env, "Down")
            keys(env, "Return", pause=3)
            titled('Card "one" ID = 1000', env, "Return on the first card opened no layout window")
            keys(env, "ctrl+w", pause=2)
            titled(cards, env, "closing an unchanged card's layout window marked its project")
            shoot(env, "opened")
            pasted(env, cards, "Deck")
            titled(r'\*Project "Deck.tv"', env, "the paste did not mark the project browser")
            shoot(env, "marked")

            keys(env, "ctrl+alt+s", pause=2)
            titled("Save the project as:", env, "Control-Alt-S showed no save dialog")
            keys(env, "ctrl+a", pause=0.3)
            typed(env, "Copy.tv45")
            keys(env, "Return", pause=3)
            browser = titled('Project "Copy.tv45"', env, "Save As did not retitle the browser without its mark")
            if not os.path.exists(copy):
                fail("Save As wrote no %s" % copy)
            cards = 'Cards of "Deck" ID = 100'
            cardswindow = titled(cards, env, "the card browser kept no unmarked title after Save As")
            shoot(env, "savedas")

            xdo(env, "windowactivate", cardswindow)
            time.sleep(1)
            pasted(env, cards, "Copy")
            filemenu(env, cardswindow, REVERT)
            titled("Pellamy", env, "Revert of a changed project asked nothing")
            shoot(env, "revertalert")
            keys(env, "Return", pause=3)
            browser = titled('Project "Copy.tv45"', env, "Revert did not reopen the project unmarked")
            if findwindow(cards, env, tries=1):
                fail("the card browser stayed open through Revert")
            shoot(env, "reverted")

            # The pasted second card cleared and saved leaves a free block that Compact takes out.
            keys(env, "Down")
            keys(env, "Return", pause=2)
            cardswindow = titled(cards, env, "the reverted project's card browser did not open")
            keys(env, "Down", "Down")
            keys(env, "BackSpace", pause=2)
            shoot(env, "clearalert")
            keys(env, "Return", pause=2)
            titled(r'\*' + cards, env, "clearing a card did not mark the project")
            made = os.stat(copy).st_mtime_ns
            keys(env, "ctrl+s", pause=1)
            rewritten(copy, made, "Control-S did not save the copy")
            titled(cards, env, "Save left the modified mark")
            before = os.path.getsize(copy)
            keys(env, "ctrl+k", pause=3)
            after = os.path.getsize(copy)
            if not after < before:
                fail("Compact left the file at %d bytes (it had %d)" % (after, before))
            titled(cards, env, "Compact marked the project")

            keys(env, "ctrl+p", pause=3)
            titled("Print", env, "Control-P showed no print dialog")
            shoot(env, "printdialog")
            pdf = os.path.join(home, "output.pdf")
            keys(env, "alt+p", pause=1)
            if not waitfor(lambda: os.path.exists(pdf) and os.path.getsize(pdf) > 0, 30):
                fail("printing wrote no %s" % pdf)
            time.sleep(1)
            text = subprocess.run(["pdftotext", pdf, "-"], capture_output=True, text=True).stdout
            for row in ("one", "two", "three", "ID 1000", cards):
                if row not in text:
                    fail("the printed card list has no %r: %r" % (row, text))
            titled(cards, env, "printing marked the project")

            filemenu(env, browser, NEW_PROJECT)
            titled('Project "Untitled 1.tv45"', env, "New Project made no unmarked untitled project")
            keys(env, "ctrl+s", pause=2)
            titled("Save the new project as:", env, "saving the new project showed no save dialog")
            keys(env, "ctrl+a", pause=0.3)
            typed(env, "Fresh.tv45")
            keys(env, "Return", pause=3)
            titled('Project "Fresh.tv45"', env, "saving the new project did not retitle its browser")
            keys(env, "ctrl+alt+w", pause=2)
            if findwindow('Project "Fresh.tv45"', env, tries=5):
                fail("Close Project left the new project's browser open")
            filemenu(env, browser, OPEN_RECENT, submenu=0)
            titled('Project "Fresh.tv45"', env, "Open Recent did not open the closed project again")
            shoot(env, "reopened")
            # Closed once more, it opens from the File menu's Open, its path typed into the chooser.
            keys(env, "ctrl+alt+w", pause=2)
            if findwindow('Project "Fresh.tv45"', env, tries=5):
                fail("Close Project left the reopened project's browser open")
            filemenu(env, browser, OPEN)
            titled("Open a project:", env, "Open showed no file chooser", tries=50)
            shoot(env, "openchooser")
            keys(env, "ctrl+l", pause=0.5)
            typed(env, fresh)
            keys(env, "Return", pause=3)
            titled('Project "Fresh.tv45"', env, "the file chosen in Open's chooser did not open")
            recent = os.path.join(home, "data", "recently-used.xbel")
            listed = open(recent).read() if os.path.exists(recent) else ""
            for name in ("Copy.tv45", "Fresh.tv45"):
                if name not in listed:
                    fail("the desktop's recent files do not name %s" % name)
            keys(env, "ctrl+q", pause=2)
            if not waitfor(lambda: proc.poll() is not None, 20):
                fail("Control-Q did not end Pellamy")
            if os.path.exists(workfile):
                fail("the work file outlived the editor")
        readback(player, copy, COPYLINES, home, "the compacted copy")


if __name__ == "__main__":
    main()
