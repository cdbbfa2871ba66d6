#!/usr/bin/env python3
"""The open and save panels on a real display under a window manager: the player's answer file,
answer folder and ask file open the bridge's panels, which show the desktop's file chooser; a path
typed into its location field and Return chooses (the path goes into `it`, the root as "/"), Escape
cancels ("Cancel" in the result), and the save panel's check box hides the extension (the result says so).

    panels.py PLAYER PROJECT TITLE

With TV_KEEP_SHOTS set to a folder, the open panel's screenshot is written there. Exits 77 (skipped)
when Xvfb, xdotool, xwd or xwininfo is missing or the X server does not start.
"""
import os
import queue
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import Session, grab, openedwindow, playertest, windowmanager, writeppm  # noqa: E402

TOOLS = ("xdotool", "xwd", "xwininfo", "openbox")


def together(*lines):
    """One typed line that runs the lines one after the other."""
    return "do " + " & return & ".join('"%s"' % l.replace('"', '" & quote & "') for l in lines)


def main():
    player, project, title = playertest(TOOLS)
    env = dict(os.environ)
    manager = windowmanager(env)
    files = tempfile.TemporaryDirectory()
    folder = os.path.realpath(files.name)
    for name in ("notes.txt", "photo.png"):
        with open(os.path.join(folder, name), "w") as f:
            f.write("x")
    os.mkdir(os.path.join(folder, "sub"))
    s = Session(player, project, env)
    problems = s.problems
    with s:
        openedwindow(title, env, last=True)
        s.reply('put "ready"')  # past the project's greeting

        def answered(wanted, within=20):
            """The next line put out is the wanted one, else a problem."""
            try:
                got = s.out.get(timeout=within)
            except queue.Empty:
                got = None
            if got != wanted:
                problems.append("answered %r, not %r" % (got, wanted))

        def chooser(line, name, keys, typed=None):
            """Types the line, waits for the chooser window of the name, types the path into its
            location field (Control-L) and presses the keys."""
            s.typed(line)
            wid = openedwindow(name, env, "the panel %r did not open" % name, last=True)
            time.sleep(1.5)
            if os.environ.get("TV_KEEP_SHOTS"):
                writeppm(grab(wid, env), os.path.join(os.environ["TV_KEEP_SHOTS"], name.replace(" ", "_") + ".ppm"))
            if typed is not None:
                s.keys(wid, "ctrl+l")
                s.xdo("type", "--delay", "30", typed)
                time.sleep(0.5)
            if keys:
                s.keys(wid, *keys)
            return wid

        chooser('answer file "Pick a text" of type "TEXT"', "Pick a text", ["Return"],
                os.path.join(folder, "notes.txt"))
        s.check('it ends with ":notes.txt"', "true")
        # The main loop's idle empties the result between two typed lines, so the answer and the
        # result are read in the line that asks.
        chooser(together('answer file "Pick nothing"', 'put "[" & it & "]" && the result'), "Pick nothing",
                ["Escape"])
        answered("[] Cancel")
        # The root is a volume of its own, written "/".
        chooser('answer volume "Which volume"', "Which volume", ["Return"], "/")
        s.check('it && hfsToPosix(it)', "/ /")
        chooser('answer folder "Which folder"', "Which folder", ["Return"], os.path.join(folder, "sub"))
        s.check('it ends with ":sub:"', "true")
        # The save panel proposes the name in the folder typed over it, its check box ticked from the
        # script's "hide extension".
        wid = chooser(together('ask file "Save where" with "out.txt" hide extension',
                               'put (it ends with ":saved.txt") && the result'), "Save where", [], None)
        s.keys(wid, "ctrl+a")
        s.xdo("type", "--delay", "30", os.path.join(folder, "saved.txt"))
        time.sleep(0.3)
        s.keys(wid, "Return")
        answered("true The extension of the file's name is hidden.")
    manager.terminate()
    return s.verdict("the panels chose, cancelled and saved")


if __name__ == "__main__":
    sys.exit(main())
