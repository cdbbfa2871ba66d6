#!/usr/bin/env python3
"""What a person meets first in Pellamy's windows, on a desktop: under Xvfb with openbox, Pellamy
opens a project of one window with two cards (the first with a field, a button and a rectangle).
- Return on the window's row opens its card browser and a double click the first card in a layout
  window, high enough for the whole card: no window is marked changed ("*" before the title). The layout window is sized by the window
  manager: still no mark; closed and opened again it has its new size.
- The project browser brought in front by the window manager takes the keys: Control-2 lists the
  project's menus there, and the layout window still shows the first card.
- Control-Q quits without asking to save, as nothing changed.
- Started again, the project browser's Control-T opens the first window's script, and a key typed
  into the new script window once its caret blinks is drawn there at once (before the re-colouring three seconds on,
  which the text used to wait for, or for the next key), and a drag across its lines selects them. Then, in the first card's layout window with
  nothing selected, Control-I (the objects' info) opens nothing, and option-Control-I the card's info
  dialog (Escape closes it); the button dragged, the move undone (Control-Z) and redone
  (option-Control-Z).
The screen is written to $TV_SHOTS (when set) as pellamyfront-STEP.ppm.

    pellamyfront.py PELLAMY PROJECTBUILD

Exits 77 (skipped) when the X server does not start or openbox or xdotool is missing.
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import (FIRSTCARD, cardframe, ending, fail, findwindow, focus, geometry, grab, homeenv,  # noqa: E402
                        markedtitles, openedwindow, projectfrom, screenshot, settled, shootscreen, shownwindows,
                        starteditor, stop, underxvfb, waitfor, windowmanager, windowtitles, xdo)

PROJECT = FIRSTCARD + "card second background back\n"
BROWSER = 'Project "Front.tv"'
LAYOUT = 'Card "first" ID = 1000'


def shoot(env, step):
    shootscreen(env, "pellamyfront", step)


def drawn(env, window, what):
    """Waits until the window has finished drawing (its picture steady); fails naming `what` when it
    does not settle."""
    if not settled(lambda: screenshot(window, env), seconds=60):
        fail("the %s did not settle" % what)


def gone(env, window):
    """Whether the window no longer exists, waiting for it to go."""
    return waitfor(lambda: subprocess.run(["xdotool", "getwindowname", window], env=env,
                                          capture_output=True).returncode != 0, 30)


def ink(shot, top, bottom, right):
    """The dark pixels of the script text's first lines (below the pop-up strip)."""
    return sum(1 for row in shot[2][top:bottom] for p in row[:right] if sum(p) < 300)


def onfirstrow(env, browser, key, pause):
    """Brings the project browser to the front and presses key on its first window's row."""
    xdo(env, "windowactivate", "--sync", browser, check=False)
    time.sleep(pause)
    xdo(env, "key", "Down")
    time.sleep(pause)
    xdo(env, "key", key)


def typedatonce(env, browser, problems):
    """Control-T on the first window's row, then a key at once into the new script window: its text is
    drawn within a second."""
    onfirstrow(env, browser, "ctrl+t", 0.5)
    script = openedwindow('Script of window "main".*', env, "Control-T did not open the window's script", tries=100)
    if not waitfor(lambda: screenshot(script, env), 30):
        fail("the new script window could not be dumped")
    if not focus(script, env):
        fail("the new script window did not take the keyboard focus")
    # The window is opened once its caret blinks: the editor has finished opening it and runs its idle
    # pass. Keys typed before then wait behind the open on a loaded machine, however the text is drawn.
    caret = set()
    if not waitfor(lambda: caret.add(ink(grab(script, env), 52, 72, 200)) or len(caret) > 1, 30):
        fail("the new script window's caret never blinked")
    blank = min(caret)
    xdo(env, "type", "--delay", "20", "put")
    typed = time.monotonic()
    # Drawn before the re-colouring three seconds on would draw it.
    drawn = waitfor(lambda: ink(grab(script, env), 52, 72, 200) > blank + 20, 2.5)
    took = time.monotonic() - typed
    shoot(env, "script")
    if drawn:
        print("the typed keys were drawn after %.0f ms" % (took * 1000))
    elif waitfor(lambda: ink(grab(script, env), 52, 72, 200) > blank + 20, 10):
        problems.append("the keys typed into the new script window waited for the re-colouring (drawn after "
                        "%.0f ms)" % ((time.monotonic() - typed) * 1000))
    else:
        problems.append("the keys typed into the new script window never showed there")
    dragselects(env, script, problems)


def selected(shot):
    """How many pixels of the script's text show the selection's colour (a blue, whatever its shade)."""
    return sum(1 for row in shot[2][52:200] for p in row[:400] if p[2] > 180 and p[0] < 120)


def dragselects(env, script, problems):
    """More lines typed, then a drag from the first line down across the next two: the selection shows
    while the button is still down (the text engine used to be told the button was up at once, so a
    drag selected nothing)."""
    for line in ("put 1", "put 2", "put 3"):
        xdo(env, "key", "Return")
        xdo(env, "type", "--delay", "20", line)
    time.sleep(0.5)
    xdo(env, "mousemove", "--window", script, 12, 58)
    xdo(env, "mousedown", 1)
    for x, y in ((30, 64), (50, 74), (70, 84)):
        xdo(env, "mousemove", "--window", script, x, y)
        time.sleep(0.1)
    dragged = waitfor(lambda: selected(grab(script, env)) > 300, 2.0)
    shoot(env, "drag")
    xdo(env, "mouseup", 1)
    if not dragged:
        problems.append("a drag across the script's lines showed no selection while the button was down")


def cardbrowser(env, browser):
    """Return on the first window's row: its card browser."""
    onfirstrow(env, browser, "Return", 0.3)
    cards = openedwindow('\\*?Cards of .*', env, "Return on the window's row opened no card browser", tries=300)
    drawn(env, cards, "card browser")
    return cards


def openlayout(env, cards, proc):
    """A double click on the first card's row: its layout window, unmarked, once it has settled."""
    xdo(env, "windowactivate", "--sync", cards, check=False)
    time.sleep(0.5)
    xdo(env, "mousemove", "--window", cards, "120", "90", "click", "--repeat", "2", "--delay", "80", "1")
    layout = findwindow("\\*?" + LAYOUT, env, tries=300)
    if not layout:
        fail("a double click on the first card opened no layout window: %r" % windowtitles(proc.pid, env))
    # The editor has taken the window manager's placing of the window once the window tells its card's
    # place at the window's height; it takes the manager's steps for half a second after the map as
    # the placing's, not as a person's sizing.
    if not waitfor(lambda: (cardframe(layout, env) or (0, 0))[1] == geometry(layout, env)[3], 60):
        fail("the layout window never told its card's place")
    time.sleep(1.0)
    drawn(env, layout, "layout window")
    return layout


def started(pellamy, project, env, home):
    """Pellamy on the project, once its project browser shows (and the splash has gone)."""
    proc = starteditor(pellamy, [project], env, home)
    browser = findwindow(BROWSER, env, tries=600)
    if not browser:
        stop(proc)
        fail("the project browser did not appear")
    time.sleep(3)
    return proc, browser


def layoutwork(pellamy, project, env, home, problems):
    """The layout window opened, sized, closed and opened again; its keys; the browser's Control-2;
    Control-Q."""
    proc, browser = started(pellamy, project, env, home)
    with ending(proc):
        cards = cardbrowser(env, browser)
        layout = openlayout(env, cards, proc)
        shoot(env, "opened")
        # The whole card shows: its 280 rows with the margins above and below it, the horizontal scroll
        # bar and the window's menu bar (at least 20 pixels).
        if geometry(layout, env)[3] < 12 + 280 + 12 + 15 + 20:
            problems.append("the layout window opened %d pixels high, too low for the card's 280 rows" %
                            geometry(layout, env)[3])
        marked = markedtitles(proc.pid, env)
        if marked:
            problems.append("opening the layout window marked %r" % marked)
        xdo(env, "windowsize", layout, 600, 420)
        # The editor has taken the new size once the window tells the card's place at its new height.
        if not waitfor(lambda: (cardframe(layout, env) or (0, 0))[1] == geometry(layout, env)[3] == 420, 30):
            problems.append("the layout window was not sized: %r" % (geometry(layout, env),))
        drawn(env, layout, "sized layout window")
        marked = markedtitles(proc.pid, env)
        if marked:
            problems.append("resizing the layout window marked %r" % marked)
        sized = geometry(layout, env)[2:]
        focus(layout, env)
        xdo(env, "key", "ctrl+w")
        if not gone(env, layout):
            fail("Control-W did not close the layout window: %r" % windowtitles(proc.pid, env))
        layout = openlayout(env, cards, proc)
        if not waitfor(lambda: geometry(layout, env)[2:] == sized, 10):
            problems.append("the layout window opened again at %r, not at its new size %r" %
                            (geometry(layout, env)[2:], sized))
        # The project browser brought in front by the window manager takes Control-2.
        xdo(env, "windowactivate", "--sync", browser, check=False)
        focus(browser, env)
        drawn(env, browser, "project browser brought in front")
        windows = grab(browser, env)
        xdo(env, "key", "ctrl+2")
        listed = settled(lambda: screenshot(browser, env), lambda shot: shot != windows, 30)
        shoot(env, "menus")
        if not findwindow(LAYOUT, env, tries=1):
            problems.append("Control-2 in the project browser turned the layout window's card: %r" %
                            windowtitles(proc.pid, env))
        if not listed:
            problems.append("Control-2 in the project browser did not list its menus")
        focus(browser, env)
        xdo(env, "key", "ctrl+q")
        if not waitfor(lambda: proc.poll() is not None, 30):
            shoot(env, "quit")
            problems.append("Control-Q did not quit at once: %r" % windowtitles(proc.pid, env))


def undoredo(env, layout, problems):
    """The button Go dragged up and left, the move undone (Control-Z) and redone (option-Control-Z): the
    card shows it moved, back, and moved again."""
    def card():
        return grab(layout, env)[2][40:300]
    focus(layout, env)
    before = card()
    xdo(env, "mousemove", "--window", layout, 340, 252, "mousedown", 1)
    time.sleep(0.3)
    for step in range(1, 6):
        xdo(env, "mousemove", "--window", layout, 340 - 10 * step, 252 - 10 * step)
        time.sleep(0.08)
    xdo(env, "mouseup", 1)

    def after(test):
        """The card once it has finished drawing a picture that passes `test`; None when none comes."""
        return settled(lambda: screenshot(layout, env), lambda shot: test(shot[2][40:300]), 30)
    moved = after(lambda shot: shot != before)
    if not moved:
        problems.append("the drag did not move the button")
        return
    moved = moved[2][40:300]
    xdo(env, "key", "ctrl+z")
    undone = after(lambda shot: shot != moved)
    if not undone:
        problems.append("Control-Z did not undo the move")
        return
    xdo(env, "key", "ctrl+alt+z")
    redone = after(lambda shot: shot == moved)
    shoot(env, "redone")
    if not redone:
        problems.append("option-Control-Z (Redo) did not redo the undone move")


def scripttyping(pellamy, project, env, home, problems):
    """A second run: the typed keys of a new script window."""
    proc, browser = started(pellamy, project, env, home)
    with ending(proc):
        typedatonce(env, browser, problems)
        layout = openlayout(env, cardbrowser(env, browser), proc)
        # One key, one command: Control-I is the objects' info (nothing is selected), option-Control-I
        # the card's.
        before = shownwindows(proc.pid, env)
        focus(layout, env)
        xdo(env, "key", "ctrl+i")
        time.sleep(1.5)
        if shownwindows(proc.pid, env) - before:
            problems.append("Control-I with nothing selected opened %r" % windowtitles(proc.pid, env))
            xdo(env, "key", "Escape")
            time.sleep(0.5)
        focus(layout, env)
        xdo(env, "key", "ctrl+alt+i")
        if not findwindow("Card Info", env, tries=300):
            problems.append("option-Control-I opened no card info dialog")
        else:
            xdo(env, "key", "Escape")
            time.sleep(0.8)
        undoredo(env, layout, problems)


def main():
    pellamy, builder = (os.path.abspath(a) for a in sys.argv[1:3])
    underxvfb(("xdotool", "openbox"))
    with tempfile.TemporaryDirectory() as home:
        env = homeenv(home)
        project = projectfrom(builder, home, "Front", PROJECT)
        manager = windowmanager(env)
        problems = []
        with ending(manager):
            layoutwork(pellamy, project, env, home, problems)
            scripttyping(pellamy, project, env, home, problems)
        if problems:
            fail("; ".join(problems))
    print("typed keys drawn at once, no marks without a change, keys of the window in front")


if __name__ == "__main__":
    main()
