#!/usr/bin/env python3
"""A file dragged from another program onto a card window: under Xvfb, a small GTK program
(tvdragsource) offers a temporary text file as a drag source in a window beside the player's, which
runs the file drop project. xdotool presses in the other program's window, moves the mouse over the
card window in steps and lets go. In the browse tool the field under the pointer hears "mouseDrop",
its handler keeps the file's path that dragData gives, and the file's text goes into the field (while
the file is over it, the field's drop ring shows on the screen); in the
pointer tool the card hears it and the dropped file becomes a new field holding its text.

    dropfile.py PLAYER BUILDER FOLDER SOURCE

Exits 77 (skipped) with a message when Xvfb or xdotool is missing or the X server does not start.
"""
import os
import sys
import tempfile
import time

from displaykit import (Session, cardgeometry, dragsource, lineafter, middle, openedwindow, pressandmove,  # noqa: E402
                        rootcolours, stop, underxvfb, xdo)


def main():
    player, builder, folder, source = (os.path.abspath(a) for a in sys.argv[1:5])
    underxvfb(("xdotool", "xwd"))
    env = dict(os.environ)
    scratch = tempfile.TemporaryDirectory()
    dropped = os.path.join(scratch.name, "notes.txt")
    with open(dropped, "w") as f:
        f.write("words from a file")
    s = Session(player, folder, env, scratch, builder=builder, name="filedrops.vdz")
    typed, asked, problems = s.typed, s.check, s.problems
    others = []

    def dragfile(main_window, ringed=False):
        """Starts the source program, drags its file onto the middle of the card window and lets go;
        false when the source never said the drag was over. With `ringed`, the drop ring must show
        on the screen along the left edge of the field, far from the pointer, before the button goes
        up: the field's white inside is covered there."""
        other, said, source_window = dragsource(source, dropped, env)
        others.append(other)
        if not source_window:
            problems.append("the source window did not appear")
            return False
        mleft, mtop, mwidth, mheight = cardgeometry(main_window, env)
        pressandmove(env, middle(source_window, env), (mleft + mwidth // 2, mtop + mheight // 2))
        time.sleep(0.5)
        if ringed:
            # The field's left edge lies 20 pixels into the card; the ring fills the 3 pixels inside it.
            seen = rootcolours(env, mleft + 21, mtop + 140, 3, 20)
            if seen is not None and b"\xff\xff\xff" in seen:
                problems.append("no drop ring on the screen along the field's edge")
        xdo(env, "mouseup", 1)
        if lineafter(said, "ended") is None:
            problems.append("the source program did not end its drag")
            return False
        other.wait(timeout=20)
        return True

    try:
        main_window = openedwindow("Main", env, "the card window did not appear")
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
        for p in [s.proc] + others:
            stop(p)
    return s.verdict(clean=True)


if __name__ == "__main__":
    sys.exit(main())
