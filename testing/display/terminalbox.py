#!/usr/bin/env python3
"""The message box on the terminal beside a real window: under Xvfb, the player started on a
project with a pipe for standard input enters the lines it reads there and prints what the box shows;
the interrupt key (SIGINT) and the desktop's cancel keystrokes (Control-period, Escape, sent with
xdotool) stop a running wait, and SIGINT and Control-period an endless JavaScript, with error 48 and
the player goes on; the end of its input ends only the message box: the window stays, and SIGINT
then ends the program as it ends any other.

    terminalbox.py PLAYER PROJECT TITLE

Exits 77 (skipped) with a message when Xvfb or xdotool is missing.
"""
import queue
import signal
import subprocess
import sys
import time

from displaykit import Session, findwindow, openedwindow, playertest  # noqa: E402

ABORTED = "Vedudaz Error Number 48: The script was stopped."


def stops(errors, cancel, within=30):
    """Cancels the running wait until its error line comes: true when it came within `within` seconds. A
    cancel that comes before the wait runs is no cancel: the interrupt key is dropped, a keystroke is
    the card's (whose error lines are passed over here)."""
    end = time.time() + within
    while time.time() < end:
        time.sleep(0.5)
        cancel()
        try:
            while True:
                if errors.get(timeout=0.5) == ABORTED:
                    return True
        except queue.Empty:
            continue
    return False


def main():
    player, project, title = playertest(("xdotool",))
    # A copy of its own: an open project is busy for every other player (the window test runs beside).
    s = Session(player, project)
    env, typed, answer, problems, proc = s.env, s.typed, s.answer, s.problems, s.proc

    with s:
        window = openedwindow(title, env)
        typed("put 3 + 4")
        if answer() != "7":
            problems.append("the typed line's value did not come")

        def key(name):
            return lambda: subprocess.run(["xdotool", "windowfocus", "--sync", window, "key", name], env=env)

        for what, cancel in (("SIGINT", lambda: proc.send_signal(signal.SIGINT)),
                             ("Control-period", key("ctrl+period")), ("Escape", key("Escape"))):
            typed("wait 100 seconds")
            if not stops(s.err, cancel):
                problems.append("%s: no %r on standard error" % (what, ABORTED))
        # A JavaScript that never ends stops the same way.
        for what, cancel in (("SIGINT", lambda: proc.send_signal(signal.SIGINT)),
                             ("Control-period", key("ctrl+period"))):
            typed('put javaScript("while (true) {}")')
            if not stops(s.err, cancel):
                problems.append("JavaScript, %s: no %r on standard error" % (what, ABORTED))
        typed('put "after"')
        if answer() != "after":
            problems.append("the line after the cancels did not run")
        proc.stdin.close()
        time.sleep(1)
        if proc.poll() is not None:
            problems.append("the end of input ended the player (%d)" % proc.returncode)
        elif not findwindow(title, env):
            problems.append("the window went with the end of input")
        else:
            proc.send_signal(signal.SIGINT)
            try:
                if proc.wait(timeout=30) != -signal.SIGINT:
                    problems.append("SIGINT after the end of input ended the player with %d" % proc.returncode)
            except subprocess.TimeoutExpired:
                problems.append("SIGINT after the end of input did not end the player")
    return s.verdict("the message box on the terminal works beside window %r" % title)


if __name__ == "__main__":
    sys.exit(main())
