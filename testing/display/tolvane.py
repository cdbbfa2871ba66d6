#!/usr/bin/env python3
"""Tolvane on a desktop, as a person uses it: under Xvfb with openbox, the authoring program runs a
project of a button and a field (authoring/fixtures/demo). The person opens the button's script from
the message box while the project runs, changes "10" into "100" and clicks the button: the field shows
the new script's answer. The script window's Messages pop-up lists the handler templates, and its
closeCard item goes into the script, saved; the Handlers pop-up lists the three handlers. Then a click
in the script's margin sets a breakpoint at line 2, F7 opens the message watcher, and a click on the
button stops at the breakpoint (the variable watcher opens); F10 three times steps through three
statements (the script window shows the stopped line selected), a click on x in the variable watcher
gives it 7, and F5 runs on: the field shows the answer with x's new value, and the line is no longer
selected. A click on the button Bad, whose script fails, shows the error dialog, and Return opens the failing script at
its line. Then the picture-filter editor on the graphic Pic: filters added, moved, switched off, given
data and removed, each change seen in the graphic's filters, then opened again by the filter's name, the
filter switched off and the project saved. Last, a click on the menu File's item New
with Shift held opens the item's script instead of running it. The screen is shot at each step to
$TV_SHOTS (when set) as tolvane_*.ppm. After Tolvane has ended, the player, headless, reads the saved
project's filter back, and the edit line opens nothing there.

    tolvane.py TOLVANE PROJECTBUILDER FIXTURE PLAYER

Exits 77 (skipped) when the X server does not start or openbox is missing.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import (Session, atcard, colourbox, fail, findwindow, focus, geometry, grab,  # noqa: E402
                        homeenv, newwindow, openedwindow, pixels, shownwindows, stop, underxvfb, waitfor,
                        windowmanager, writeppm, xdo)

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SELECTED = (53, 132, 228)  # the script window's selected text


def shoot(env, name):
    """The screen to $TV_SHOTS as tolvane_NAME.ppm, when it is set."""
    shots = os.environ.get("TV_SHOTS")
    if not shots:
        return
    dump = subprocess.run(["xwd", "-root", "-silent"], env=env, capture_output=True).stdout
    writeppm(pixels(dump), os.path.join(shots, "tolvane_%s.ppm" % name))


def click(env, wid, x, y, settle=0.6):
    """A press and release at (x, y) in the window's content, below its menu bar."""
    xdo(env, *atcard(wid, env, x, y))
    time.sleep(0.2)
    xdo(env, "mousedown", 1)
    time.sleep(0.1)
    xdo(env, "mouseup", 1)
    time.sleep(settle)


def pressed(env, wid, key):
    """The key pressed in the window once it has the focus."""
    focus(wid, env)
    xdo(env, "key", "--window", wid, key)
    time.sleep(0.8)


def popups(s, env, script):
    """The script window's pop-ups: the Messages button's list of handler templates, its fourth item
    (closeCard) chosen from the keyboard with the insertion point at the script's end, saved
    (Control-S) and read back from the button; then the Handlers button's list, with the new handler
    third, closed with Escape."""
    click(env, script, 300, 28 + 13 * 12)  # below the last line: the insertion point at the end
    click(env, script, 87 + 81 * 3 + 30, 14, settle=1.0)  # Messages, the fourth of the five
    shoot(env, "messagespopup")
    for key in ("Down", "Down", "Down", "Down", "Return"):
        xdo(env, "key", key)
        time.sleep(0.2)
    time.sleep(0.6)
    pressed(env, script, "ctrl+s")
    last = s.reply('put the last line of the script of button "Go"')
    if last != "end closeCard":
        fail("the Messages pop-up's closeCard item did not go into the script: its last line is %r" % last)
    click(env, script, 40, 14, settle=1.0)  # Handlers
    shoot(env, "handlerspopup")
    xdo(env, "key", "Escape")
    time.sleep(0.6)


def scripterror(s, env, card):
    """A click on the button Bad, whose line 3 divides by a function there is not: the error dialog,
    and Return (its Cancel) opens the button's script at that line."""
    before = shownwindows(s.proc.pid, env)
    click(env, card, 270, 115, settle=1.0)
    dialog = newwindow(s.proc.pid, env, before)
    if not dialog:
        fail("the script error opened no dialog")
    shoot(env, "error")
    pressed(env, dialog, "Return")
    # The window's title names the button by its long id: Bad is the card's second button.
    if not findwindow("Script of card button ID 2 .*", env, tries=50):
        fail("the failing script did not open after the error dialog")
    time.sleep(0.5)
    shoot(env, "errorline")


def filtereditor(s, env, card):
    """The picture-filter editor on the graphic Pic once it shows a picture: Add twice (the second named
    "edge"), Up, On/Off, Data and Remove, each seen in the graphic's filters."""
    picture = os.path.join(ROOT, "runtime", "picturesio", "testdata", "pict_fill.png")
    s.typed('set the picture of graphic "Pic" to file "%s"' % picture)
    s.typed('edit the filters of graphic "Pic"')
    editor = openedwindow("Filters of.*", env, "the picture-filter editor did not open", tries=100)
    xdo(env, "windowmove", editor, 40, 420)
    time.sleep(0.8)

    def button(i):
        return 6 + i * 56 + 20, 12

    def answer(text=None):
        """The ask dialog a button opened: the text typed over its default, then Return."""
        time.sleep(0.8)
        if text is not None:
            xdo(env, "key", "ctrl+a")
            xdo(env, "type", "--delay", "40", text)
        xdo(env, "key", "Return")
        time.sleep(0.8)

    click(env, editor, *button(0))  # Add: the name and the type as they are offered
    answer()
    answer()
    s.asked('the filters of graphic "Pic"', "Filter")
    click(env, editor, *button(0))
    answer("edge")
    answer("edge")
    s.asked('the filters of graphic "Pic"', "Filter,edge")
    click(env, editor, *button(2))  # Up: edge, the one selected, goes first
    s.asked('the filters of graphic "Pic"', "edge,Filter")
    click(env, editor, *button(4))  # On/Off
    s.asked('the disabled of filter 1 of graphic "Pic"', "true")
    click(env, editor, *button(7))  # Data: two bytes
    answer("0a0b")
    shoot(env, "filters")
    xdo(env, "windowraise", card)
    time.sleep(0.8)
    shoot(env, "filtered")  # the picture drawn with the filter still on
    click(env, editor, *button(1))  # Remove edge
    s.asked('the filters of graphic "Pic"', "Filter")
    s.asked('the disabled of filter 1 of graphic "Pic"', "false")
    # Opened again by the filter's name, letter case aside, which it selects: switched off and saved.
    s.typed('edit filter "filter" of graphic "Pic"')
    time.sleep(0.8)
    click(env, editor, *button(4))
    s.asked('the disabled of filter 1 of graphic "Pic"', "true")
    shoot(env, "filteroff")
    s.typed("save project")
    time.sleep(1.0)


def playerreadsback(player, project, env):
    """The player, headless, on a copy of the project Tolvane saved: the graphic's filter as it was left,
    switched off, and the same edit line answering nothing and opening nothing."""
    with tempfile.TemporaryDirectory() as scratch:
        copy = os.path.join(scratch, "Demo")
        shutil.copyfile(project, copy)
        lines = ['put the filters of graphic "Pic"', 'put the disabled of filter 1 of graphic "Pic"',
                 'edit filter 1 of graphic "Pic"', 'put "[" & the result & "]"']
        run = subprocess.run([player, "--headless", copy], input="\n".join(lines) + "\n", text=True,
                             capture_output=True, env=env, cwd=scratch, timeout=60)
    got = [line for line in run.stdout.splitlines() if line]
    if got != ["Filter", "true", "[]"] or run.stderr.strip():
        fail("the player read back %r (standard error %r)" % (got, run.stderr))


def menuscript(s, env, card):
    """The menu File in the card window's bar, and its item New clicked with Shift held: the item's
    script opens (editMenus and editScripts are true) and the item does not run."""
    s.typed('put empty into card field "Out"')
    s.typed('insert menu "File"')
    time.sleep(1.0)
    # F10 opens the bar's first menu, the application menu; Right goes to File, Down to New.
    xdo(env, "windowactivate", "--sync", card)
    xdo(env, "windowfocus", "--sync", card, "key", "F10")
    time.sleep(0.6)
    xdo(env, "key", "Right", "Down")
    time.sleep(0.5)
    shoot(env, "menu")
    x, y, _, _ = geometry(card, env)
    xdo(env, "mousemove", "--sync", str(x + 110), str(y + 17))
    time.sleep(0.3)
    xdo(env, "keydown", "shift")
    xdo(env, "click", "1")
    xdo(env, "keyup", "shift")
    if not findwindow("Script of item ID .*", env, tries=50):
        shoot(env, "menuscript")
        fail("a Shift-click on a menu item did not open its script")
    time.sleep(0.5)
    shoot(env, "menuscript")
    if s.reply('put card field "Out"') != "":
        s.problems.append("the item ran on a Shift-click")


def main():
    tolvane, builder, fixture, player = (os.path.abspath(a) for a in sys.argv[1:5])
    underxvfb(("xdotool", "openbox", "xwd"), required=False)
    with tempfile.TemporaryDirectory() as home:
        env = homeenv(home)
        manager = windowmanager(env)
        try:
            with Session(tolvane, fixture, env=env, builder=builder, name="Demo") as s:
                card = openedwindow("Demo", env, "the project's window did not appear", tries=300)
                button = (card, 150, 115)  # the button Go in the card
                s.typed('edit the script of button "Go"')
                script = openedwindow("Script of.*", env, "the script window did not open", tries=100)
                xdo(env, "windowmove", script, 520, 60)
                time.sleep(1)
                # After "10" on line 4 (the strip is 28 high, a line 12): a 0 makes it 100.
                click(env, script, 104, 28 + 3 * 12 + 6)
                xdo(env, "type", "--delay", "50", "0")
                time.sleep(0.5)
                shoot(env, "edited")
                click(env, *button, settle=1.0)
                click(env, *button, settle=1.0)
                if s.reply('put card field "Out"') != "total 200":
                    fail("the changed script did not run")
                popups(s, env, script)
                # The breakpoint at line 2 (a click in its line number), the message watcher, the stop.
                click(env, script, 10, 28 + 12 + 6)
                xdo(env, "key", "F7")
                time.sleep(1)
                if not findwindow("Message Watcher", env, tries=50):
                    fail("the message watcher did not open")
                s.typed('put empty into card field "Out"')
                time.sleep(0.5)
                click(env, *button, settle=1.5)
                if not findwindow("Variable Watcher", env, tries=50):
                    fail("the debugger did not stop at the breakpoint")
                shoot(env, "stopped")
                for step in range(3):
                    xdo(env, "key", "F10")
                    time.sleep(1.0)
                    shoot(env, "step%d" % (step + 1))
                # The stop shows its line selected in the script window.
                if not waitfor(lambda: colourbox(grab(script, env), SELECTED), 20):
                    s.problems.append("the stopped line was not selected in the script window")
                # Stopped before line 5 with x at 200: a click on x's row asks for its new value, 7,
                # and the run goes on with it.
                watcher = findwindow("Variable Watcher", env, tries=50)
                click(env, watcher, 10, 48, settle=1.0)
                xdo(env, "key", "ctrl+a")
                xdo(env, "type", "--delay", "40", "7")
                xdo(env, "key", "Return")
                time.sleep(1.0)
                shoot(env, "changed")
                xdo(env, "key", "F5")
                time.sleep(1.5)
                shoot(env, "ran")
                # Once the run has ended the line it stopped at is no longer selected.
                if not waitfor(lambda: colourbox(grab(script, env), SELECTED) is None, 20):
                    s.problems.append("the last stopped line stayed selected after the run")
                if s.reply('put card field "Out"') != "total 7":
                    fail("the script did not run on from the breakpoint with the value given to x")
                shoot(env, "watchers")
                scripterror(s, env, card)
                filtereditor(s, env, card)
                menuscript(s, env, card)
                if s.problems:
                    fail("; ".join(s.problems))
                saved = os.path.join(s.scratch.name, "Demo")
            playerreadsback(player, saved, env)
        finally:
            stop(manager)
    print("ok")


if __name__ == "__main__":
    main()
