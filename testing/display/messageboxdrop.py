#!/usr/bin/env python3
"""A file dropped on the message box window: under Xvfb, a small GTK program (tvdragsource) offers a
temporary file as a drag source beside the player, which runs the example project with a pipe for
standard input. A script puts a line into the box and puts the caret after it; xdotool drags the file
onto the box and lets go: the file's colon path goes in at the caret, and with Alt (the Option key)
held its POSIX path. Return then hands the box's line to the player, which answers it.

    messageboxdrop.py PLAYER PROJECT TITLE SOURCE

Exits 77 (skipped) with a message when Xvfb or xdotool is missing or the X server does not start.
"""
import os
import sys
import tempfile
import time

from displaykit import (Session, dragsource, geometry, lineafter, middle, openedwindow, pressandmove,  # noqa: E402
                        stop, underxvfb, xdo)


def main():
    player, project = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    title, source = sys.argv[3], os.path.abspath(sys.argv[4])
    underxvfb(("xdotool",))
    scratch = tempfile.TemporaryDirectory()
    dropped = os.path.join(scratch.name, "notes.txt")
    with open(dropped, "w") as f:
        f.write("words")
    s = Session(player, project)
    env, typed, answer, problems = s.env, s.typed, s.answer, s.problems
    others = []

    def dropon(box, option):
        """Drags the file from the source program onto the middle of the box and lets go (Alt held
        with `option`); false when the source never said the drag was over."""
        other, said, source_window = dragsource(source, dropped, env)
        others.append(other)
        if not source_window:
            problems.append("the source window did not appear")
            return False
        bleft, btop, bwidth, bheight = geometry(box, env)
        pressandmove(env, middle(source_window, env), (bleft + bwidth // 2, btop + 12))
        if option:
            xdo(env, "keydown", "Alt_L")
        time.sleep(0.5)
        xdo(env, "mouseup", 1)
        if option:
            xdo(env, "keyup", "Alt_L")
        if lineafter(said, "ended") is None:
            problems.append("the source program did not end its drag")
            return False
        other.wait(timeout=20)
        return True

    with s:
        try:
            openedwindow(title, env)
            typed('show message box')
            box = openedwindow("Message", env, "no message box window appeared")
            for option, wanted, what in (
                    (False, lambda got: got.endswith(":notes.txt") and "/" not in got, "its colon path"),
                    (True, lambda got: got == dropped, "its POSIX path")):
                # The box's line is put and a quote, the caret after it: the path goes there, and the
                # closing quote typed after it makes a line the player answers with the path.
                typed('put "put " & quote')
                answer()
                typed("select after text of msg")
                time.sleep(0.5)
                if not dropon(box, option):
                    continue
                s.keys(box, "quotedbl", "Return")
                got = answer()
                if not wanted(got):
                    problems.append("a file dropped%s on the box gave %r, not %s" %
                                    (" with Alt" if option else "", got, what))
        finally:
            for p in others:
                stop(p)
    return s.verdict("a file dropped on the message box puts its path into the box's line")


if __name__ == "__main__":
    sys.exit(main())
