#!/usr/bin/env python3
"""The fatal alert on a real display: under Xvfb a copy of the player with its display module but
without its bridge bundles is started, so that start-up ends in fatal error 44. The error shows as an
alert window of the player's, whose screenshot holds its text; Return presses its default button, which
writes the crash log, and Escape its Quit button, which writes none. Either way the program ends with a
non-zero status and the numbers of the error on standard error.

    fatalalert.py PLAYER

Exits 77 (skipped) when Xvfb, xdotool, xwd or xwininfo is missing.
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import focus, newwindow, screenshot, underxvfb, waitfor  # noqa: E402
from dialogs import TOOLS  # noqa: E402

GTK_MODULE = "tolvanegtk.so"


def run(player, key, env):
    """Starts the copy, answers its alert with the key and answers what it left: the problems found,
    the exit status, standard error and the crash logs written."""
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        copy = os.path.join(tmp, "TolvanePlayer")
        shutil.copy(player, copy)
        shutil.copy(os.path.join(os.path.dirname(player), GTK_MODULE), os.path.join(tmp, GTK_MODULE))
        state = os.path.join(tmp, "state")
        runenv = dict(env, XDG_STATE_HOME=state)
        proc = subprocess.Popen([copy], env=runenv, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, cwd=tmp)
        wid = newwindow(proc.pid, env)
        if not wid:
            proc.kill()
            _, err = proc.communicate()
            return ["no alert window came; standard error was:\n" + err.decode("utf-8", "replace")], None, "", []
        # The alert shows its text: dark pixels on its light background.
        def drawn():
            shot = screenshot(wid, env)
            return shot and sum(1 for row in shot[2] for p in row if sum(p) < 200) > 100
        if not waitfor(drawn, 30):
            problems.append("the alert shows no text")
        if not focus(wid, env):
            problems.append("the alert did not take the focus")
        subprocess.run(["xdotool", "key", "--window", wid, key], env=env)
        try:
            _, err = proc.communicate(timeout=60)
        except subprocess.TimeoutExpired:
            proc.kill()
            _, err = proc.communicate()
            problems.append("the program did not end after %s" % key)
        logs = os.path.join(state, "tolvane", "logs")
        names = sorted(os.listdir(logs)) if os.path.isdir(logs) else []
        return problems, proc.returncode, err.decode("utf-8", "replace"), names


def main():
    player = os.path.abspath(sys.argv[1])
    underxvfb(TOOLS)
    env = dict(os.environ)
    problems = []
    for key, logged in (("Return", True), ("Escape", False)):
        found, status, err, logs = run(player, key, env)
        problems += ["%s: %s" % (key, p) for p in found]
        if status is None:
            continue
        if status == 0:
            problems.append("%s: the program exited 0" % key)
        if "fatal error 44 (code 211)" not in err:
            problems.append("%s: no fatal error 44 with code 211 on standard error" % key)
        if "cannot recover from" in err:
            problems.append("%s: the alert went to the terminal too" % key)
        if len(logs) != (1 if logged else 0):
            problems.append("%s: expected %d crash log, found %r" % (key, 1 if logged else 0, logs))
        if found or status == 0:
            problems.append("%s: standard error was:\n%s" % (key, err))
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
