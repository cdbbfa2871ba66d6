#!/usr/bin/env python3
"""A native external's window on a real X display, as a person sees it: under Xvfb the player
(trusting the project's externals) opens a project holding the sample native external, a line typed
into the message box makes its window "Sketch", and the window shows what the external draws on its
update: a red square, a blue disc and a black frame on white. A screenshot taken with the X server's
own tools (xwd) is checked at points of each and kept as a PPM file (in TV_SHOT_DIR, when set) for a
person to look at.

    nativewindow.py PLAYER PROJECTBUILDER XRTN.so

The tools it needs (Xvfb, xwd, xwininfo) are in scripts/packages.txt; one missing is a
failure. Exits 77 (skipped) only when the X server does not start.
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "testing",
                                "display"))
from displaykit import (WINDOW_SECONDS, cardshot, expect, fail, listedcard, listedwindow, readlines,  # noqa: E402
                        settled, stop, underxvfb, writeppm)

TOOLS = ("xwd", "xwininfo")

# Points of the window's content and the colour the external draws there (see xrtnsample.c).
POINTS = [((40, 40), (255, 0, 0), "the red square"), ((130, 50), (0, 0, 255), "the blue disc"),
          ((100, 0), (0, 0, 0), "the frame"), ((80, 90), (255, 255, 255), "the erased rest")]


def main():
    underxvfb(TOOLS, required=True)
    player, builder, xrtn = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as tmp:
        folder = os.path.join(tmp, "src")
        os.makedirs(folder)
        with open(xrtn, "rb") as f, open(os.path.join(folder, "xrtn.hex"), "w") as out:
            data = f.read()
            for i in range(0, len(data), 32):
                out.write(data[i:i + 32].hex() + "\n")
        with open(os.path.join(folder, "project.txt"), "w") as f:
            f.write('project\nwindow "Main"\nbackground "Plain"\ncard "One" background "Plain"\n'
                    "projectresource XRtn 100 xrtn.hex name native\n")
        project = os.path.join(tmp, "Native.tv")
        subprocess.run([builder, folder, project], check=True, stdout=subprocess.DEVNULL)
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(tmp, "config"))
        proc = subprocess.Popen([player, "--trust-externals", project], env=env, stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=tmp)
        out = readlines(proc.stdout)
        try:
            expect("the project's window did not appear", lambda: listedwindow("Main", env), WINDOW_SECONDS)
            proc.stdin.write(b'put native("sketch", "Sketch")\n')
            proc.stdin.flush()
            wid, width, height = expect("no window titled 'Sketch' appeared",
                                        lambda: listedcard("Sketch", env), 60)
            if (width, height) != (200, 100):
                fail("the sketch window is %dx%d, not 200x100" % (width, height))

            def drawn(shot):
                return all(shot[2][v][h] == colour for (h, v), colour, _ in POINTS)

            shot = settled(lambda: cardshot(wid, env), drawn, 30)
            last = cardshot(wid, env)
            if last:
                writeppm(last, os.path.join(os.environ.get("TV_SHOT_DIR", tmp), "nativewindow.ppm"))
            if not shot:
                if not last:
                    fail("the sketch window could not be dumped")
                wrong = ["%s at %r is %r" % (what, p, last[2][p[1]][p[0]]) for p, colour, what in POINTS
                         if last[2][p[1]][p[0]] != colour]
                fail("the window does not show the drawing: " + "; ".join(wrong))
            if proc.poll() is not None:
                fail("the player ended with %d" % proc.returncode)
        finally:
            stop(proc)
    return 0


if __name__ == "__main__":
    sys.exit(main())
