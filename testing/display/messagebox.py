#!/usr/bin/env python3
"""The message box window placed and selected by scripts: under xvfb-run, the player started on the
example project with a pipe for standard input shows the box centred on a point ("show message at"),
and the box keeps that place when hidden and shown again; "select after text of msg" leaves the caret
after the box's line, so keys typed into the box with xdotool go after it, and "select before text of
msg" puts them before it: the line entered with Return is the one the player answers. "display about"
shows the about box in a window of its own, and "hide about" closes it.

    messagebox.py PLAYER PROJECT TITLE

Exits 77 (skipped) with a message when xvfb-run or xdotool is missing or the X server does not start.
"""
import os
import queue
import shutil
import subprocess
import sys
import tempfile
import threading
import time

from displaykit import findwindow, reader, skip, underxvfb, startplayer  # noqa: E402
from dialogs import screenshot  # noqa: E402


def geometry(wid, env):
    """The window's (left, top, width, height) on the screen."""
    run = subprocess.run(["xdotool", "getwindowgeometry", "--shell", wid], env=env, capture_output=True,
                         text=True)
    values = dict(line.split("=", 1) for line in run.stdout.split() if "=" in line)
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def main():
    player, project, title = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3]
    for tool in ("xvfb-run", "xdotool"):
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
        end = time.time() + 30
        while time.time() < end:
            try:
                line = out.get(timeout=1)
            except queue.Empty:
                continue
            if line != "Hello from the example project":
                return line
        return None

    def centred(wid, h, v):
        for _ in range(50):
            x, y, width, height = geometry(wid, env)
            if abs(x + width // 2 - h) <= 1 and abs(y + height // 2 - v) <= 1:
                return True
            time.sleep(0.1)
        problems.append("the box is at %d,%d (%dx%d), not centred on %d,%d" % (x, y, width, height, h, v))
        return False

    def keys(wid, text):
        subprocess.run(["xdotool", "windowfocus", "--sync", wid, "type", "--delay", "50", text], env=env,
                       check=True)
        subprocess.run(["xdotool", "windowfocus", "--sync", wid, "key", "Return"], env=env, check=True)

    try:
        if not findwindow(title, env):
            raise SystemExit("no window titled %r appeared" % title)
        typed("put 1 + 1")
        if answer() != "2":
            problems.append("the message box did not answer")
        typed("show message at 300,200")
        box = findwindow("Message", env)
        if not box:
            raise SystemExit("no message box window appeared")
        centred(box, 300, 200)
        typed("hide message box")
        typed("show the message box")
        time.sleep(0.5)
        centred(box, 300, 200)
        typed('put "2"')
        answer()
        typed("select after text of msg")
        time.sleep(0.5)
        keys(box, "+3")
        got = answer()
        if got != "5":
            problems.append("after the box's line the keys made %r, not 2+3" % got)
        typed('put "7"')
        answer()
        typed("select before text of the message box")
        time.sleep(0.5)
        keys(box, "1")
        got = answer()
        if got != "17":
            problems.append("before the box's line the key made %r, not 17" % got)
        typed("display about box")
        about = findwindow("About Tolvane", env)
        if not about:
            problems.append("display about showed no about box")
        else:
            # The box shows the program's icon above its name: a picture at least 32 pixels high in
            # colour (the missing-image icon is a small grey glyph).
            time.sleep(1)
            _, _, rows = screenshot(about, env)
            back = rows[2][2]
            drawn = [y for y, row in enumerate(rows[:len(rows) // 2])
                     if any(max(p) - min(p) > 40 and sum(abs(a - b) for a, b in zip(p, back)) > 60 for p in row)]
            if not drawn or drawn[-1] - drawn[0] < 32:
                problems.append("the about box shows no icon of the program above its name")
            typed("hide the about box")
            for _ in range(50):
                if not findwindow("About Tolvane", env, tries=1):
                    break
                time.sleep(0.1)
            else:
                problems.append("hide about left the about box")
    except queue.Empty:
        problems.append("the player stopped answering")
    finally:
        proc.kill()
        proc.wait()
    for p in problems:
        print(p)
    if not problems:
        print("the message box is placed and selected as the scripts ask")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
