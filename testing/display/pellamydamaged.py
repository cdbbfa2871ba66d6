#!/usr/bin/env python3
"""A damaged project beside a changed one, in Pellamy as a person meets it: under Xvfb with openbox,
Pellamy opens Deck and a card is pasted in its card browser (the project is marked "*"). The File menu's
Open then opens Cut.tv, a copy of Deck whose header's store size lost one bit (a store 64 or more bytes short of the file): the editor says
in an alert (titled "Pellamy") that the file is damaged, names it, and goes on; Return closes the alert.
Cut.tv is the same bytes as before, Deck is still open and marked, and Control-S saves it. Control-Q
quits. The player then reads Deck's four cards, the pasted one among them. Screenshots go to $TV_SHOTS
(when set) as pellamydamaged-*.ppm.

    pellamydamaged.py PELLAMY PLAYER PROJECTBUILD

Exits 77 (skipped) when the X server does not start or openbox or xdotool is missing.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import (editortest, ending, fail, findwindow, homeenv, projectfrom, rewritten,  # noqa: E402
                        shootscreen, starteditor, windowmanager, xdo)
from pellamyfile import DECK, OPEN, filemenu, keys, pasted, titled, typed, waitfor  # noqa: E402


def shoot(env, name):
    shootscreen(env, "pellamydamaged", name)


def main():
    pellamy, player, builder = editortest()
    with tempfile.TemporaryDirectory() as home:
        env = homeenv(home)
        deck = projectfrom(builder, home, "Deck", DECK)
        # The copy's store size word (bytes 4 to 7) loses a bit: a size smaller than the file, which an
        # open must never take for records appended after a save and cut off.
        cut = os.path.join(home, "Cut.tv")
        shutil.copyfile(deck, cut)
        with open(cut, "r+b") as f:
            f.seek(4)
            size = int.from_bytes(f.read(4), "big")
            f.seek(4)
            low = (size >> 6 & -(size >> 6)) << 6  # its lowest bit of 64 bytes or more
            f.write((size & ~low).to_bytes(4, "big"))
        damaged = open(cut, "rb").read()
        manager = windowmanager(env)
        proc = starteditor(pellamy, [deck], env, home, log="w")
        with ending(proc, manager):
            browser = titled('Project "Deck.tv"', env, "the project browser did not appear", tries=600)
            time.sleep(4)  # the splash goes and the browser is drawn
            keys(env, "Down")
            keys(env, "Return", pause=2)
            cards = 'Cards of "Deck" ID = 100'
            titled(cards, env, "Return on the window's row opened no card browser")
            keys(env, "Down")
            pasted(env, cards, "Deck")
            shoot(env, "changed")

            filemenu(env, browser, OPEN)
            titled("Open a project:", env, "Open showed no file chooser", tries=50)
            keys(env, "ctrl+l", pause=0.5)
            typed(env, cut)
            keys(env, "Return", pause=3)
            titled("Pellamy", env, "opening the damaged file showed no alert")
            shoot(env, "refused")
            if proc.poll() is not None:
                fail("Pellamy ended on the damaged file (status %r)" % proc.returncode)
            keys(env, "Return", pause=2)
            if findwindow('Project "Cut.tv"', env, tries=3):
                fail("the damaged file opened")
            if open(cut, "rb").read() != damaged:
                fail("opening the damaged file wrote to it")
            cardswindow = titled(r'\*' + cards, env, "the changed project lost its mark or its window")
            xdo(env, "windowactivate", cardswindow)
            time.sleep(1)
            made = os.stat(deck).st_mtime_ns
            keys(env, "ctrl+s", pause=1)
            rewritten(deck, made, "Control-S did not save the changed project after the refusal")
            titled(cards, env, "Save left the modified mark")
            shoot(env, "saved")
            keys(env, "ctrl+q", pause=2)
            if not waitfor(lambda: proc.poll() is not None, 20):
                fail("Control-Q did not end Pellamy")
        run = subprocess.run([player, "--headless", deck], input="put the number of cards of window 1\n",
                             capture_output=True, text=True, timeout=60, cwd=home)
        if run.stdout.splitlines()[:1] != ["4"]:
            fail("the player read the saved project as %r (%s)" % (run.stdout, run.stderr.strip()))


if __name__ == "__main__":
    main()
