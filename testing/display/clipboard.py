#!/usr/bin/env python3
"""The system clipboard between the player and another program: under Xvfb, the player started on
the picture sources project reads what xclip puts on the clipboard: rich text (text/rtf) set as a
field's rtfText keeps its bold word, and a PNG (image/png) becomes the picture of a graphic on the card
through "set the pictureData ... to clipboard". Then the field's styled text copied in the player is
read back by xclip as plain UTF-8 text, and its rich text as text/rtf (this half is skipped while the
copy command is not available yet).

    clipboard.py PLAYER BUILDER FOLDER

Exits 77 (skipped) with a message when Xvfb, xdotool or xclip is missing or the X server does not
start.
"""
import os
import subprocess
import sys
import time

from displaykit import Session, openedwindow, underxvfb  # noqa: E402

RTF = (r"{\rtf1\ansi\ansicpg1252{\fonttbl\f0\fswiss Helvetica;}" "\n"
       r"\f0\fs24 plain \b bold\b0  caf\'e9}")
# An 8 x 4 PNG: its left half red, its right half blue.
PNG = bytes([137, 80, 78, 71, 13, 10, 26, 10, 0, 0, 0, 13, 73, 72, 68, 82, 0, 0, 0, 8, 0, 0, 0, 4, 8, 2, 0, 0,
             0, 60, 175, 233, 167, 0, 0, 0, 20, 73, 68, 65, 84, 120, 218, 99, 248, 207, 192, 0, 71, 72, 204,
             255, 12, 212, 147, 0, 0, 58, 126, 31, 225, 216, 150, 165, 165, 0, 0, 0, 0, 73, 69, 78, 68, 174,
             66, 96, 130])


def main():
    player, builder, folder = (os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]),
                               os.path.abspath(sys.argv[3]))
    # A script error on a display shows its dialog and waits: the copy is asked for only once the
    # player has the command.
    ask = subprocess.run([player, "--headless"], input=b"copy\n", capture_output=True, timeout=60)
    copies = b"not available yet" not in ask.stderr
    underxvfb(("xdotool", "xclip"))
    s = Session(player, folder, builder=builder, name="clipboard.vdz")
    env, typed, asked, problems = s.env, s.typed, s.check, s.problems

    def offer(target, data):
        # xclip serves the clipboard from a child of its own until another program takes it.
        subprocess.run(["xclip", "-selection", "clipboard", "-t", target, "-i"], input=data, env=env,
                       check=True)
        time.sleep(0.5)

    def taken(target):
        run = subprocess.run(["xclip", "-selection", "clipboard", "-t", target, "-o"], env=env,
                             capture_output=True, timeout=20)
        return run.stdout if run.returncode == 0 else None

    with s:
        openedwindow("Pictures", env, "the card window did not appear")
        offer("text/rtf", RTF.encode("ascii"))
        asked("the scrapFlavors", "RTF ")
        asked("clipBoard(rtf) is not empty", "true")
        typed('set the rtfText of card field "Notes" to clipBoard(rtf)')
        asked('card field "Notes"', "plain bold caf\u00e9")
        asked('the textStyle of word 2 of card field "Notes"', "bold")
        asked('the textStyle of word 1 of card field "Notes"', "plain")

        offer("image/png", PNG)
        asked("the scrapFlavors", "PICT,PNGf")
        typed('set the pictureData of graphic "Photo" to none')
        asked('the pictureData of graphic "Photo"', "false")
        typed('set the pictureData of graphic "Photo" to clipboard')
        asked('the pictureData of graphic "Photo"', "true")

        if not copies:
            print("the copy command is not available yet: the copy out is not tried")
        else:
            typed('select word 2 to 3 of card field "Notes"')
            typed("copy")
            time.sleep(0.5)
            text = taken("UTF8_STRING")
            if text is None or text.decode("utf-8", "replace") != "bold caf\u00e9":
                problems.append("the copied text read by xclip: %r" % text)
            targets = (taken("TARGETS") or b"").decode().split()
            if "text/rtf" not in targets:
                problems.append("text/rtf is not offered: %r" % targets)
    return s.verdict(clean=True)


if __name__ == "__main__":
    sys.exit(main())
