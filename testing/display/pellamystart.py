#!/usr/bin/env python3
"""The editor on a desktop: under Xvfb with openbox, Pellamy started with folders of its own shows
its splash window, titled "Pellamy", for at least a second and then closes it; its preferences folder
and its work file are made in the freedesktop folders. With no project to open it then shows the
window of its menus, also titled "Pellamy" and taller than its content by the menu bar, its content
lines of text that say how to open a project or make a new one; at rest
in its main loop it uses well under a fifth of one processor (the user and system time of the process,
from /proc). Control-N there makes a new project, whose browser takes the menus' window's place; asked
to end, the editor ends.

    pellamystart.py PELLAMY

Exits 77 (skipped) when Xvfb, xdotool or openbox is missing or the X server does not start.
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import dark, fail, focus, grab, homeenv, stop, underxvfb, windowmanager  # noqa: E402

BOUND = 0.20
SECONDS = 3
# The height of the menus' window's content, below its bar.
MENUS_CONTENT = 80


def cputime(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def visible(title, env):
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title], env=env,
                          capture_output=True, text=True).stdout.split()


def main():
    pellamy = os.path.abspath(sys.argv[1])
    underxvfb(("xdotool", "openbox"))
    with tempfile.TemporaryDirectory() as home:
        env = homeenv(home)
        manager = windowmanager(env)
        proc = subprocess.Popen([pellamy], env=env, stdin=subprocess.DEVNULL)
        try:
            started = time.monotonic()
            deadline = started + 60
            while not visible("Pellamy", env) and time.monotonic() < deadline:
                time.sleep(0.02)
            if not visible("Pellamy", env):
                fail("no splash window titled 'Pellamy' appeared")
            print("splash after %.2f s" % (time.monotonic() - started))
            splash = visible("Pellamy", env)[0]
            deadline = time.monotonic() + 30
            while splash in visible("Pellamy", env) and time.monotonic() < deadline:
                time.sleep(0.1)
            if splash in visible("Pellamy", env):
                fail("the splash window stayed up")
            # The splash stays a second from when the editor opened it, after its launch.
            shown = time.monotonic() - started
            if shown < 1.0:
                fail("the splash window went %.2f s after the launch, before its second" % shown)
            for folder in ("config/pellamy", "cache/pellamy"):
                if not os.path.isdir(os.path.join(home, folder)):
                    fail("no folder %s was made" % folder)
            if not os.path.isfile(os.path.join(home, "cache/pellamy/Pellamy Work File")):
                fail("no work file was made in the cache folder")
            if proc.poll() is not None:
                fail("the editor ended after its splash (status %d)" % proc.returncode)
            deadline = time.monotonic() + 10
            while not visible("Pellamy", env) and time.monotonic() < deadline:
                time.sleep(0.1)
            bars = visible("Pellamy", env)
            if not bars:
                fail("no window of the menus came after the splash")
            height = int(subprocess.run(["xdotool", "getwindowgeometry", "--shell", bars[0]], env=env,
                                        capture_output=True, text=True).stdout.split("HEIGHT=")[1].split()[0])
            if height <= MENUS_CONTENT:
                fail("the menus' window shows no menu bar (%d pixels tall)" % height)
            # Below the bar it tells a newcomer what to do: lines of text, not an empty white window.
            time.sleep(0.5)
            shot = grab(bars[0], env)
            if dark(shot, (0, height - MENUS_CONTENT, shot[0], height)) < 200:
                fail("the menus' window says nothing of what a person can do (an empty window)")
            time.sleep(0.5)
            before, t0 = cputime(proc.pid), time.monotonic()
            time.sleep(SECONDS)
            used = (cputime(proc.pid) - before) / (time.monotonic() - t0)
            print("the editor at rest: %.1f%% of one processor" % (100 * used))
            if used >= BOUND:
                fail("the editor at rest uses %.0f%% of one processor" % (100 * used))
            # The key goes where the focus is: it is given to the menus' window and waited for, since on a
            # loaded machine the activation alone may not have landed yet.
            subprocess.run(["xdotool", "windowactivate", "--sync", bars[0]], env=env, capture_output=True)
            if not focus(bars[0], env):
                fail("the menus' window never took the keyboard focus")
            time.sleep(0.5)
            subprocess.run(["xdotool", "key", "ctrl+n"], env=env, capture_output=True)
            deadline = time.monotonic() + 20
            while not visible('Project "Untitled.*', env) and time.monotonic() < deadline:
                time.sleep(0.1)
            if not visible('Project "Untitled.*', env):
                fail("Control-N in the menus' window made no new project")
            time.sleep(1)
            if visible("Pellamy", env):
                fail("the menus' window stayed beside the new project's browser")
        finally:
            stop(proc)
            manager.kill()
            manager.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main())
