#!/usr/bin/env python3
"""The script window on a desktop, as a person uses it: under Xvfb with openbox, Pellamy's start-up
and main loop run with a script window open on a button's script (editor/wescript/fixtures/
scriptwindow_testkit.cpp, which stands in for the layout editor and writes the script it gets back to a
file). The person types a handler (Return leaves the next line to the window's own indentation),
goes to line 3 (Control-L and the line dialog), comments it out (Control-minus), replaces a word
(Control-H: the text to find, then its replacement), turns a selected word into its template
(Control-semicolon), comments that line through the text's contextual menu (a secondary click on a
word of it), opens and cancels the Script menu's text attributes and colours dialogs, types a loop with
no end repeat and checks the script (the Script menu's Check Script: the loop's line is selected and an
alert says what is wrong), takes the line out and checks again (no error), and closes the
window (Control-W), which hands the script back. The window is shot with its colours and line numbers to $TV_SHOTS (when set) as
scriptwindow.ppm. The player then runs the script handed back: a project built with the button's new
script answers the click (send mouseUp) with the replaced word.

    scriptwindow.py SCRIPTWINDOW PLAYER PROJECTBUILDER

Exits 77 (skipped) when the X server does not start or openbox is missing.
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import (aftersplash, ended, ending, fail, homeenv, lineafter, newwindow, openedwindow,  # noqa: E402
                        pixels, projectfolder, readlines, screenshot, shootscreen, shownwindows, underxvfb,
                        windowmanager, writeppm, xdo)

TITLE = '.*"Go".*'
# The Script menu's title in the window's menu bar, on the screen.
SCRIPTMENU = ("303", "67")


def typeline(env, text):
    xdo(env, "type", "--delay", "30", text)
    xdo(env, "key", "Return")
    time.sleep(0.2)


def dialog(env, text):
    """Types the text into the dialog that just opened and confirms it."""
    time.sleep(1.0)
    xdo(env, "type", "--delay", "30", text)
    xdo(env, "key", "Return")
    time.sleep(0.8)


def checkscript(env, pid, what, name):
    """Chooses Check Script, the Script menu's last item, and waits for its alert: the pixels of the
    alert after Return has closed it. With $TV_SHOTS the alert is saved there as NAME.ppm and the
    screen as NAMEscreen.ppm."""
    before = shownwindows(pid, env)
    xdo(env, "mousemove", *SCRIPTMENU, "click", "1")
    time.sleep(0.8)
    xdo(env, "key", "Up", "Return")
    wid = newwindow(pid, env, before)
    if not wid:
        fail("checking %s showed no alert" % what)
    time.sleep(1.0)
    shot = screenshot(wid, env)
    if not shot:
        fail("the alert of checking %s could not be dumped" % what)
    if os.environ.get("TV_SHOTS"):
        writeppm(shot, os.path.join(os.environ["TV_SHOTS"], name + ".ppm"))
        dump = subprocess.run(["xwd", "-root", "-silent"], env=env, capture_output=True).stdout
        writeppm(pixels(dump), os.path.join(os.environ["TV_SHOTS"], name + "screen.ppm"))
    xdo(env, "key", "Return")
    time.sleep(0.8)
    return shot


def main():
    kit, player, builder = (os.path.abspath(a) for a in sys.argv[1:4])
    underxvfb(("xdotool", "openbox"), required=False)
    with tempfile.TemporaryDirectory() as home:
        env = homeenv(home)
        source, back = os.path.join(home, "button.txt"), os.path.join(home, "back.txt")
        with open(source, "w") as f:
            f.write("")
        manager = windowmanager(env)
        proc = subprocess.Popen([kit, source, back], env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                cwd=home)
        lines = readlines(proc.stdout)
        with ending(proc, manager):
            wid = aftersplash(TITLE, env, "the script window did not appear")
            time.sleep(0.5)
            typeline(env, "on mouseUp")
            typeline(env, 'put "sum" && 6 * 7')
            typeline(env, 'put "old"')
            xdo(env, "type", "--delay", "30", "end mouseUp")
            time.sleep(0.3)
            xdo(env, "key", "ctrl+l")
            dialog(env, "3")
            xdo(env, "key", "ctrl+minus")
            time.sleep(0.5)
            # Replace is one dialog: the search text, Tab, the replacement.
            xdo(env, "key", "ctrl+alt+h")
            time.sleep(1.0)
            xdo(env, "type", "--delay", "30", "sum")
            xdo(env, "key", "Tab")
            dialog(env, "total")
            # A template: "abs" selected becomes abs(number) with "number" selected, typed over.
            xdo(env, "key", "ctrl+l")
            dialog(env, "4")
            typeline(env, "get abs")
            xdo(env, "key", "Left", "shift+Left", "shift+Left", "shift+Left", "ctrl+semicolon")
            time.sleep(0.5)
            xdo(env, "type", "2")
            time.sleep(0.5)
            # The text's contextual menu: a secondary click on "get" (line 4, at the window's place on
            # the screen) takes the word, and Comment Lines, its seventh item, comments the line.
            xdo(env, "mousemove", "138", "161", "click", "3")
            time.sleep(1.0)
            for _ in range(7):
                xdo(env, "key", "Down")
                time.sleep(0.1)
            xdo(env, "key", "Return")
            time.sleep(0.8)
            # The Script menu's two settings dialogs come up over the window and Escape cancels them:
            # the text attributes (its first item) and the syntax colours (the third from its end).
            for keys, title in ((["Down"], "Script Text Attributes"), (["Up"] * 4, "Script Colours")):
                xdo(env, "mousemove", *SCRIPTMENU, "click", "1")
                time.sleep(0.8)
                xdo(env, "key", *keys, "Return")
                shown = openedwindow(title, env, "the %r dialog did not appear" % title, tries=100, last=True)
                time.sleep(0.8)
                if os.environ.get("TV_SHOTS"):
                    dump = subprocess.run(["xwd", "-root", "-silent"], env=env, capture_output=True).stdout
                    writeppm(pixels(dump), os.path.join(os.environ["TV_SHOTS"], title.replace(" ", "") + ".ppm"))
                xdo(env, "key", "Escape")
                time.sleep(0.8)
            # A loop typed as line 3 without its end repeat: Check Script selects that line and its alert
            # says what is wrong. Backspace then takes the selected line's text out and Delete its
            # return, which leaves the script as it was only when the check selected line 3 whole;
            # checked again, the script has no error, and the note that says so is another alert.
            xdo(env, "key", "ctrl+l")
            dialog(env, "3")
            typeline(env, "repeat 3 times")
            wrong = checkscript(env, proc.pid, "a loop without its end", "scriptcheckerror")
            xdo(env, "key", "BackSpace", "Delete")
            time.sleep(0.5)
            right = checkscript(env, proc.pid, "the mended script", "scriptchecked")
            if wrong == right:
                fail("the check of the mended script showed the same alert as that of the faulty one")
            shootscreen(env, "scriptwindow")
            xdo(env, "key", "ctrl+w")
            if not lineafter(lines, "closed", 10):
                fail("closing the window did not hand the script back")
            xdo(env, "key", "ctrl+q")
            ended(proc)
        with open(back) as f:
            script = f.read()
        want = 'on mouseUp\nput "total" && 6 * 7\n-- put "old"\n-- get abs(2)\nend mouseUp'
        if script.replace("--  ", "-- ").strip() != want:
            fail("the script handed back is %r, not %r" % (script, want))

        # The player runs the new script on a click.
        folder = projectfolder(home, "src", {
            "go.txt": script,
            "project.txt": 'project\nwindow "Main"\nbackground "Plain"\ncard "One" background "Plain"\n'
                           'button "Go" rect 20,20,50,120 script go.txt\n'})
        project = os.path.join(home, "Go.tv")
        subprocess.run([builder, folder, project], check=True, stdout=subprocess.DEVNULL)
        penv = dict(env)
        penv.pop("DISPLAY", None)
        run = subprocess.run([player, "--headless", project], input="send mouseUp to button 1\n",
                             capture_output=True, text=True, env=penv, timeout=60)
        if "total 42" not in run.stdout:
            fail("the player did not run the new script:\n" + run.stdout + run.stderr)


if __name__ == "__main__":
    main()
