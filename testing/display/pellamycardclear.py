#!/usr/bin/env python3
"""Cards deleted and cut in the card browser while they are open in a layout window, in Pellamy as a
person meets them: under Xvfb with openbox, Pellamy opens Deck (three cards) and its card browser;
Return on the second card opens its layout window. Back in the card browser, BackSpace asks (Return
answers OK): the layout window closes, the card goes, and Pellamy goes on. The next card is opened the
same way and cut (Control-X): its layout window closes too, and Control-V pastes it back. Control-S
saves Deck and Control-Q quits. Pellamy then opens Broken, a copy of Deck whose first card record is
damaged inside its data (its kind word overwritten): Copy of that card shows an alert, Return closes
it, and Pellamy goes on and quits with Control-Q; Broken is the same bytes as before. The player reads
Deck's two cards. Screenshots go to $TV_SHOTS (when set) as pellamycardclear-*.ppm.

    pellamycardclear.py PELLAMY PLAYER PROJECTBUILD

Exits 77 (skipped) when the X server does not start or openbox or xdotool is missing.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import (editortest, fail, homeenv, projectfrom, rewritten, shootscreen, starteditor, stop,  # noqa: E402
                        windowmanager, xdo)
from pellamyfile import DECK, keys, titled, waitfor  # noqa: E402

CARDS = 'Cards of "Deck" ID = 100'


def shoot(env, name):
    shootscreen(env, "pellamycardclear", name)


def names(env):
    ids = subprocess.run(["xdotool", "search", "--name", "."], env=env, capture_output=True,
                         text=True).stdout.split()
    shown = (subprocess.run(["xdotool", "getwindowname", w], env=env, capture_output=True,
                            text=True).stdout.strip() for w in ids)
    return [s for s in shown if s]


def layouts(env):
    return [n for n in names(env) if n.startswith("Card ") or n.startswith("*Card ")]


def alive(proc, what):
    if proc.poll() is not None:
        fail("Pellamy ended %s (status %r)" % (what, proc.returncode))


def opened(env, proc, rows, what):
    """Selects the card `rows` down from the top in the front card browser and opens its layout window
    with Return, then brings the card browser back to the front."""
    keys(env, "Home", pause=0.3)
    for _ in range(rows):
        keys(env, "Down", pause=0.3)
    keys(env, "Return", pause=3)
    if not waitfor(lambda: layouts(env), 20):
        fail("Return on %s opened no layout window (the windows: %r)" % (what, names(env)))
    alive(proc, "opening " + what)
    browser = titled(r'\*?' + CARDS, env, "the card browser went")
    xdo(env, "windowactivate", browser)
    time.sleep(1)
    return browser


def damagefirstcard(path):
    """Overwrites the kind word of the file's first card record (kind 7) with 99: the record's directory
    entry stays whole, its data is damaged. The id table after the 1024-byte header gives each record's
    directory entry (12 bytes) before its data."""
    with open(path, "r+b") as f:
        data = f.read()
        base = int.from_bytes(data[32:36], "big")
        ids = int.from_bytes(data[20:24], "big")
        for record in range(ids):
            entry = base + 1024 + 4 * record
            offset = int.from_bytes(data[entry:entry + 4], "big")
            at = base + offset + 12
            if offset and at + 2 <= len(data) and data[at:at + 2] == b"\x00\x07":
                f.seek(at)
                f.write(b"\x00\x63")
                return
    fail("Deck has no card record")


def main():
    pellamy, player, builder = editortest()
    with tempfile.TemporaryDirectory() as home:
        env = homeenv(home)
        deck = projectfrom(builder, home, "Deck", DECK)
        # Broken: Deck with the first card's kind word (a card is kind 7) made 99.
        broken = os.path.join(home, "Broken.tv")
        shutil.copyfile(deck, broken)
        damagefirstcard(broken)
        damaged = open(broken, "rb").read()
        manager = windowmanager(env)
        proc = starteditor(pellamy, [deck], env, home, log="w")
        try:
            titled('Project "Deck.tv"', env, "the project browser did not appear", tries=600)
            time.sleep(4)  # the splash goes and the browser is drawn
            keys(env, "Down")
            keys(env, "Return", pause=2)
            titled(CARDS, env, "Return on the window's row opened no card browser")

            opened(env, proc, 2, "the second card")
            shoot(env, "open")
            keys(env, "BackSpace", pause=2)
            titled("Pellamy", env, "BackSpace asked nothing")
            shoot(env, "asked")
            keys(env, "Return", pause=3)
            alive(proc, "deleting a card open in its layout window")
            shoot(env, "deleted")
            if layouts(env):
                fail("the deleted card's layout window stayed: %r" % names(env))
            titled(r'\*' + CARDS, env, "deleting a card did not mark the project")
            shoot(env, "deleted")

            opened(env, proc, 2, "the card after the deleted one")
            keys(env, "ctrl+x", pause=3)
            alive(proc, "cutting a card open in its layout window")
            if layouts(env):
                fail("the cut card's layout window stayed: %r" % layouts(env))
            keys(env, "ctrl+v", pause=2)
            alive(proc, "pasting the cut card")
            shoot(env, "cut")
            made = os.stat(deck).st_mtime_ns
            keys(env, "ctrl+s", pause=2)
            rewritten(deck, made, "Control-S did not save Deck")
            keys(env, "ctrl+q", pause=2)
            if not waitfor(lambda: proc.poll() is not None, 20):
                fail("Control-Q did not end Pellamy")

            # The damaged card: Copy says so, and Pellamy goes on.
            proc = starteditor(pellamy, [broken], env, home, log="a")
            titled('Project "Broken.tv"', env, "the damaged project's browser did not appear", tries=600)
            time.sleep(4)
            keys(env, "Down")
            keys(env, "Return", pause=2)
            titled(CARDS, env, "Return on the damaged project's window opened no card browser")
            before = len(names(env))
            keys(env, "Down", pause=0.5)
            keys(env, "ctrl+c", pause=2)
            if not waitfor(lambda: len(names(env)) > before, 10):
                fail("copying the damaged card showed no alert (the windows: %r)" % names(env))
            shoot(env, "damaged")
            alive(proc, "copying a damaged card")
            keys(env, "Return", pause=2)
            alive(proc, "after the damaged card's alert")
            keys(env, "ctrl+q", pause=2)
            if not waitfor(lambda: proc.poll() is not None, 20):
                fail("Control-Q did not end Pellamy after the damaged card")
        finally:
            stop(proc)
            stop(manager)
        if open(broken, "rb").read() != damaged:
            fail("the damaged project was written")
        run = subprocess.run([player, "--headless", deck], input="put the number of cards of window 1\n",
                             capture_output=True, text=True, timeout=60, cwd=home)
        if run.stdout.splitlines()[:1] != ["2"]:
            fail("the player read the saved project as %r (%s)" % (run.stdout, run.stderr.strip()))


if __name__ == "__main__":
    main()
