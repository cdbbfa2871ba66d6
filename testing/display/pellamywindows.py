#!/usr/bin/env python3
"""Where Pellamy's windows open and what they show, on a desktop: under Xvfb with openbox, Pellamy
opens two projects at once.
- The two project browsers stand apart (the second one's corner is not on the first one's).
- Control-2 and Return open the menu editor of the second project's menu "File": it stands apart
  from both browsers.
- Edit > Menu Info... cancelled three times: no window is marked changed ("*" before the title) and
  the menu editor keeps its size.
The screen is written to $TV_SHOTS (when set) as pellamywindows-STEP.ppm.

    pellamywindows.py PELLAMY PROJECTBUILD

Exits 77 (skipped) when the X server does not start or openbox or xdotool is missing.
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import (fail, findwindow, focus, geometry, pixels, shownwindows, stop,  # noqa: E402
                        underxvfb, windowmanager, writeppm, xdo)

PLAIN = """window main rect 40,40,360,520
background back cardsize 440,280
card first background back
"""
MENUS = """project
window Menus
background Plain
card One background Plain
menu File
item Placeholder
"""


def titles(pid, env):
    return sorted(subprocess.run(["xdotool", "getwindowname", w], env=env, capture_output=True,
                                 text=True).stdout.strip() for w in shownwindows(pid, env))


def shoot(env, name):
    if os.environ.get("TV_SHOTS"):
        dump = subprocess.run(["xwd", "-root", "-silent"], env=env, capture_output=True).stdout
        writeppm(pixels(dump), os.path.join(os.environ["TV_SHOTS"], "pellamywindows-%s.ppm" % name))


def corner(wid, env):
    return geometry(wid, env)[:2]


def apart(first, second):
    return abs(first[0] - second[0]) >= 10 or abs(first[1] - second[1]) >= 10


def built(builder, home, name, text):
    folder = os.path.join(home, name)
    os.makedirs(folder)
    with open(os.path.join(folder, "project.txt"), "w") as f:
        f.write(text)
    project = os.path.join(home, name + ".tv")
    subprocess.run([builder, folder, project], check=True, capture_output=True)
    return project


def menuinfocancelled(env, editor):
    """Edit > Menu Info... (the Edit menu's last item) from the keys, then Escape in the dialog."""
    focus(editor, env)
    xdo(env, "key", "F10")
    time.sleep(0.4)
    for key in ("Right", "Right", "Up", "Return"):
        xdo(env, "key", key)
        time.sleep(0.3)
    if not findwindow("Menu Info", env, tries=50):
        fail("Edit > Menu Info... opened no dialog")
    time.sleep(0.5)
    xdo(env, "key", "Escape")
    time.sleep(1.0)


def main():
    pellamy, builder = (os.path.abspath(a) for a in sys.argv[1:3])
    underxvfb(("xdotool", "openbox"))
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                   XDG_CACHE_HOME=os.path.join(home, "cache"), XDG_DATA_HOME=os.path.join(home, "data"))
        plain = built(builder, home, "Plain", PLAIN)
        menus = built(builder, home, "Menus", MENUS)
        manager = windowmanager(env)
        proc = subprocess.Popen([pellamy, plain, menus], env=env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=home)
        problems = []
        try:
            first = findwindow('Project "Plain.tv"', env, tries=600)
            second = findwindow('Project "Menus.tv"', env, tries=600)
            if not first or not second:
                fail("the two project browsers did not appear: %r" % titles(proc.pid, env))
            time.sleep(3)
            shoot(env, "browsers")
            if not apart(corner(first, env), corner(second, env)):
                problems.append("the two project browsers opened at one place %r" % (corner(first, env),))
            # The browser in front, which no other window covers.
            xdo(env, "windowactivate", "--sync", second, check=False)
            time.sleep(0.8)
            xdo(env, "key", "ctrl+2")
            time.sleep(0.8)
            xdo(env, "key", "Down")
            time.sleep(0.3)
            xdo(env, "key", "Return")
            editor = findwindow('.*Menu "File".*', env, tries=100)
            if not editor:
                fail("Return on the menu's row opened no menu editor")
            time.sleep(1.5)
            shoot(env, "editor")
            if not all(apart(corner(editor, env), corner(w, env)) for w in (first, second)):
                problems.append("the menu editor opened over a project browser at %r" % (corner(editor, env),))
            size = geometry(editor, env)[2:]
            for _ in range(3):
                menuinfocancelled(env, editor)
            shoot(env, "cancelled")
            marked = [t for t in titles(proc.pid, env) if t.startswith("*")]
            if marked:
                problems.append("cancelling Menu Info marked %r" % marked)
            if geometry(editor, env)[2:] != size:
                problems.append("the menu editor went from %r to %r over three dialogs" %
                                (size, geometry(editor, env)[2:]))
        finally:
            stop(proc)
            stop(manager)
        if problems:
            fail("; ".join(problems))
    print("windows open apart, a cancelled dialog changes nothing")


if __name__ == "__main__":
    main()
