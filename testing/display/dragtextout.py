#!/usr/bin/env python3
"""Text dragged out of a card window to another program: under Xvfb, a small GTK program
(tvdroptarget) shows a window beside the player's, started on the dragging project; the first word of
the Source field is selected, and xdotool presses on it, moves the mouse over the other program's window
in steps and lets go. While it is over the other window the word's translucent picture rides under
the pointer: the screen just above and left of the pointer is no longer the window's plain background.
The other program prints the text it took: the word, and the field keeps it.

    dragtextout.py PLAYER BUILDER FOLDER TARGET

Exits 77 (skipped) with a message when Xvfb or xdotool is missing or the X server does not start.
"""
import os
import subprocess
import sys
import tempfile
import time

from displaykit import (Session, cardgeometry, fail, findwindow, geometry, lineafter, readlines, rootcolours,  # noqa: E402
                        stop, underxvfb, xdo)


def main():
    player, builder, folder, target = (os.path.abspath(a) for a in sys.argv[1:5])
    underxvfb(("xdotool", "xwd"))
    env = dict(os.environ)
    scratch = tempfile.TemporaryDirectory()
    other = subprocess.Popen([target, "620", "100"], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    took = readlines(other.stdout)
    s = Session(player, folder, env, scratch, builder=builder, name="dragging.vdz")
    typed, asked, problems = s.typed, s.check, s.problems

    try:
        main_window = findwindow("Main", env)
        target_window = findwindow("Drop Target", env)
        if not main_window or not target_window:
            fail("a window did not appear: %r %r" % (main_window, target_window))
        typed("set the allowDragAndDrop to true")
        typed('set the allowDrag of card field "Source" to true')
        typed('select char 1 to 5 of card field "Source"')
        asked("the selectedText", "hello")
        left, top, _, _ = cardgeometry(main_window, env)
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
        seen = rootcolours(env, x1 - 5, y1 - 6, 5, 6)
        if seen is not None and len(seen) < 2:
            problems.append("no drag picture under the pointer over the other window")
        xdo(env, "mouseup", 1)
        line = lineafter(took, "dropped:")
        got = line[len("dropped:"):] if line else None
        if got != "hello":
            problems.append("the other program took %r, not the dragged word" % got)
        asked('card field "Source"', "hello world")
    finally:
        for p in (s.proc, other):
            stop(p)
    return s.verdict(clean=True)


if __name__ == "__main__":
    sys.exit(main())
