#!/usr/bin/env python3
"""The editing keys of an open field in a real window (under xvfb-run, with xdotool): a project's Edit
menu gives them. Before the menu is in the bar, Control-X (the command key) is no menu's key: the card
hears "menuKey x" and the field keeps its text. With the menu in the bar, Control-C copies the selected
"ab", Control-V pastes it after the insertion point, Control-Z takes the paste back, Control-X cuts and
Control-Z again puts the cut text back. What the card and the field hold is asked through the message
box on standard input.

    editkeys.py PLAYER PROJECTBUILDER FOLDER TITLE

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
    project = os.path.join(built, "EditKeys")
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
            raise SystemExit("editkeys: no window titled %r appeared" % title)
        asked("1 + 1", "2")
        typed("set the textArrows to true")
        typed("tabKey")
        asked("the short name of the selectedField", "Text")
        keys(wid, "Left", "shift+Right", "shift+Right", "ctrl+x")
        asked('card field "Log"', "menuKey x,")
        asked('card field "Text"', "abcdef")
        typed("setUp")
        asked("the selectedText", "ab")
        keys(wid, "ctrl+c", "Right", "ctrl+v")
        asked('card field "Text"', "ababcdef")
        keys(wid, "ctrl+z")
        asked('card field "Text"', "abcdef")
        keys(wid, "shift+Left", "ctrl+x")
        asked('card field "Text"', "acdef")
        keys(wid, "ctrl+z")
        asked('card field "Text"', "abcdef")
        asked('card field "Log"', "menuKey x,")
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
        print("the Edit menu's keys edit the field of window %r" % title)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
