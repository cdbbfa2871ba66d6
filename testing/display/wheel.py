#!/usr/bin/env python3
"""The mouse wheel over a scrolling field in a real window (under xvfb-run, with xdotool): a notch is
three lines of the wheel, so the card hears "mouseWheel vertical, -3" and, as its handler passes the
message, the field scrolls 12 pixels (4 a line); with Control (the command key) held a notch scrolls 60
(20 a line), and a notch up scrolls back by 12. What the card and the field hold is asked through the
message box on standard input.

    wheel.py PLAYER PROJECTBUILDER FOLDER TITLE

FOLDER is projects/keys, whose field "Long" lies at 190,20,290,380 in the window. Exits 77 (skipped)
with a message when xvfb-run or xdotool is missing or the X server does not start.
"""
import os
import queue
import shutil
import subprocess
import sys
import tempfile
import time

from displaykit import findwindow, skip, startplayer, underxvfb  # noqa: E402

# A point inside the long field, in the window.
FIELD_X, FIELD_Y = 200, 240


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
        """Asks for the value until it is the wanted one (the wheel is taken by the main loop)."""
        end, got = time.time() + within, None
        while time.time() < end:
            typed("put " + expression)
            got = out.get(timeout=30)
            if got == wanted:
                return True
            time.sleep(0.3)
        problems.append("%s is %r, not %r" % (expression, got, wanted))
        return False

    def xdo(*args):
        subprocess.run(["xdotool"] + [str(a) for a in args], env=env, check=True)

    try:
        wid = findwindow(title, env)
        if not wid:
            raise SystemExit("wheel: no window titled %r appeared" % title)
        asked("1 + 1", "2")
        geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", wid], env=env,
                                  capture_output=True, text=True).stdout
        values = dict(line.split("=", 1) for line in geometry.split() if "=" in line)
        xdo("mousemove", "--sync", int(values["X"]) + FIELD_X, int(values["Y"]) + FIELD_Y)
        xdo("click", 5)
        asked('the scroll of card field "Long"', "12")
        asked('card field "Log"', "mouseWheel vertical -3,")
        xdo("keydown", "ctrl", "click", 5, "keyup", "ctrl")
        asked('the scroll of card field "Long"', "72")
        xdo("click", 4)
        asked('the scroll of card field "Long"', "60")
        asked('card field "Log"', "mouseWheel vertical -3,mouseWheel vertical -3,mouseWheel vertical 3,")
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
        print("a notch of the wheel scrolls a field of window %r by three lines" % title)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
