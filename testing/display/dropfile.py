#!/usr/bin/env python3
"""A file dragged from another program onto a card window: under xvfb-run, a small GTK program
(tvdragsource) offers a temporary text file as a drag source in a window beside the player's, which
runs the file drop project. xdotool presses in the other program's window, moves the mouse over the
card window in steps and lets go. In the browse tool the field under the pointer hears "mouseDrop",
its handler keeps the file's path that dragData gives, and the file's text goes into the field (while
the file is over it, the field's drop ring shows on the screen); in the
pointer tool the card hears it and the dropped file becomes a new field holding its text.

    dropfile.py PLAYER BUILDER FOLDER SOURCE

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


def waitfor(lines, prefix, seconds=20):
    """The first line of the queue that begins with the prefix, or None."""
    end = time.time() + seconds
    while time.time() < end:
        try:
            line = lines.get(timeout=1)
        except queue.Empty:
            continue
        if line is None:
            return None
        if line.startswith(prefix):
            return line
    return None


def main():
    player, builder, folder, source = (os.path.abspath(a) for a in sys.argv[1:5])
    for tool in ("xvfb-run", "xdotool", "xwd"):
        if not shutil.which(tool):
            skip(tool + " is not installed")
    underxvfb()
    env = dict(os.environ)
    scratch = tempfile.TemporaryDirectory()
    project = os.path.join(scratch.name, "filedrops.vdz")
    subprocess.run([builder, folder, project], check=True)
    dropped = os.path.join(scratch.name, "notes.txt")
    with open(dropped, "w") as f:
        f.write("words from a file")
    proc = subprocess.Popen([player, project], env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, cwd=scratch.name)
    out, err = queue.Queue(), queue.Queue()
    for stream, lines in ((proc.stdout, out), (proc.stderr, err)):
        threading.Thread(target=reader, args=(stream, lines), daemon=True).start()
    problems = []
    others = []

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

    def dragfile(main_window, ringed=False):
        """Starts the source program, drags its file onto the middle of the card window and lets go;
        false when the source never said the drag was over. With `ringed`, the drop ring must show
        on the screen along the left edge of the field, far from the pointer, before the button goes
        up: the field's white inside is covered there."""
        other = subprocess.Popen([source, dropped, "600", "100"], env=env, stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE)
        others.append(other)
        said = queue.Queue()
        threading.Thread(target=reader, args=(other.stdout, said), daemon=True).start()
        source_window = findwindow("Drag Source", env, last=True)
        if not source_window or waitfor(said, "ready") is None:
            problems.append("the source window did not appear")
            return False
        left, top, width, height = geometry(source_window, env)
        mleft, mtop, mwidth, mheight = geometry(main_window, env)
        x0, y0 = left + width // 2, top + height // 2
        x1, y1 = mleft + mwidth // 2, mtop + mheight // 2
        xdo(env, "mousemove", x0, y0)
        time.sleep(0.3)
        xdo(env, "mousedown", 1)
        time.sleep(0.3)
        for step in range(1, 21):
            xdo(env, "mousemove", x0 + (x1 - x0) * step // 20, y0 + (y1 - y0) * step // 20)
            time.sleep(0.05)
        time.sleep(0.5)
        if ringed:
            # The field's left edge lies 20 pixels into the card; the ring fills the 3 pixels inside it.
            seen = colours(env, mleft + 21, mtop + 140, 3, 20)
            if seen is not None and b"\xff\xff\xff" in seen:
                problems.append("no drop ring on the screen along the field's edge")
        xdo(env, "mouseup", 1)
        if waitfor(said, "ended") is None:
            problems.append("the source program did not end its drag")
            return False
        other.wait(timeout=20)
        return True

    try:
        main_window = findwindow("Main", env)
        if not main_window:
            problems.append("the card window did not appear")
            raise SystemExit
        typed("set the allowDragAndDrop to true")
        typed("put empty into log")
        typed('set the allowDrop of card field "Target" to true')
        # The browse tool: the field under the pointer hears the drop and reads the path; passed on,
        # the card hears it too, and the file's text goes into the field.
        if dragfile(main_window, ringed=True):
            asked("log", "field:" + dropped + "card:" + dropped)
            asked('card field "Target" contains "words from a file"', "true")
        # The pointer tool: the card hears it, and a new field holds the file's text.
        typed("choose pointer tool")
        typed("put empty into log")
        if dragfile(main_window):
            asked("log", "card:" + dropped)
            asked("the number of card fields", "2")
            asked("card field 2", "words from a file")
    finally:
        for p in [proc] + others:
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
