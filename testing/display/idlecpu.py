#!/usr/bin/env python3
"""The desktop player at rest: under xvfb-run with openbox, the player started on the example project
sits on its first card, and then with the card's first field open and its caret blinking. Its main loop
waits for events and timers between the idle messages, so over five seconds of each it uses well under a
fifth of one processor (the user and system time of the process, from /proc); a loop that polls without
waiting uses all of one. This holds a behaviour, not a speed: the bound is generous for a loaded machine
and a sanitized build.

    idlecpu.py PLAYER PROJECT TITLE

Exits 77 (skipped) with a message when xvfb-run, xdotool or openbox is missing, the X server does not
start or /proc does not give the process's times.
"""
import os
import queue
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import findwindow, skip, startplayer, underxvfb  # noqa: E402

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
    for tool in ("xvfb-run", "xdotool", "openbox"):
        if not shutil.which(tool):
            skip(tool + " is not installed (scripts/packages.txt lists it)")
    if not os.path.exists("/proc/self/stat"):
        skip("/proc gives no process times here")
    underxvfb()
    env = dict(os.environ)
    manager = subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    scratch = tempfile.TemporaryDirectory()
    proc = None
    problems = []
    try:
        time.sleep(1)  # the manager takes the screen before the first window comes
        if manager.poll() is not None:
            skip("openbox did not start")
        proc, out, err = startplayer(player, project, env, scratch)

        def typed(line):
            proc.stdin.write(line.encode("utf-8") + b"\n")
            proc.stdin.flush()

        def asked(line, wanted):
            """Types the line and waits for the answer (the greeting of the project's start may come
            first)."""
            typed(line)
            end = time.time() + 30
            while time.time() < end:
                try:
                    got = out.get(timeout=1)
                except queue.Empty:
                    continue
                if got == wanted:
                    return
            raise SystemExit("idlecpu: no answer %r to %r" % (wanted, line))

        def resting(what):
            # A second to settle (the first drawing, the font cache), then the time of five seconds.
            time.sleep(1)
            before, start = cputime(proc.pid), time.monotonic()
            time.sleep(SECONDS)
            used = (cputime(proc.pid) - before) / (time.monotonic() - start)
            print("%s: %.1f%% of one processor" % (what, 100 * used))
            if used >= BOUND:
                problems.append("%s uses %.0f%% of one processor, not under %.0f%%" %
                                (what, 100 * used, 100 * BOUND))

        if not findwindow(title, env):
            raise SystemExit("idlecpu: no window titled %r appeared" % title)
        asked("put 1 + 1", "2")
        resting("the player on its card")
        typed("tabKey")  # the card's first field opens, with its caret
        asked("put the selectedField is empty", "false")
        resting("the player with a field open")
    finally:
        if proc and proc.poll() is None:
            proc.kill()
            proc.wait()
        manager.kill()
        manager.wait()
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
