#!/usr/bin/env python3
"""Clicking a link in a field of a real window: under Xvfb, the player on a project built from
projects/links reads a hyperlink into its field from RTF; a first click with xdotool on the link selects
it, a second one (after the double-click time) is taken by the link, which sends "clickFieldObject" to
the field with the object's index, id and kind, the address and the link's text, each a value of the
message: the field's script keeps them in a global that the message box reads back.

    fieldlinks.py PLAYER PROJECTBUILD PROJECTFOLDER [SHOT]

SHOT, when given, is where the screenshot after the clicks is written (an xwd dump).

Exits 77 (skipped) with a message when Xvfb, xdotool or xwd is missing or the X server does not start.
"""
import os
import subprocess
import sys
import time

from displaykit import Session, cardgeometry, openedwindow, underxvfb  # noqa: E402

ADDRESS = "http://example/?a=1&b=2, c"
EXPECTED = "clicked 1/100/HLnk/" + ADDRESS + "/the docs"


def main():
    player, build, folder = (os.path.abspath(a) for a in sys.argv[1:4])
    shot = sys.argv[4] if len(sys.argv) > 4 else None
    underxvfb(("xdotool", "xwd"))
    s = Session(player, folder, builder=build, name="Links")
    env, typed, problems = s.env, s.typed, s.problems

    def answer():
        return s.answer(30)

    with s:
        wid = openedwindow("Links", env, "no window titled Links appeared")
        typed("put 1 + 1")  # the message box answers once the window is up and drawn
        if answer() != "2":
            problems.append("the message box did not answer")
        typed("set the allowObjects of card field 1 to true")
        typed('set the rtfText of card field 1 to "{\\rtf1\\fs24 {\\field{\\*\\fldinst HYPERLINK " & quote & "'
              + ADDRESS + '" & quote & "}{\\fldrslt the docs}} now.}"')
        typed("put the number of objects of card field 1")
        got = answer()
        if got != "1":
            problems.append("the field holds %r objects, not the one link" % got)
        left, top, _, _ = cardgeometry(wid, env)
        # The link is the field's first text, at its left margin on the first line.
        x, y = left + 10 + 14, top + 10 + 10
        for _ in range(2):
            subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], env=env, check=True)
            time.sleep(1.0)
        typed("put lastclick")
        got = answer()
        if got != EXPECTED:
            problems.append("the field's handler heard %r, not %r" % (got, EXPECTED))
        if shot:
            subprocess.run(["xwd", "-id", wid, "-silent", "-out", shot], env=env)
    return s.verdict("a click on a link sends its address and text to the field's script", clean=True)


if __name__ == "__main__":
    sys.exit(main())
