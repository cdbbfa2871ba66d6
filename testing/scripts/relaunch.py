#!/usr/bin/env python3
"""relaunch: the player quits with exit status 0, and the relaunch program beside it starts the program
named by "using" (a stand-in that notes its arguments) once the player has ended, with the arguments the
player was started with, each its own argument.

    relaunch.py PLAYER PROJECTBUILDER PROJECTFOLDER
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scriptkit import notedargs, notingstandin  # noqa: E402


def relaunchproblems(player, builder, folder):
    """What is wrong with the relaunch of that player (installedtree.py runs it on the installed copy)."""
    with tempfile.TemporaryDirectory() as tmp:
        project = os.path.join(tmp, "general")
        subprocess.run([builder, folder, project], check=True)
        noted = os.path.join(tmp, "args.txt")
        standin = os.path.join(tmp, "standin")
        notingstandin(standin, noted)
        lines = 'relaunch banana\nrelaunch using ""\nrelaunch using "%s"\nput "not reached"\n' % standin
        run = subprocess.run([player, "--headless", project], input=lines.encode(), capture_output=True,
                             cwd=tmp, timeout=120)
        problems = []
        if run.returncode != 0:
            problems.append("the player exited with %d" % run.returncode)
        if run.stdout:
            problems.append("a line ran after the relaunch: %r" % run.stdout)
        want_err = ['Vedudaz Error Number 2: Can\'t understand "banana".',
                    "Vedudaz Error Number 227: The path cannot be resolved."]
        if run.stderr.decode("utf-8", "replace").splitlines() != want_err:
            problems.append("standard error: %r" % run.stderr)
        got = notedargs(noted)
        if got != "--headless|%s|" % project:
            problems.append("the relaunched program was given %r" % got)
        return problems


def main():
    problems = relaunchproblems(*sys.argv[1:4])
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
