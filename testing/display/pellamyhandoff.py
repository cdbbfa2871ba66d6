#!/usr/bin/env python3
"""Run and back, as a person does it: under Xvfb with openbox, Pellamy opens Trip and Control-R
runs it. The editor quits and Tolvane, the authoring program, shows the project at the window and card
the editor handed over (card "a1" of window "Trip": the editor's Run names the first of each). The
Right arrow goes, by the card's script, to card "b2" of window "Second", whose script quits at the
Down arrow with "close all windows and show card" (the quit that hands the editor the window and card;
a plain quit hands back the project alone), and the editor comes back by itself on the same project
with that window's card browser and that card's layout window open (the time it took is printed: the
benchmark holds the editor's speed). Each step waits for what it needs (a window shown, the focus taken,
a program ended), never for a fixed time. Screenshots go to $TV_SHOTS (when set) as pellamyhandoff-*.ppm.

    pellamyhandoff.py PELLAMY TOLVANE PROJECTBUILD

Pellamy finds Tolvane beside its own folder, as the build and the install lay them out. Exits 77
(skipped) when the X server does not start or openbox or xdotool is missing.
"""
import os
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import (fail, findwindow, focus, homeenv, openedwindow, projectfrom, shootscreen,  # noqa: E402
                        shownwindows, stop, underxvfb, waitfor, windowmanager, xdo)

TRIP = """project
window "Trip" rect 60,60,360,460
background "A"
card "a1" background "A" script a1.script
card "a2" background "A"
window "Second" rect 80,500,380,900
background "B"
card "b1" background "B"
card "b2" background "B" script b2.script
card "b3" background "B"
"""
A1 = 'on arrowKey which\r  if which is "right" then go to card 2 of window "Second"\r  else pass arrowKey\rend arrowKey\r'
B2 = 'on arrowKey which\r  if which is "down" then close all windows and show card\r  else pass arrowKey\rend arrowKey\r'


def shoot(env, step):
    shootscreen(env, "pellamyhandoff", step)


def pidof(wid, env):
    out = subprocess.run(["xdotool", "getwindowpid", wid], env=env, capture_output=True, text=True).stdout
    return int(out) if out.strip().isdigit() else None


def alive(pid):
    try:
        os.kill(pid, 0)
    except OSError:
        return False
    with open("/proc/%d/stat" % pid) as f:
        return f.read().rsplit(")", 1)[1].split()[0] != "Z"


def end(pid):
    """Ends a program this test had started (through the editor or the relaunch tool), by its id."""
    if pid and alive(pid):
        os.kill(pid, signal.SIGTERM)
        deadline = time.monotonic() + 10
        while alive(pid) and time.monotonic() < deadline:
            time.sleep(0.1)
        if alive(pid):
            os.kill(pid, signal.SIGKILL)


def key(env, wid, name):
    """The key pressed in the window once the X server answers that it has the focus."""
    xdo(env, "windowactivate", "--sync", wid, check=False)
    if not focus(wid, env):
        fail("the window %s did not take the focus for %s" % (wid, name))
    xdo(env, "key", name)


def ended(pid, seconds=30):
    """Whether the program ended within the seconds."""
    return waitfor(lambda: not alive(pid), seconds)


def main():
    pellamy, tolvane, builder = (os.path.abspath(a) for a in sys.argv[1:4])
    underxvfb(("xdotool", "openbox"))
    expected = os.path.join(os.path.dirname(os.path.dirname(pellamy)), "Tolvane")
    if os.path.realpath(expected) != os.path.realpath(tolvane):
        fail("Tolvane is not beside the editor's folder: %s" % tolvane)
    with tempfile.TemporaryDirectory() as home:
        env = homeenv(home)
        trip = projectfrom(builder, home, "Trip", TRIP, {"a1.script": A1, "b2.script": B2})
        manager = windowmanager(env)
        log = open(os.environ.get("TV_LOG", os.devnull), "w")
        proc = subprocess.Popen([pellamy, trip], env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                cwd=home)
        runtime = back = None
        try:
            browser = openedwindow('Project "Trip.tv"', env, "the editor showed no project browser of Trip",
                                   tries=600)
            # The splash goes: the browser is the editor's one window.
            if not waitfor(lambda: shownwindows(proc.pid, env) == {browser}, 60):
                fail("the editor's splash did not go")
            key(env, browser, "ctrl+r")
            try:
                proc.wait(timeout=30)
            except subprocess.TimeoutExpired:
                fail("the editor did not quit after Run")
            card = openedwindow("Trip", env, "Tolvane showed no window Trip after the editor's Run", tries=300)
            runtime = pidof(card, env)
            if not runtime or os.path.realpath("/proc/%d/exe" % runtime) != os.path.realpath(tolvane):
                fail("the window Trip is not Tolvane's")
            shoot(env, "run")
            answer = subprocess.run(["xdotool", "getwindowname", card], env=env, capture_output=True,
                                    text=True).stdout.strip()
            if answer != "Trip":
                fail("Tolvane's window is %r" % answer)
            key(env, card, "Right")
            second = openedwindow("Second", env, "the Right arrow did not go to the window Second in Tolvane")
            shoot(env, "second")
            key(env, second, "Down")
            quit = time.monotonic()
            if not ended(runtime):
                fail("Tolvane did not quit at the Down arrow")
            browser = openedwindow('Project "Trip.tv"', env,
                                   "the editor did not come back on Trip after Tolvane quit")
            back = pidof(browser, env)
            cards = findwindow('Cards of "Second" ID = [0-9]+', env)
            layout = findwindow('Card "b2" ID = [0-9]+', env)
            took = time.monotonic() - quit
            print("the editor came back %.1f s after the quit" % took)
            shoot(env, "back")
            if not cards:
                fail("the editor came back without the card browser of the window Second")
            if not layout:
                fail("the editor came back without the layout window of card b2")
            key(env, layout, "ctrl+q")
            if back and not ended(back):
                fail("the editor that came back did not quit")
        finally:
            stop(proc)
            end(runtime)
            end(back)
            manager.kill()
            manager.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main())
