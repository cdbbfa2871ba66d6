#!/usr/bin/env python3
"""The desktop player at rest: under Xvfb with openbox, the player started on the example project
sits on its first card, and then with the card's first field open and its caret blinking. Its main loop
waits for events and timers between the idle messages, so over five seconds of each it uses well under a
fifth of one processor (the user and system time of the process, from /proc); a loop that polls without
waiting uses all of one. This holds a behaviour, not a speed: the bound is generous for a loaded machine
and a sanitized build.

    idlecpu.py PLAYER PROJECT TITLE

Exits 77 (skipped) with a message when Xvfb, xdotool or openbox is missing, the X server does not
start or /proc does not give the process's times.
"""
import os
import queue
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import Session, fail, openedwindow, skip, underxvfb, windowmanager  # noqa: E402

SECONDS = 5
# The share of one processor the resting player may use.
BOUND = 0.20


def cputime(pid):
    """The user and system time of the process so far, in seconds."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def main():
    player, project, title = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3]
    if not os.path.exists("/proc/self/stat"):
        skip("/proc gives no process times here")
    underxvfb(("xdotool", "openbox"))
    env = dict(os.environ)
    manager = windowmanager(env)
    try:
        with Session(player, project, env) as s:
            typed, problems = s.typed, s.problems

            def asked(line, wanted):
                """Types the line and waits for the answer (the greeting of the project's start may come
                first)."""
                typed(line)
                end = time.time() + 30
                while time.time() < end:
                    try:
                        got = s.out.get(timeout=1)
                    except queue.Empty:
                        continue
                    if got == wanted:
                        return
                fail("no answer %r to %r" % (wanted, line))

            def resting(what):
                # A second to settle (the first drawing, the font cache), then the time of five seconds.
                time.sleep(1)
                before, start = cputime(s.proc.pid), time.monotonic()
                time.sleep(SECONDS)
                used = (cputime(s.proc.pid) - before) / (time.monotonic() - start)
                print("%s: %.1f%% of one processor" % (what, 100 * used))
                if used >= BOUND:
                    problems.append("%s uses %.0f%% of one processor, not under %.0f%%" %
                                    (what, 100 * used, 100 * BOUND))

            openedwindow(title, env)
            asked("put 1 + 1", "2")
            resting("the player on its card")
            typed("tabKey")  # the card's first field opens, with its caret
            asked("put the selectedField is empty", "false")
            resting("the player with a field open")
    finally:
        manager.kill()
        manager.wait()
    return s.verdict()


if __name__ == "__main__":
    sys.exit(main())
