#!/usr/bin/env python3
"""The script error dialog on a real display: under Xvfb the player is started on the example
project with a pipe for standard input. A line typed into the message box window that names nothing
opens the error dialog, a window of the player's whose screenshot holds its text, and nothing goes to
standard error; Return presses its default button, Cancel, and the program goes on. A card script that
fails when the card is clicked opens the dialog again, and Escape presses its Quit button: the program
closes its window and ends with status 0. A line typed on the terminal still reports its error there.

    scripterror.py PLAYER PROJECT TITLE

Exits 77 (skipped) when Xvfb, xdotool, xwd or xwininfo is missing.
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import (Session, atcard, fail, focus, newwindow, openedwindow, playertest, screenshot,  # noqa: E402
                        shownwindows, waitfor)
from dialogs import TOOLS  # noqa: E402


def main():
    player, project, title = playertest(TOOLS)
    s = Session(player, project)
    env, typed, answer, errors, problems = s.env, s.typed, s.answer, s.errors, s.problems

    def dialog(before, key, what):
        """Waits for the error dialog, checks that it shows its text and presses the key in it."""
        wid = newwindow(s.proc.pid, env, before)
        if not wid:
            fail("%s opened no error dialog; standard error: %r" % (what, errors()))

        def drawn():
            shot = screenshot(wid, env)
            return shot and sum(1 for row in shot[2] for p in row if sum(p) < 200) > 100
        if not waitfor(drawn, 30):
            problems.append("%s: the error dialog shows no text" % what)
        if not focus(wid, env):
            problems.append("%s: the error dialog did not take the focus" % what)
        subprocess.run(["xdotool", "key", "--window", wid, key], env=env)

    with s:
        card = openedwindow(title, env)
        # The terminal's own line reports on the terminal, where it was typed.
        typed("banana")
        typed("put 3 + 4")
        if answer() != "7":
            problems.append("the terminal's line after its error did not run")
        time.sleep(0.5)
        got = errors()
        if got != ['Vedudaz Error Number 2: Can\'t understand "banana".']:
            problems.append("the terminal's error went to standard error as %r" % got)
        # A line typed into the message box window: the dialog, and Cancel goes on.
        typed("show message box")
        box = openedwindow("Message", env, "no message box window appeared")
        before = shownwindows(s.proc.pid, env)
        subprocess.run(["xdotool", "windowfocus", "--sync", box, "type", "--delay", "50", "banana"], env=env)
        subprocess.run(["xdotool", "windowfocus", "--sync", box, "key", "Return"], env=env)
        dialog(before, "Return", "the message box's line")
        typed("put 5 + 6")
        if answer() != "11":
            problems.append("the program did not go on after Cancel")
        # A click on a card whose script fails: the dialog, and Quit ends the program.
        typed('set the script of this card to "on mouseUp" & return & "  banana" & return & "end mouseUp"')
        typed("hide message box")
        typed('put "set"')
        if answer() != "set":
            problems.append("the card's script was not set")
        before = shownwindows(s.proc.pid, env)
        # Between the card's graphics and its caption, where nothing but the card is.
        subprocess.run(["xdotool", *atcard(card, env, 100, 245), "click", "1"], env=env)
        dialog(before, "Escape", "the card's click")
        try:
            s.proc.wait(timeout=60)
        except subprocess.TimeoutExpired:
            problems.append("the program did not end after Quit")
        if s.proc.returncode not in (None, 0):
            problems.append("the program ended with status %d after Quit" % s.proc.returncode)
        got = [line for line in errors() if "Vedudaz Error" in line]
        if got:
            problems.append("a desktop error went to standard error too: %r" % got)
    return s.verdict()


if __name__ == "__main__":
    sys.exit(main())
