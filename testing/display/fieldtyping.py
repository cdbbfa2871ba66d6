#!/usr/bin/env python3
"""Typing into a field of a real window: under Xvfb, the player started on the example project with
a pipe for standard input opens the first field of the card with a typed "tabKey" line (its whole text
selected), then keys typed into the window with xdotool replace the field's text; the window shows the
change (the field's pixels differ from before, and change again after the first keys), the message box
reads the new text back, and a tab key typed into the window moves on to the next field.

    fieldtyping.py PLAYER PROJECT TITLE FIELD_RECT SHOT

FIELD_RECT is the first field's rectangle "top,left,bottom,right" in the window; SHOT, when given, is
where the screenshot after the typing is written (an xwd dump) for a person to look at.

Exits 77 (skipped) with a message when Xvfb, xdotool or xwd is missing or the X server does not start.
"""
import os
import struct
import subprocess
import sys
import time

from displaykit import Session, openedwindow, underxvfb  # noqa: E402


def region(wid, env, rect):
    """The pixels of the window inside rect (top, left, bottom, right) as one bytes value, or None while
    the window cannot be dumped."""
    run = subprocess.run(["xwd", "-id", wid, "-silent"], env=env, capture_output=True)
    if run.returncode != 0:
        return None, None
    dump = run.stdout
    header = struct.unpack(">25I", dump[:100])
    size, bpl, ncolors = header[0], header[12], header[19]
    data = dump[size + ncolors * 12:]
    top, left, bottom, right = rect
    return b"".join(data[y * bpl + left * 4:y * bpl + right * 4] for y in range(top, bottom)), dump


def main():
    player, project, title = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3]
    rect = tuple(int(v) for v in sys.argv[4].split(","))
    shot = sys.argv[5] if len(sys.argv) > 5 else None
    underxvfb(("xdotool", "xwd"))
    s = Session(player, project)
    env, typed, answer, problems = s.env, s.typed, s.answer, s.problems

    def settles(wid, before, what):
        for _ in range(50):
            now, dump = region(wid, env, rect)
            if now is not None and now != before:
                return now, dump
            time.sleep(0.1)
        problems.append(what)
        return None, None

    with s:
        wid = openedwindow(title, env)
        typed("put 1 + 1")  # the message box answers once the window is up and drawn
        if answer() != "2":
            problems.append("the message box did not answer")
        before = None
        for _ in range(50):
            before, _ = region(wid, env, rect)
            if before is not None:
                break
            time.sleep(0.1)
        typed("tabKey")
        opened, _ = settles(wid, before, "opening the field changed nothing in its rectangle")
        subprocess.run(["xdotool", "windowfocus", "--sync", wid, "type", "--delay", "50", "typed here"],
                       env=env, check=True)
        first, _ = settles(wid, opened, "the typed keys changed nothing in the field's rectangle")
        typed('put field "Note" & "/" & the short name of the selectedField')
        got = answer()
        if got != "typed here/Note":
            problems.append("the field reads %r, not the typed text in the open field" % got)
        # The last key's drawing reaches the screen at the timed flush (later on a loaded machine).
        last, dump = None, None
        for _ in range(50):
            last, dump = region(wid, env, rect)
            if first is None or last != first:
                break
            time.sleep(0.1)
        if first is not None and last == first:
            problems.append("only the first keys typed show in the window")
        if dump and shot:
            with open(shot, "wb") as f:
                f.write(dump)
        subprocess.run(["xdotool", "windowfocus", "--sync", wid, "key", "Tab"], env=env, check=True)
        time.sleep(1)
        typed('put the short name of the selectedField')
        got = answer()
        if got != "Words":
            problems.append("after a tab key the open field is %r, not Words" % got)
    return s.verdict("keys typed into window %r edit its field" % title)


if __name__ == "__main__":
    sys.exit(main())
