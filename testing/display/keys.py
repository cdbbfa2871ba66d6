#!/usr/bin/env python3
"""The keys that type no character, pressed in a real window (under xvfb-run, with xdotool): the arrows
send arrowKey, the function keys functionKey with their numbers (F17 too, which comes its own way, and
F10 while the window shows no menu bar), and Home, End, Page Up, Page Down, Help (pressed by its keysym:
xdotool reads the word as its own command), Insert (Help on this keyboard) and forward delete reach the
card as keyDown with their characters; in an open field with textArrows set, the arrows move the insertion
point, shift with an arrow selects, and forward delete removes what follows the insertion point. What
the card and the field hold is asked through the message box on standard input.

    keys.py PLAYER PROJECTBUILDER FOLDER TITLE

Exits 77 (skipped) with a message when xvfb-run or xdotool is missing or the X server does not start.
"""
import os
import queue
import shutil
import subprocess
import sys
import tempfile
import time

from displaykit import findwindow, focus, skip, startplayer, underxvfb  # noqa: E402

# The keys pressed with no field open, and what the card notes for each.
CARD_KEYS = [
    ("Left", "arrowKey left"), ("Right", "arrowKey right"), ("Up", "arrowKey up"), ("Down", "arrowKey down"),
    ("F1", "functionKey 1"), ("F5", "functionKey 5"), ("F10", "functionKey 10"), ("F12", "functionKey 12"),
    ("F15", "functionKey 15"), ("F17", "functionKey 17"), ("Home", "keyDown 1"), ("End", "keyDown 4"),
    ("Prior", "keyDown 11"), ("Next", "keyDown 12"), ("0xff6a", "keyDown 5"), ("Insert", "keyDown 5"),
    ("Delete", "keyDown 127"), ("KP_Left", "arrowKey left"),
]


def main():
    player, builder, folder, title = (os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]),
                                      os.path.abspath(sys.argv[3]), sys.argv[4])
    for tool in ("xvfb-run", "xdotool"):
        if not shutil.which(tool):
            skip(tool + " is not installed")
    underxvfb()
    env = dict(os.environ)
    scratch = tempfile.TemporaryDirectory()
    built = os.path.join(scratch.name, "built")
    os.mkdir(built)
    project = os.path.join(built, "Keys")
    subprocess.run([builder, folder, project], check=True)
    proc, out, err = startplayer(player, project, env, scratch)
    problems = []

    def typed(line):
        proc.stdin.write(line.encode("utf-8") + b"\n")
        proc.stdin.flush()

    def asked(expression, wanted, within=20):
        """Asks for the value until it is the wanted one (the keys are taken by the main loop)."""
        end, got = time.time() + within, None
        while time.time() < end:
            typed("put " + expression)
            got = out.get(timeout=30)
            if got == wanted:
                return True
            time.sleep(0.3)
        problems.append("%s is %r, not %r" % (expression, got, wanted))
        return False

    def keys(wid, *names):
        focus(wid, env)
        subprocess.run(["xdotool", "key", "--delay", "60"] + list(names), env=env, check=True)

    try:
        wid = findwindow(title, env)
        if not wid:
            raise SystemExit("keys: no window titled %r appeared" % title)
        asked("1 + 1", "2")
        if not focus(wid, env):
            problems.append("the window did not take the keyboard focus")
        keys(wid, *[name for name, _ in CARD_KEYS])
        asked('card field "Log"', "".join(heard + "," for _, heard in CARD_KEYS))
        # In the open field, its whole text selected by tabKey: the left arrow goes to its start, two
        # shifted right arrows select "ab", forward delete removes them, and after a right arrow it
        # removes the "d".
        typed("set the textArrows to true")
        typed("tabKey")
        asked("the short name of the selectedField", "Text")
        keys(wid, "Left", "shift+Right", "shift+Right")
        asked("the selectedText", "ab")
        keys(wid, "Delete", "Right", "Delete")
        asked('card field "Text"', "cef")
    except queue.Empty:
        problems.append("the player stopped answering")
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    errors = []
    while not err.empty():
        line = err.get()
        if line:
            errors.append(line)
    for p in problems:
        print(p)
    for e in errors:
        print("stderr: " + e)
    if not problems:
        print("the keys without characters reach window %r" % title)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
