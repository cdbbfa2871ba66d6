#!/usr/bin/env python3
"""Keys typed into a card window while the message box shows: under Xvfb, the player started on the
example project shows the box with a value in it; keys typed with xdotool into the card's window (no
field open) go to the box's line, the first of them replacing the untouched value, and Return in the
box enters that line, whose result the player answers.

    boxtyping.py PLAYER PROJECT TITLE

Exits 77 (skipped) with a message when Xvfb or xdotool is missing or the X server does not start.
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import Session, fail, openedwindow, playertest, screenshot, settled, steadyshot  # noqa: E402


def main():
    player, project, title = playertest(("xdotool",))
    s = Session(player, project)
    env = s.env

    def xdotool(*args):
        subprocess.run(["xdotool"] + list(args), env=env, check=True)

    with s:
        card = openedwindow(title, env)
        if s.reply("put 1 + 1", 30) != "2":
            s.problems.append("the message box did not answer")
        s.typed('put "7"')
        s.answer(30)
        box = openedwindow("Message", env, "no message box window appeared")
        one = inkwidth(steadyshot(box, env, "the put"))
        if not one:
            fail("the box shows no value after a put")
        # Typed into the card's window, the keys go to the box (three characters in place of the one, the
        # selected value drawn in the selection's colours);
        # Return in the box enters its line.
        xdotool("windowfocus", "--sync", card, "type", "--delay", "60", "2+3")
        if not settled(lambda: screenshot(box, env), lambda shot: inkwidth(shot) > 1.5 * one):
            s.problems.append("keys typed into the card window did not reach the message box's line")
        xdotool("windowfocus", "--sync", box, "key", "Return")
        got = s.answer(30)
        if got != "5":
            s.problems.append("keys 2+3 typed into the card window and Return in the box entered %r, not 5" % got)
    return s.verdict("keys typed into the card window went to the shown message box")


def inkwidth(shot):
    """How wide what is drawn on the box's line is (its first 20 rows, the colours that are not the
    line's own at its right end), 0 when nothing is."""
    width, _, rows = shot
    back = rows[10][width - 8]
    columns = [x for row in rows[:20] for x, p in enumerate(row[:width - 16])
               if sum(abs(a - b) for a, b in zip(p, back)) > 120]
    return max(columns) - min(columns) + 1 if columns else 0


if __name__ == "__main__":
    sys.exit(main())
