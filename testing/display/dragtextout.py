#!/usr/bin/env python3
"""Text dragged out of a card window to another program: under xvfb-run, a small GTK program
(tvdroptarget) shows a window beside the player's, started on the dragging project; the first word of
the Source field is selected, and xdotool presses on it, moves the mouse over the other program's window
in steps and lets go. While it is over the other window the word's translucent picture rides under
the pointer: the screen just above and left of the pointer is no longer the window's plain background.
The other program prints the text it took: the word, and the field keeps it.

    dragtextout.py PLAYER BUILDER FOLDER TARGET

Exits 77 (skipped) with a message when xvfb-run or xdotool is missing or the X server does not start.
"""
import os
import queue
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time

from displaykit import findwindow, reader, skip, underxvfb  # noqa: E402


def xdo(env, *args):
    subprocess.run(["xdotool"] + [str(a) for a in args], env=env, check=True)


def geometry(wid, env):
    """The window's left, top, width and height on the screen."""
    run = subprocess.run(["xdotool", "getwindowgeometry", "--shell", wid], env=env, capture_output=True,
                         text=True, check=True)
    values = dict(line.split("=", 1) for line in run.stdout.split() if "=" in line)
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def colours(env, left, top, width, height):
    """The set of pixel values in the screen's rectangle (an xwd dump of the root window), or None."""
    run = subprocess.run(["xwd", "-root", "-silent"], env=env, capture_output=True)
    if run.returncode != 0:
        return None
    dump = run.stdout
    header = struct.unpack(">25I", dump[:100])
    size, pixelbits, bpl, ncolors = header[0], header[11], header[12], header[19]
    step = pixelbits // 8
    data = dump[size + ncolors * 12:]
    return {data[y * bpl + x * step:y * bpl + x * step + 3] for y in range(top, top + height)
            for x in range(left, left + width)}


def main():
    player, builder, folder, target = (os.path.abspath(a) for a in sys.argv[1:5])
    for tool in ("xvfb-run", "xdotool", "xwd"):
        if not shutil.which(tool):
            skip(tool + " is not installed")
    underxvfb()
    env = dict(os.environ)
    scratch = tempfile.TemporaryDirectory()
    project = os.path.join(scratch.name, "dragging.vdz")
    subprocess.run([builder, folder, project], check=True)
    other = subprocess.Popen([target, "620", "100"], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    took = queue.Queue()
    threading.Thread(target=reader, args=(other.stdout, took), daemon=True).start()
    proc = subprocess.Popen([player, project], env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, cwd=scratch.name)
    out, err = queue.Queue(), queue.Queue()
    for stream, lines in ((proc.stdout, out), (proc.stderr, err)):
        threading.Thread(target=reader, args=(stream, lines), daemon=True).start()
    problems = []

    def typed(line):
        proc.stdin.write(line.encode("utf-8") + b"\n")
        proc.stdin.flush()

    def asked(expression, wanted):
        typed("put " + expression)
        try:
            got = out.get(timeout=20)
        except queue.Empty:
            got = None
        if got != wanted:
            problems.append("%s: %r, not %r" % (expression, got, wanted))

    try:
        main_window = findwindow("Main", env)
        target_window = findwindow("Drop Target", env)
        if not main_window or not target_window:
            problems.append("a window did not appear: %r %r" % (main_window, target_window))
            raise SystemExit
        typed("set the allowDragAndDrop to true")
        typed('set the allowDrag of card field "Source" to true')
        typed('select char 1 to 5 of card field "Source"')
        asked("the selectedText", "hello")
        left, top, _, _ = geometry(main_window, env)
        tleft, ttop, twidth, theight = geometry(target_window, env)
        # The press on the selected word, then the mouse over the other window in steps.
        xdo(env, "mousemove", left + 30, top + 30)
        time.sleep(0.3)
        xdo(env, "mousedown", 1)
        time.sleep(0.3)
        x0, y0 = left + 30, top + 30
        x1, y1 = tleft + twidth // 2, ttop + theight // 2
        for step in range(1, 21):
            xdo(env, "mousemove", x0 + (x1 - x0) * step // 20, y0 + (y1 - y0) * step // 20)
            time.sleep(0.05)
        time.sleep(0.5)
        # The word was pressed near its end: its picture lies just above and left of the pointer.
        seen = colours(env, x1 - 5, y1 - 6, 5, 6)
        if seen is not None and len(seen) < 2:
            problems.append("no drag picture under the pointer over the other window")
        xdo(env, "mouseup", 1)
        got = None
        end = time.time() + 20
        while time.time() < end:
            try:
                line = took.get(timeout=1)
            except queue.Empty:
                continue
            if line and line.startswith("dropped:"):
                got = line[len("dropped:"):]
                break
        if got != "hello":
            problems.append("the other program took %r, not the dragged word" % got)
        asked('card field "Source"', "hello world")
    finally:
        for p in (proc, other):
            if p.poll() is None:
                p.kill()
                p.wait()
        while True:
            try:
                line = err.get_nowait()
            except queue.Empty:
                break
            if line:
                problems.append("stderr: " + line)
    for p in problems:
        print(p)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
