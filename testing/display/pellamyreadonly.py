#!/usr/bin/env python3
"""A project that cannot be written, in Pellamy as a person meets it, run as a user the file modes bind
(nobody, 65534, through setpriv when the test runs as root, which the modes do not bind). Two cases:
Deck.tv, writable, in a folder that takes no new file (Locked), and Only.tv, a read-only file.

From a terminal (--headless) each says its own message: the folder's '"Deck.tv" is in a folder that
takes no new file, so it opens read-only.' with its explanation and OK; the file's '"Only.tv" is a
read-only file and can only be read.' with Cancel and Open Read-Only. Neither is called "open in
another program". Both open after the default answer (the editor lists the project browser), Cancel
leaves Only.tv closed with the editor still answering, and quit ends it with status 0.

On a desktop under Xvfb with openbox each alert (titled "Pellamy") comes before the project browser;
a card pasted in the card browser marks the project ("*"). Control-S writes nothing to the file and
the editor goes on with the mark kept. For Deck, Save As (Control-Alt-S) into the home folder then
keeps the change, which the player reads (three cards); for Only, Control-Q asks to save the changes
under another name, and Cancel keeps the editor and the marked project. The files are the same bytes
as before throughout. Screenshots go to $TV_SHOTS (when set) as pellamyreadonly-*.ppm.

    pellamyreadonly.py PELLAMY PLAYER PROJECTBUILD

Exits 77 (skipped) when the X server does not start, or openbox, xdotool, xprop or (as root) setpriv
is missing.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import (ending, fail, focus, homeenv, projectfolder, shootscreen, skip, stop, underxvfb,  # noqa: E402
                        waitfor, windowmanager, xdo)
from pellamyfile import keys, pasted, titled, typed  # noqa: E402

# The unprivileged user the editor runs as when the test runs as root.
NOBODY = 65534
DECK = """# A window of two cards.
window "Deck" rect 40,40,340,440
background "Plain"
card "one" background "Plain"
card "two" background "Plain"
"""
FOLDER_TEXT = ('"Deck.tv" is in a folder that takes no new file, so it opens read-only.\n'
               'Save its changes under another name. [*OK]')
FILE_TEXT = '"Only.tv" is a read-only file and can only be read.'
FILE_BUTTONS = "[Cancel/*Open Read-Only]"
CARDS = 'Cards of "Deck" ID = 100'


def asuser(command):
    """The command as the user the modes bind: itself when the test is not root."""
    if os.geteuid() != 0:
        return command
    return ["setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY, "--clear-groups"] + command


def own(path):
    """Gives the path to the user the editor runs as."""
    if os.geteuid() == 0:
        os.chown(path, NOBODY, NOBODY)


def shoot(env, name):
    shootscreen(env, "pellamyreadonly", name)


def scene(builder, scratch):
    """The home folder (the user's own, with its settings folders), Locked/Deck.tv in a folder that takes
    no new file and the read-only Only.tv; the environment the editor runs in."""
    os.chmod(scratch, 0o755)
    home = os.path.join(scratch, "home")
    os.mkdir(home)
    env = dict(homeenv(home), XDG_RUNTIME_DIR=os.path.join(home, "run"))
    # The caller's session bus and its folders are not the user's.
    env.pop("DBUS_SESSION_BUS_ADDRESS", None)
    built = os.path.join(home, "Built.tv")
    subprocess.run([builder, projectfolder(home, "Deck", {"project.txt": DECK}), built], check=True,
                   capture_output=True)
    locked = os.path.join(home, "Locked")
    os.mkdir(locked)
    deck, only = os.path.join(locked, "Deck.tv"), os.path.join(home, "Only.tv")
    shutil.copyfile(built, deck)
    shutil.copyfile(built, only)
    os.chmod(only, 0o444)
    for folder in ("config", "cache", "data", "run"):
        os.mkdir(os.path.join(home, folder), 0o700)
    for root, folders, files in os.walk(home):
        for name in folders + files:
            own(os.path.join(root, name))
    own(home)
    # As root the folder stays root's (the user may not add to it); else its own modes say so.
    os.chown(locked, os.geteuid(), os.getegid())
    os.chmod(locked, 0o755 if os.geteuid() == 0 else 0o555)
    return home, env, deck, only


def onterminal(pellamy, project, answers, env, home):
    """Pellamy --headless on the project, given the lines; its status, output and error."""
    run = subprocess.run(asuser([pellamy, "--headless", project]), input="".join(a + "\n" for a in answers),
                         capture_output=True, text=True, timeout=120, env={k: v for k, v in env.items() if k != "DISPLAY"}, cwd=home)
    return run.returncode, run.stdout, run.stderr


def terminal(pellamy, env, home, deck, only):
    """The messages, from a terminal: their exact words and what each answer does."""
    problems = []
    cases = [
        (deck, "OK", ["", "windows", "quit"], FOLDER_TEXT, ['0 Project "Deck.tv"']),
        (only, "Open Read-Only", ["", "windows", "quit"], FILE_TEXT + "\nChanges to it cannot be saved. "
         + FILE_BUTTONS, ['0 Project "Only.tv"']),
        (only, "Cancel", ["Cancel", "windows", "quit"], FILE_TEXT, []),
    ]
    for project, answer, lines, said, windows in cases:
        what = "%s answered %s" % (os.path.basename(project), answer)
        before = open(project, "rb").read()
        status, out, err = onterminal(pellamy, project, lines, env, home)
        if status != 0:
            problems.append("%s: the editor ended with status %d: %s" % (what, status, err.strip()))
        # The alert's words go to the terminal's error stream, the commands' answers to its output.
        if said not in err:
            problems.append("%s: the editor said %r, not %r" % (what, err, said))
        if "another program" in err:
            problems.append("%s: the file was called open in another program: %r" % (what, err))
        listed = [line for line in out.splitlines() if line.startswith("0 ")]
        if listed != windows:
            problems.append("%s: the editor listed the windows %r, not %r" % (what, listed, windows))
        if open(project, "rb").read() != before:
            problems.append("%s: the file was written" % what)
    if problems:
        fail("; ".join(problems))


def start(pellamy, project, env, home):
    return subprocess.Popen(asuser([pellamy, project]), env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=open(os.environ.get("TV_LOG", os.devnull), "w"),
                            cwd=home)


def alerts(env):
    """The ids of the shown alerts: windows titled "Pellamy" with a frame (the editor's hidden windows
    take that title too, and so does its splash, which has no frame)."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Pellamy$"], env=env,
                           capture_output=True, text=True).stdout.split()
    def framed(wid):
        hints = subprocess.run(["xprop", "-id", wid, "_MOTIF_WM_HINTS"], env=env, capture_output=True,
                               text=True).stdout
        return "= 0x2, 0x0, 0x0" not in hints
    return [wid for wid in found if framed(wid)]


def alert(env, seconds):
    """The id of a shown alert (see alerts), None when none is shown within the seconds."""
    return waitfor(lambda: (alerts(env) or [None])[0], seconds)


def answer(env, wid, key, what):
    """Presses the key in the alert until it goes (a key pressed before the alert takes the focus is
    lost); the test fails with `what` when it stays."""
    def gone():
        if wid not in alerts(env):
            return True
        if focus(wid, env, seconds=5):
            xdo(env, "key", "--window", wid, key, check=False)
        time.sleep(1)
        return False
    if not waitfor(gone, 60):
        fail(what)


def changed(env, proc, project, name):
    """Answers the alert with its default button and pastes a card into the project: marked."""
    wid = alert(env, 90)
    if not wid:
        fail("opening %s said nothing" % name)
    shoot(env, name + "-alert")
    if proc.poll() is not None:
        fail("Pellamy ended at the alert for %s (status %r)" % (name, proc.returncode))
    answer(env, wid, "Return", "Return did not answer the alert for %s" % name)
    browser = titled('Project "%s"' % name, env, "%s did not open after the alert" % name, tries=300)
    if not focus(browser, env):
        fail("the project browser of %s took no focus" % name)
    keys(env, "Down")
    keys(env, "Return", pause=2)
    cards = titled(CARDS, env, "Return on the window's row of %s opened no card browser" % name, tries=300)
    if not focus(cards, env):
        fail("the card browser of %s took no focus" % name)
    keys(env, "Down")
    pasted(env, CARDS, name)


def savedoesnotwrite(env, proc, project, name, before):
    """Control-S: nothing written, the editor going on with the change kept."""
    made = os.stat(project).st_mtime_ns
    keys(env, "ctrl+s", pause=2)
    # Whatever the save says is answered; the editor must then still run with the mark.
    wid = alert(env, 3)
    if wid:
        shoot(env, name + "-save")
        answer(env, wid, "Return", "Return did not answer what Control-S of %s said" % name)
    if proc.poll() is not None:
        fail("Pellamy ended on Control-S of %s (status %r)" % (name, proc.returncode))
    cards = titled(r"\*" + CARDS, env, "Control-S of %s lost the modified mark" % name)
    if open(project, "rb").read() != before or os.stat(project).st_mtime_ns != made:
        fail("Control-S wrote to %s" % name)
    return cards


def desktop(pellamy, player, env, home, deck, only):
    manager = windowmanager(env)
    saved = os.path.join(home, "Saved.tv")
    with ending(manager):
        before = open(deck, "rb").read()
        proc = start(pellamy, deck, env, home)
        try:
            changed(env, proc, deck, "Deck.tv")
            cards = savedoesnotwrite(env, proc, deck, "Deck.tv", before)
            focus(cards, env)
            keys(env, "ctrl+alt+s", pause=2)
            focus(titled("Save the project as:", env, "Control-Alt-S showed no save dialog", tries=300), env)
            keys(env, "ctrl+a", pause=0.3)
            typed(env, saved)
            keys(env, "Return", pause=2)
            if not waitfor(lambda: os.path.exists(saved), 30):
                fail("Save As wrote no %s" % saved)
            shoot(env, "Deck.tv-savingas")
            titled('Project "Saved.tv"', env, "Save As did not retitle the browser without its mark")
            shoot(env, "Deck.tv-savedas")
            if open(deck, "rb").read() != before:
                fail("Save As wrote to the project in the locked folder")
            keys(env, "ctrl+q", pause=2)
            if not waitfor(lambda: proc.poll() is not None, 30):
                fail("Control-Q did not end Pellamy after Save As")
        finally:
            stop(proc)

        before = open(only, "rb").read()
        proc = start(pellamy, only, env, home)
        try:
            changed(env, proc, only, "Only.tv")
            cards = savedoesnotwrite(env, proc, only, "Only.tv", before)
            focus(cards, env)
            keys(env, "ctrl+q", pause=2)
            wid = alert(env, 30)
            if not wid:
                fail("Control-Q of the changed read-only project asked nothing")
            shoot(env, "Only.tv-quit")
            answer(env, wid, "Escape", "Escape did not cancel the quit question")
            if proc.poll() is not None:
                fail("Cancel of the quit question ended Pellamy (status %r)" % proc.returncode)
            titled(r"\*" + CARDS, env, "Cancel of the quit question lost the change")
            if open(only, "rb").read() != before:
                fail("the read-only file was written")
        finally:
            stop(proc)
    run = subprocess.run([player, "--headless", saved], input="put the number of cards of window 1\n",
                         capture_output=True, text=True, timeout=60, cwd=home)
    if run.stdout.splitlines()[:1] != ["3"]:
        fail("the player read the project saved elsewhere as %r (%s)" % (run.stdout, run.stderr.strip()))


def main():
    pellamy, player, builder = (os.path.abspath(a) for a in sys.argv[1:4])
    if os.geteuid() == 0 and not shutil.which("setpriv"):
        skip("setpriv (util-linux) is not installed: the test runs as root, which the file modes do not bind")
    underxvfb(("xdotool", "openbox", "xprop"))
    scratch = tempfile.mkdtemp()
    try:
        home, env, deck, only = scene(builder, scratch)
        terminal(pellamy, env, home, deck, only)
        desktop(pellamy, player, env, home, deck, only)
    finally:
        os.chmod(os.path.join(scratch, "home", "Locked"), 0o755)
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
