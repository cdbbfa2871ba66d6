#!/usr/bin/env python3
"""The project browser on a desktop: under Xvfb with openbox, Pellamy opens a project named on its
command line (editor/pellamy/fixtures/browser) in its project browser, which lists the project's
windows. As a person would: the down arrow selects the first window and moves on to the second (its row
shows inverted); the wheel scrolls the list and back; Control-2 shows the menus and Control-3 the
resources (the list menu's keys); Control-F opens the find dialog, where the resources are searched by
type "ICON" and both icons come out selected; Control-P opens the print dialog, whose Return prints the
list of resources into a PDF file that lists the selected two. Control-1 shows the windows again and
Control-T opens the first window's script, where "put" is typed and selected: the menu bar's Help menu
(F10, then Left to it) and its Syntax Lookup ask the help program (a stand-in beside the editor, which
notes what it was asked) about "put", behind the editor as the preference says. Control-Q asks to
save the changed project, and Return saves it and quits.
Screenshots of the browser (windows, menus, resources found) and of the script window are written to
$TV_SHOTS (when set) as pellamybrowser-*.ppm.

    pellamybrowser.py PELLAMY PROJECTBUILD FIXTUREFOLDER

Exits 77 (skipped) when the X server does not start or a tool is missing.
"""
import glob
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import (aftersplash, ended, ending, fail, grab, helpasked, helpstandin, homeenv, keepshot,  # noqa: E402
                        openedwindow, underxvfb, windowmanager, xdo)

TITLE = 'Project "browser.tv"'
HEADER, ROW, LISTLEFT = 58, 16, 44


def porttop(shot):
    """Where the browser's port starts in the window's picture: the first row of the header's grey
    (below the window's menu bar)."""
    width, height, rows = shot
    for y in range(height):
        if rows[y][width // 2] == (0xCC, 0xCC, 0xCC):
            return y
    return None  # covered


def rowdark(shot, row):
    """Whether screen row `row` of the list shows inverted: most of its pixels right of the number
    column are dark."""
    width, height, rows = shot
    if porttop(shot) is None:
        return False
    top = porttop(shot) + HEADER + 1 + ROW * row
    dark = total = 0
    for y in range(top + 2, top + 13):
        for x in range(LISTLEFT + 70, min(width - 20, LISTLEFT + 200)):
            r, g, b = rows[y][x]
            total += 1
            dark += r + g + b < 200
    return total and dark * 2 > total


def listrows(shot):
    """The pixels of the list's rows (the names' column)."""
    width, height, rows = shot
    top = porttop(shot)
    if top is None:
        return None
    return [tuple(rows[y][LISTLEFT + 110:LISTLEFT + 180]) for y in range(top + HEADER + 2, top + HEADER + 100)]


def shoot(wid, env, name):
    return keepshot(grab(wid, env), "pellamybrowser-" + name)


def settle(wid, env, test, what, seconds=10):
    for _ in range(int(seconds * 5)):
        shot = grab(wid, env)
        if test(shot):
            return shot
        time.sleep(0.2)
    fail(what)


def main():
    program, builder, fixture = (os.path.abspath(a) for a in sys.argv[1:4])
    underxvfb(("xdotool", "openbox", "pdftotext"), required=False)
    with helpstandin(program):
        run(program, builder, fixture)


def run(program, builder, fixture):
    with tempfile.TemporaryDirectory() as home:
        project = os.path.join(home, "browser.tv")
        subprocess.run([builder, fixture, project], check=True, stdout=subprocess.DEVNULL)
        env = dict(homeenv(home), LANG="C", LC_ALL="C", GTK_USE_PORTAL="0", CUPS_SERVER="/nonexistent")
        manager = windowmanager(env)
        proc = subprocess.Popen([program, project], env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, cwd=home)
        with ending(proc, manager):
            wid = aftersplash(TITLE, env, "the project browser did not appear")
            time.sleep(0.5)
            shot = shoot(wid, env, "windows")
            if rowdark(shot, 0):
                fail("a row is selected before any key")
            xdo(env, "key", "Down")
            settle(wid, env, lambda s: rowdark(s, 0), "the down arrow did not select the first window")
            xdo(env, "key", "Down")
            settle(wid, env, lambda s: rowdark(s, 1) and not rowdark(s, 0),
                   "the second down arrow did not move the selection")
            # The wheel over the list scrolls it: its rows change, and back up they are as before.
            before = listrows(grab(wid, env))
            xdo(env, "mousemove", "--window", wid, "150", "150")
            xdo(env, "click", "5")
            settle(wid, env, lambda s: listrows(s) != before, "the wheel did not scroll the list")
            xdo(env, "click", "4")
            settle(wid, env, lambda s: listrows(s) == before, "the wheel did not scroll the list back")
            xdo(env, "key", "ctrl+2")
            settle(wid, env, lambda s: not rowdark(s, 1), "Control-2 did not show the menus")
            shoot(wid, env, "menus")
            xdo(env, "key", "ctrl+3")
            time.sleep(0.8)
            # Find by type: the kinds come as a list (Type is the second), then the text.
            xdo(env, "key", "ctrl+f")
            finder = openedwindow("Find Resource", env, "Control-F did not open the find dialog", tries=100)
            time.sleep(0.8)
            xdo(env, "key", "Down", "Return")
            time.sleep(1.0)
            xdo(env, "type", "--delay", "40", "ICON")
            xdo(env, "key", "Return")
            shot = settle(wid, env, lambda s: rowdark(s, 0) and rowdark(s, 1) and not rowdark(s, 2),
                          "finding type ICON did not select the two icons")
            shoot(wid, env, "resources")
            # Print: the dialog's file printer takes Return and writes the list into a PDF file.
            xdo(env, "windowactivate", "--sync", wid)
            xdo(env, "key", "ctrl+p")
            dialog = openedwindow("Print", env, "Control-P did not open the print dialog", tries=100)
            time.sleep(1.0)
            xdo(env, "windowfocus", "--sync", dialog, "key", "Return")
            pdfs = []
            for _ in range(100):
                pdfs = glob.glob(os.path.join(home, "**", "*.pdf"), recursive=True)
                if pdfs and os.path.getsize(pdfs[0]) > 0:
                    break
                time.sleep(0.2)
            if not pdfs:
                fail("printing wrote no PDF file")
            time.sleep(0.5)
            text = subprocess.run(["pdftotext", "-layout", pdfs[0], "-"], capture_output=True,
                                  text=True).stdout
            if "Logo" not in text or "Arrow" not in text or "Hand" in text:
                fail("the printed list is not the two icons found: %r" % text)
            # The Help menu's Syntax Lookup with a script window in front looks up its selected word.
            xdo(env, "windowactivate", "--sync", wid)
            xdo(env, "key", "ctrl+1")
            time.sleep(0.8)
            xdo(env, "key", "Down")
            settle(wid, env, lambda s: rowdark(s, 0), "the down arrow did not select the first window again")
            xdo(env, "key", "ctrl+t")
            script = openedwindow('Script of window "Hello".*', env, "Control-T did not open the window's script",
                                  tries=100, last=True)
            xdo(env, "windowactivate", "--sync", script, check=False)
            time.sleep(0.5)
            xdo(env, "type", "--delay", "40", "put")
            xdo(env, "key", "ctrl+a")
            time.sleep(0.5)
            shoot(script, env, "script")
            xdo(env, "key", "F10")
            time.sleep(0.8)
            xdo(env, "key", "Left")
            time.sleep(0.8)
            xdo(env, "key", "Down", "Return")
            lookup = helpasked(home)
            if lookup[:2] != ['help "put"', "--behind"]:
                fail("the help program was asked %r" % lookup)
            # The script typed into changed the project: the quit asks to save it, and Return saves.
            xdo(env, "windowactivate", "--sync", wid)
            xdo(env, "key", "ctrl+q")
            prompt = openedwindow("Pellamy", env, "Control-Q did not ask to save the changed project", tries=100,
                                  last=True)
            time.sleep(0.5)
            xdo(env, "windowactivate", "--sync", prompt, check=False)
            xdo(env, "key", "Return")
            if not ended(proc):
                fail("Control-Q did not quit")


if __name__ == "__main__":
    main()
