#!/usr/bin/env python3
"""Native controls on a real X display (under xvfb-run, driven with xdotool), on the card of
projects/controls with one control of each common kind: while the mouse is held on the check box its
live control is up and its toolkit widget shows inside the spot's rect (and nowhere else); clicks on
the push button, the check box and a radio button send each spot its mouseDown and mouseUp, which the
card's script logs with the spot's hilite, and leave the check box and the radio button hilited.

    controls.py PLAYER PROJECT TITLE [SHOT.ppm]

SHOT, when given, receives the window while the check box is pressed. The tools are those of
windowshot.py (scripts/packages.txt); exits 77 (skipped) only when the X server does not start.
"""
import os
import queue
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import displaykit  # noqa: E402
import windowshot  # noqa: E402

# The spots' rects of projects/controls (left, top, right, bottom in the window) and a point in each.
CHECK = (140, 20, 260, 44)
PUSH_AT, CHECK_AT, RADIO_AT, AWAY = (70, 32), (200, 32), (70, 72), (280, 280)
EXPECTED_LOG = ("Push:mouseDown:false;Push:mouseUp :false;Check:mouseDown:false;Check:mouseUp :true;"
                "RadioA:mouseDown:false;RadioA:mouseUp :true;")


def fail(why):
    raise SystemExit("controls: " + why)


def xdo(env, *args):
    subprocess.run(["xdotool"] + [str(a) for a in args], env=env, check=True)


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


def changed(before, after):
    """The box (left, top, right, bottom) around the pixels that differ, or None."""
    points = [(x, y) for y, (r1, r2) in enumerate(zip(before[2], after[2])) for x, (p, q) in
              enumerate(zip(r1, r2)) if p != q]
    if not points:
        return None
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return min(xs), min(ys), max(xs) + 1, max(ys) + 1


def inner():
    open(os.environ["TV_IN_XVFB"], "w").close()
    player, project, title = sys.argv[1], sys.argv[2], sys.argv[3]
    keep = sys.argv[4] if len(sys.argv) > 4 else None
    env = dict(os.environ)
    scratch = tempfile.TemporaryDirectory()
    proc, out, err = displaykit.startplayer(player, project, env, scratch)

    def send(line):
        proc.stdin.write(line.encode("utf-8") + b"\n")
        proc.stdin.flush()

    def typed(line):
        send(line)
        try:
            return out.get(timeout=10)
        except queue.Empty:
            fail("no answer to %r" % line)

    try:
        wid = displaykit.findwindow(title, env)
        if not wid:
            fail("no window titled %r appeared" % title)
        waitfor("the window could not be dumped", lambda: windowshot.screenshot(wid, env))
        time.sleep(0.5)
        plain = windowshot.screenshot(wid, env)
        # Held on the check box: its widget shows over the card, inside the spot's rect.
        xdo(env, "mousemove", "--window", wid, *CHECK_AT)
        time.sleep(0.2)
        xdo(env, "mousedown", 1)
        pressed = waitfor("no widget showed on the pressed check box",
                          lambda: (s := windowshot.screenshot(wid, env)) and changed(plain, s) and s)
        box = changed(plain, pressed)
        if not (CHECK[0] <= box[0] and CHECK[1] <= box[1] and box[2] <= CHECK[2] and box[3] <= CHECK[3]):
            fail("the pressed check box changed pixels at %r, outside its rect %r" % (box, CHECK))
        if keep:
            writeppm(pressed, keep)
        # Released away from it: the press was no click.
        xdo(env, "mousemove", "--window", wid, *AWAY)
        time.sleep(0.2)
        xdo(env, "mouseup", 1)
        time.sleep(0.5)
        send("put empty into log")
        for at in (PUSH_AT, CHECK_AT, RADIO_AT):
            xdo(env, "mousemove", "--window", wid, *at)
            time.sleep(0.2)
            xdo(env, "click", 1)
            time.sleep(0.5)
        log = typed("put log")
        if log != EXPECTED_LOG:
            fail("the clicks logged %r, not %r" % (log, EXPECTED_LOG))
        hilites = typed('put the hilite of button "Check" && the hilite of button "RadioA"')
        if hilites != "true true":
            fail("the check box and the radio button are %r after their clicks" % hilites)
        if proc.poll() is not None:
            fail("the player ended with %d" % proc.returncode)
        print("check box widget shown at %r; clicks logged %s" % (box, log))
    finally:
        proc.terminate()
        proc.wait(timeout=10)
    return 0


if __name__ == "__main__":
    sys.exit(inner() if "TV_IN_XVFB" in os.environ else windowshot.outer())
