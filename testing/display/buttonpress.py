#!/usr/bin/env python3
"""A press of a drawn button on a real X display (under xvfb-run, driven with xdotool): the button is
hilited while the mouse is held down over it, shows plain again when the mouse leaves it with the button
still down, hilited again when it comes back, and plain after the release, whose mouseUp handler writes
"up" into the field below it; a press released outside the button ends plain too and reaches the
mouseRelease handler instead, which writes "released".

    buttonpress.py PLAYER PROJECT TITLE [SHOT.ppm]

SHOT, when given, receives the window as it looks while the button is pressed. The tools are those of
windowshot.py (scripts/packages.txt); exits 77 (skipped) only when the X server does not start.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import windowshot  # noqa: E402

BUTTON = (21, 21, 159, 59)  # inside the button's frame, window coordinates
FIELD = (21, 101, 299, 139)
ON, OFF = (90, 40), (250, 80)  # on the button, on empty card space


def fail(why):
    raise SystemExit("buttonpress: " + why)


def xdo(env, *args):
    subprocess.run(["xdotool"] + [str(a) for a in args], env=env, check=True)


def region(shot, box):
    left, top, right, bottom = box
    return [row[left:right] for row in shot[2][top:bottom]]


def dark(shot, box):
    return sum(1 for row in region(shot, box) for p in row if sum(p) < 200)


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
            found = waitfor("no window titled %r appeared" % title, lambda: windowshot.findwindow(title, env), 60)
            wid = found[0]
            plain = waitfor("the window could not be dumped", lambda: windowshot.screenshot(wid, env))
            time.sleep(0.5)
            plain = windowshot.screenshot(wid, env)
            button = region(plain, BUTTON)
            field = region(plain, FIELD)
            shot = lambda: windowshot.screenshot(wid, env)  # noqa: E731

            def hilited():
                s = shot()
                return s if s and dark(s, BUTTON) > len(button) * len(button[0]) // 2 else None

            def unhilited():
                s = shot()
                return s if s and region(s, BUTTON) == button else None

            xdo(env, "mousemove", "--window", wid, *ON)
            time.sleep(0.2)
            xdo(env, "mousedown", 1)
            pressed = waitfor("the pressed button is not hilited", hilited)
            if keep:
                writeppm(pressed, keep)
            xdo(env, "mousemove", "--window", wid, *OFF)
            waitfor("the button stayed hilited with the mouse outside it", unhilited)
            xdo(env, "mousemove", "--window", wid, *ON)
            waitfor("the button was not hilited again with the mouse back on it", hilited)
            xdo(env, "mouseup", 1)
            waitfor("the button stayed hilited after the release", unhilited)
            waitfor("the mouseUp handler wrote nothing", lambda: (s := shot()) and region(s, FIELD) != field)
            upfield = region(windowshot.screenshot(wid, env), FIELD)
            # Pressed, moved off and released there: plain, and "released" instead of "up".
            xdo(env, "mousemove", "--window", wid, *ON)
            time.sleep(0.2)
            xdo(env, "mousedown", 1)
            waitfor("the second press is not hilited", hilited)
            xdo(env, "mousemove", "--window", wid, *OFF)
            time.sleep(0.2)
            xdo(env, "mouseup", 1)
            waitfor("the button stayed hilited after a release outside", unhilited)
            waitfor("the mouseRelease handler wrote nothing",
                    lambda: (s := shot()) and region(s, FIELD) not in (field, upfield))
            if proc.poll() is not None:
                fail("the player ended with %d" % proc.returncode)
            print("pressed: %d dark pixels on the button; released inside: mouseUp; outside: mouseRelease"
                  % dark(pressed, BUTTON))
        finally:
            proc.terminate()
            proc.wait(timeout=10)
    return 0


if __name__ == "__main__":
    sys.exit(inner() if "TV_IN_XVFB" in os.environ else windowshot.outer())
