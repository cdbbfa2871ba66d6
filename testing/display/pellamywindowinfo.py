#!/usr/bin/env python3
"""The window info dialog on a desktop: under Xvfb with openbox, the editor's start-up opens a
project built from a folder (examples/hello) in its project browser and shows the window info dialog of
its first window (editor/pellamy/fixtures/winfoMP_display_testkit.cpp). As a person would: a click on
the metal tile chooses that style (the tiles are drawn with a ring round the chosen one), a click turns the close box off, Window Size... opens the window
size dialog, where Tab, typing and Tab again give the window 640 by 480 and Return confirms; back in
the window info dialog Return confirms it. The project is saved, and the player opens it with its
first window in style metal, without a close box, 640 by 480. A screenshot of the dialog with the
metal tile chosen and one of the window size dialog are written to $TV_SHOTS (when set) as
pellamywindowinfo.ppm and pellamywindowsize.ppm.

    pellamywindowinfo.py FIXTURE PLAYER PROJECTBUILD FOLDER

Exits 77 (skipped) when the X server does not start or openbox is missing.
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import (dark, dialogwindow, fail, findwindow, grab, homeenv, keystrokes, lineafter, pixels,  # noqa: E402
                        pressdialog, readlines, stop, underxvfb, windowmanager, writeppm)

INFO, SIZE = "Window Info", "Window Size"
METAL_TILE = (173, 163)  # tile 10's middle in the dialog: the box at (10, 40), row 2, column 2
METAL_RING = (141, 145, 143, 181)  # the left side of the ring round tile 10 (2 pixels outside it)
PLAIN_RING = (9, 45, 11, 81)  # the same place beside tile 0, which is not chosen
CLOSE_BOX = (390, 48)    # item 7
SIZE_BUTTON = (400, 395)  # item 6


def keys(env, title, *names):
    dialogwindow(title, env)
    keystrokes(env, *names)


def screenshot(env, title, name):
    """The screen, once the dialog of that title shows, as a file of $TV_SHOTS (when set)."""
    if not os.environ.get("TV_SHOTS"):
        return
    findwindow(title, env, tries=100)
    time.sleep(0.5)
    dump = subprocess.run(["xwd", "-root", "-silent"], env=env, capture_output=True).stdout
    writeppm(pixels(dump), os.path.join(os.environ["TV_SHOTS"], name))


def main():
    fixture, player, builder, folder = (os.path.abspath(a) for a in sys.argv[1:5])
    underxvfb(("xdotool", "openbox"), required=False)
    with tempfile.TemporaryDirectory() as home:
        env = homeenv(home)
        subprocess.run([builder, folder, os.path.join(home, "hello.tv")], check=True, stdout=subprocess.DEVNULL)
        manager = windowmanager(env)
        proc = subprocess.Popen([fixture, home, "hello.tv"], env=env, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, cwd=home)
        lines = readlines(proc.stdout)
        try:
            if not findwindow(INFO, env, tries=300):
                fail("the window info dialog did not appear")
            time.sleep(1.0)
            pressdialog(env, INFO, METAL_TILE, pause=0.6)
            shot = grab(findwindow(INFO, env, tries=100, last=True), env)
            if dark(shot, METAL_RING) < 50 or dark(shot, PLAIN_RING) > 0:
                fail("the chosen metal tile is not ringed (%d, beside tile 0 %d)"
                     % (dark(shot, METAL_RING), dark(shot, PLAIN_RING)))
            pressdialog(env, INFO, CLOSE_BOX, pause=0.6)
            screenshot(env, INFO, "pellamywindowinfo.ppm")
            pressdialog(env, INFO, SIZE_BUTTON, pause=0.6)
            # The focus starts in the monitor's width: two Tabs reach the window's width.
            keys(env, SIZE, "Tab", "Tab", "type:640", "Tab", "type:480")
            screenshot(env, SIZE, "pellamywindowsize.ppm")
            keys(env, SIZE, "Return")
            keys(env, INFO, "Return")
            if not lineafter(lines, "dialog 0", 20):
                fail("the window info dialog did not end with OK")
            if not lineafter(lines, "saved 0", 20):
                fail("the project was not saved")
            proc.wait(timeout=20)
        finally:
            stop(proc)
            manager.terminate()
        said = subprocess.run([player, "--headless", os.path.join(home, "hello.tv")], env=env, cwd=home,
                              input="put the style of window 1\nput the closeBox of window 1\n"
                                    "put the width of window 1 & \",\" & the height of window 1\n",
                              capture_output=True, text=True, timeout=60).stdout.split()[-3:]
        if said != ["metal", "false", "640,480"]:  # after the example project's greeting
            fail("the player read the window as %s" % said)
    print("ok")


if __name__ == "__main__":
    main()
