#!/usr/bin/env python3
"""describe() of other programs' windows on a real X display under a window manager (openbox): two
windows of another program (COLOURWINDOW, red and green) and a third that sets no _NET_WM_PID (blue,
its class "Nopid") are on screen beside the player. describe(all, windows) lists them with their
rectangles, describe(application ..., windows) the program's own (found by its process, the one
without a pid through the X server, or by its class), and the window forms give a window's line, id,
number, name and rectangle; the blue window captured by its class shows its pixels.

    describewindows.py PLAYER COLOURWINDOW PROJECTBUILDER PROJECTFOLDER

Exits 77 (skipped) only when the X server or the window manager does not start.
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import Session, imaging, stop, underxvfb, windowmanager  # noqa: E402

Image = imaging()

TOOLS = ("openbox", "xwininfo")
PROGRAM = "tvcolourwindow"
WIDTH, HEIGHT = 120, 70
# Title, colour, place; the last has a class and no pid.
WINDOWS = [("Red One", "FF0000", (700, 500), None), ("Green Two", "00FF00", (860, 500), None),
           ("Blue Three", "0000FF", (700, 620), "Nopid")]


def content(wid, env):
    """The window's content rectangle on the screen (left, top, right, bottom), from xwininfo."""
    info = subprocess.run(["xwininfo", "-id", str(wid)], env=env, capture_output=True, text=True).stdout
    values = dict(line.strip().split(":", 1) for line in info.splitlines() if ":" in line)
    left, top = int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"])
    return left, top, left + int(values["Width"]), top + int(values["Height"])


def inside(inner, outer):
    return outer[0] <= inner[0] and outer[1] <= inner[1] and inner[2] <= outer[2] and inner[3] <= outer[3]


def main():
    underxvfb(TOOLS, required=True)
    player, colourwindow, builder, folder = sys.argv[1:5]
    env = dict(os.environ)
    manager = windowmanager(env)
    windows = []
    try:
        ids = {}
        for title, colour, (x, y), klass in WINDOWS:
            args = [colourwindow, title, colour, str(x), str(y), str(WIDTH), str(HEIGHT)] + ([klass] if klass else [])
            proc = subprocess.Popen(args, env=env, stdout=subprocess.PIPE, text=True)
            windows.append(proc)
            ids[title] = int(proc.stdout.readline())
        with tempfile.TemporaryDirectory() as out, Session(player, folder, env, builder=builder,
                                                           name="Pictures") as s:
            def lines(expression):
                got = s.check('replace(%s, return, "|")' % expression, None) or ""
                s.problems = [p for p in s.problems if not p.startswith("replace(")]
                return [l.split("\t") for l in got.split("|") if l]

            every = lines("describe(all, windows)")
            for title in ids:
                line = [l for l in every if len(l) == 5 and l[2] == title]
                if not line:
                    s.problems.append("describe(all, windows) does not list %r: %r" % (title, every))
                    continue
                number, program, name, wid, rect = line[0]
                if int(wid) != ids[title]:
                    s.problems.append("%s is listed as window %s, not %d" % (title, wid, ids[title]))
                bounds = tuple(int(v) for v in rect.split(","))
                if not inside(content(ids[title], env), bounds):
                    s.problems.append("%s: its rectangle %r does not hold its content %r"
                                      % (title, bounds, content(ids[title], env)))
            # The program's windows, the one without a pid found through the X server; by class, that one.
            own = lines('describe(application "%s", windows)' % PROGRAM)
            if sorted(l[2] for l in own) != sorted(ids) or [l[0] for l in own] != ["1", "2", "3"]:
                s.problems.append("the program's windows: %r" % own)
            byclass = lines('describe(application "Nopid", windows)')
            if [l[2] for l in byclass] != ["Blue Three"]:
                s.problems.append("the windows of the class Nopid: %r" % byclass)
            s.check('describe(application "Nopid", window, "Blue Three", id)', str(ids["Blue Three"]))
            s.check('describe(application "Nopid", window, 1, name)', "Blue Three")
            s.check('describe(application "Nopid", window, 1, number)', "1")
            s.check('describe(application "Nopid", window, 2, number)', "0")
            s.check('describe(application "Nopid", window, "Nothing") & "."', ".")
            left, top, right, bottom = content(ids["Blue Three"], env)
            rect = s.check('describe(application "Nopid", window, "Blue Three", rect)', None)
            s.problems = [p for p in s.problems if "rect)" not in p]
            if not rect or not inside((left, top, right, bottom), tuple(int(v) for v in rect.split(","))):
                s.problems.append("the blue window's rect %r does not hold its content" % rect)
            # Captured by its class: its own blue pixels.
            shot = os.path.join(out, "blue.png")
            s.typed('capture window "Blue Three" of application "Nopid" without frame to png file "%s"' % shot)
            s.check("the result", "")
            if not os.path.exists(shot):
                s.problems.append("the blue window was not captured")
            else:
                image = Image.open(shot).convert("RGB")
                if image.size != (WIDTH, HEIGHT) or any(p != (0, 0, 255) for p in image.getdata()):
                    s.problems.append("the capture of the blue window is %s and not all blue" % (image.size,))
            code = s.verdict("described", clean=True)
    finally:
        for w in windows:
            stop(w)
        stop(manager)
    sys.exit(code)


main()
