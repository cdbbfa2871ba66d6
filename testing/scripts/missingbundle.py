#!/usr/bin/env python3
"""The player without its bridge bundle: a copy of the program in a folder with no Frameworks/ must end
with fatal error 44 and code 211 on standard error, a crash log with every section the log always has,
and a non-zero exit status.

    missingbundle.py PLAYER
"""
import os
import shutil
import subprocess
import sys
import tempfile


def main():
    player = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        copy = os.path.join(tmp, "TolvanePlayer")
        shutil.copy(player, copy)
        state = os.path.join(tmp, "state")
        env = dict(os.environ, XDG_STATE_HOME=state)
        run = subprocess.run([copy, "--headless"], input=b"3 + 4\n", capture_output=True, env=env, timeout=120)
        err = run.stderr.decode("utf-8", "replace")
        problems = []
        if run.returncode == 0:
            problems.append("the player exited 0")
        if run.stdout:
            problems.append("a line ran after the fatal error: %r" % run.stdout)
        if "fatal error 44 (code 211)" not in err:
            problems.append("no fatal error 44 with code 211 on standard error")
        logs = os.path.join(state, "tolvane", "logs")
        names = os.listdir(logs) if os.path.isdir(logs) else []
        if len(names) != 1 or not names[0].startswith("Tolvane 4.82b4 Player_") or not names[0].endswith(".crash"):
            problems.append("expected one crash log, found %r" % names)
        else:
            text = open(os.path.join(logs, names[0]), "rb").read().decode("mac_roman")
            lines = text.split("\r")
            for want, what in (
                ("Tolvane 4.82b4 Player compiled", "the header's build line"),
                (copy, "the application path"),
                ("*** Fatal Error #211 mainRT DoInitialize:1030", "the fatal error line"),
                ("Load Address = 0x", "the load address"),
                ("PID", "the process section"),
                ("Filesystem", "the disks section"),
            ):
                if want not in text:
                    problems.append("the log has no %s" % what)
            if "\n" in text.replace("\r", ""):
                problems.append("the log's lines do not end with returns")
            if lines and "Linux" not in lines[0]:
                problems.append("the header names no system: %r" % lines[0])
    for p in problems:
        print(p)
    if problems:
        print("standard error was:\n" + err)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
