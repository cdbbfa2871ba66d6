#!/usr/bin/env python3
"""A button dragged with the pointer tool on a real X display (under xvfb-run, driven with xdotool): the
press selects it, the drag moves it by the pointer's travel, and at the release its frame is drawn at
the new place and no longer at the old one.

    selectdrag.py PLAYER PROJECT TITLE [SHOT.ppm]

SHOT, when given, receives the window after the drag. The tools are those of windowshot.py
(scripts/packages.txt); exits 77 (skipped) only when the X server does not start.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import windowshot  # noqa: E402

OLDTOP = (30, 20, 150, 21)  # the button's top edge before the drag, window coordinates
NEWTOP = (130, 100, 250, 101)  # the same edge after a drag of 100 right and 80 down
DOWN, UP = (90, 40), (190, 120)


def fail(why):
    raise SystemExit("selectdrag: " + why)


def xdo(env, *args):
    subprocess.run(["xdotool"] + [str(a) for a in args], env=env, check=True)


def dark(shot, box):
    left, top, right, bottom = box
    return sum(1 for row in shot[2][top:bottom] for p in row[left:right] if sum(p) < 200)


def waitfor(what, test, seconds=5):
    for _ in range(int(seconds * 10)):
        value = test()
        if value:
            return value
        time.sleep(0.1)
    fail(what)


def writeppm(shot, path):
    width, height, rows = shot
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (width, height))
        f.write(bytes(c for row in rows for p in row for c in p))


def inner():
    open(os.environ["TV_IN_XVFB"], "w").close()
    player, project, title = sys.argv[1], sys.argv[2], sys.argv[3]
    keep = sys.argv[4] if len(sys.argv) > 4 else None
    env = dict(os.environ)
    with tempfile.TemporaryDirectory() as scratch:
        copy = os.path.join(scratch, "shown")
        shutil.copyfile(project, copy)
        proc = subprocess.Popen([player, copy], env=env, stdin=subprocess.DEVNULL)
        try:
            found = waitfor("no window titled %r appeared" % title, lambda: windowshot.findwindow(title, env), 30)
            wid = found[0]
            waitfor("the window could not be dumped", lambda: windowshot.screenshot(wid, env))
            time.sleep(0.5)
            before = windowshot.screenshot(wid, env)
            if dark(before, OLDTOP) < 100 or dark(before, NEWTOP) > 0:
                fail("the button is not where the project puts it")
            xdo(env, "mousemove", "--window", wid, *DOWN)
            time.sleep(0.2)
            xdo(env, "mousedown", 1)
            time.sleep(0.2)
            for step in range(1, 6):
                xdo(env, "mousemove", "--window", wid, DOWN[0] + 20 * step, DOWN[1] + 16 * step)
                time.sleep(0.05)
            xdo(env, "mouseup", 1)
            after = waitfor("the button was not moved",
                            lambda: (s := windowshot.screenshot(wid, env)) and dark(s, NEWTOP) >= 100
                            and dark(s, OLDTOP) == 0 and s)
            if keep:
                writeppm(after, keep)
            if proc.poll() is not None:
                fail("the player ended with %d" % proc.returncode)
            print("dragged: the button's top edge moved from y 20 to y 100")
        finally:
            proc.terminate()
            proc.wait(timeout=10)
    return 0


if __name__ == "__main__":
    sys.exit(inner() if "TV_IN_XVFB" in os.environ else windowshot.outer())
