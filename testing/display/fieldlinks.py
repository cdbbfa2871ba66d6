#!/usr/bin/env python3
"""Clicking a link in a field of a real window: under xvfb-run, the player on a project built from
projects/links reads a hyperlink into its field from RTF; a first click with xdotool on the link selects
it, a second one (after the double-click time) is taken by the link, which sends "clickFieldObject" to
the field with the object's index, id and kind, the address and the link's text, each a value of the
message: the field's script keeps them in a global that the message box reads back.

    fieldlinks.py PLAYER PROJECTBUILD PROJECTFOLDER [SHOT]

SHOT, when given, is where the screenshot after the clicks is written (an xwd dump).

Exits 77 (skipped) with a message when xvfb-run, xdotool or xwd is missing or the X server does not start.
"""
import os
import queue
import shutil
import subprocess
import sys
import tempfile
import threading
import time

from displaykit import findwindow, reader, skip, underxvfb  # noqa: E402

ADDRESS = "http://example/?a=1&b=2, c"
EXPECTED = "clicked 1/100/HLnk/" + ADDRESS + "/the docs"


def main():
    player, build, folder = (os.path.abspath(a) for a in sys.argv[1:4])
    shot = sys.argv[4] if len(sys.argv) > 4 else None
    for tool in ("xvfb-run", "xdotool", "xwd"):
        if not shutil.which(tool):
            skip(tool + " is not installed")
    underxvfb()
    env = dict(os.environ)
    scratch = tempfile.TemporaryDirectory()
    project = os.path.join(scratch.name, "Links")
    subprocess.run([build, folder, project], check=True, stdout=subprocess.DEVNULL)
    proc = subprocess.Popen([player, project], env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, cwd=scratch.name)
    out, err = queue.Queue(), queue.Queue()
    for stream, lines in ((proc.stdout, out), (proc.stderr, err)):
        threading.Thread(target=reader, args=(stream, lines), daemon=True).start()
    problems = []

    def typed(line):
        proc.stdin.write(line.encode("utf-8") + b"\n")
        proc.stdin.flush()

    def answer():
        try:
            return out.get(timeout=30)
        except queue.Empty:
            return None

    try:
        wid = findwindow("Links", env)
        if not wid:
            raise SystemExit("no window titled Links appeared")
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
        geometry = subprocess.run(["xdotool", "getwindowgeometry", wid], env=env, capture_output=True,
                                  text=True).stdout
        left, top = (int(v) for v in geometry.split("Position: ")[1].split(" ")[0].split(","))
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
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    errors = []
    while not err.empty():
        line = err.get()
        if line:
            errors.append(line)
    for p in problems:
        print(p)
    for e in errors:
        print("stderr: " + e)
    if not problems:
        print("a click on a link sends its address and text to the field's script")
    return 1 if problems or errors else 0


if __name__ == "__main__":
    sys.exit(main())
