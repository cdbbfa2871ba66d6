#!/usr/bin/env python3
"""The script error dialog on a real display: under xvfb-run the player is started on the example
project with a pipe for standard input. A line typed into the message box window that names nothing
opens the error dialog, a window of the player's whose screenshot holds its text, and nothing goes to
standard error; Return presses its default button, Cancel, and the program goes on. A card script that
fails when the card is clicked opens the dialog again, and Escape presses its Quit button: the program
closes its window and ends with status 0. A line typed on the terminal still reports its error there.

    scripterror.py PLAYER PROJECT TITLE

Exits 77 (skipped) when xvfb-run, xdotool, xwd or xwininfo is missing.
"""
import os
import queue
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from dialogs import TOOLS, screenshot  # noqa: E402
from displaykit import WINDOW_SECONDS, findwindow, focus, skip, startplayer, underxvfb, waitfor  # noqa: E402

GREETING = "Hello from the example project"  # what the project's opening put shows


def shownwindows(pid, env):
    """The ids of the shown windows of the process."""
    return set(subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], env=env,
                              capture_output=True, text=True).stdout.split())


def newwindow(pid, before, env):
    """A shown window of the process that is not one of `before`, None when none comes."""
    def found():
        fresh = sorted(shownwindows(pid, env) - before)
        return fresh[-1] if fresh else None
    return waitfor(found, WINDOW_SECONDS)


def main():
    player, project, title = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3]
    for tool in TOOLS:
        if not shutil.which(tool):
            skip(tool + " is not installed")
    underxvfb()
    env = dict(os.environ)
    scratch = tempfile.TemporaryDirectory()
    proc, out, err = startplayer(player, project, env, scratch)
    problems = []

    def typed(line):
        proc.stdin.write(line.encode("utf-8") + b"\n")
        proc.stdin.flush()

    def answer():
        while True:
            line = out.get(timeout=60)
            if line != GREETING:
                return line

    def errors():
        lines = []
        while True:
            try:
                line = err.get_nowait()
            except queue.Empty:
                return lines
            if line is not None:
                lines.append(line)

    def dialog(before, key, what):
        """Waits for the error dialog, checks that it shows its text and presses the key in it."""
        wid = newwindow(proc.pid, before, env)
        if not wid:
            raise SystemExit("%s opened no error dialog; standard error: %r" % (what, errors()))

        def drawn():
            _, _, rows = screenshot(wid, env)
            return sum(1 for row in rows for p in row if sum(p) < 200) > 100
        if not waitfor(drawn, 30):
            problems.append("%s: the error dialog shows no text" % what)
        if not focus(wid, env):
            problems.append("%s: the error dialog did not take the focus" % what)
        subprocess.run(["xdotool", "key", "--window", wid, key], env=env)

    try:
        card = findwindow(title, env)
        if not card:
            raise SystemExit("no window titled %r appeared" % title)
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
        box = findwindow("Message", env)
        if not box:
            raise SystemExit("no message box window appeared")
        before = shownwindows(proc.pid, env)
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
        before = shownwindows(proc.pid, env)
        # Between the card's graphics and its caption, where nothing but the card is.
        subprocess.run(["xdotool", "mousemove", "--window", card, "100", "245", "click", "1"], env=env)
        dialog(before, "Escape", "the card's click")
        try:
            proc.wait(timeout=60)
        except subprocess.TimeoutExpired:
            problems.append("the program did not end after Quit")
        if proc.returncode not in (None, 0):
            problems.append("the program ended with status %d after Quit" % proc.returncode)
        got = [line for line in errors() if "Vedudaz Error" in line]
        if got:
            problems.append("a desktop error went to standard error too: %r" % got)
    except queue.Empty:
        problems.append("the player stopped answering")
    finally:
        if proc.poll() is None:
            proc.kill()
        proc.wait()
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
