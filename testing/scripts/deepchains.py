#!/usr/bin/env python3
"""Long chains of forms that read one operand each, typed into the message box of a project: each of
them, 100,000 links long, must answer error 50 (the script is nested too deeply) instead of overflowing
the machine stack, and the player must go on with the next line and exit 0. The player runs with a soft
stack limit of 8 MB (or the hard limit when that is lower), so the chains are deeper than its stack in
every build.

    deepchains.py PLAYER PROJECTBUILDER PROJECTFOLDER
"""
import os
import resource
import subprocess
import sys
import tempfile

LINKS = 100000
CHAINS = (
    "the length of " * LINKS + "x",
    "there is a card " * LINKS + "1",
    "field " * LINKS + "1",
    "the first char of " * LINKS + "x",
)


def smallstack():
    soft, hard = resource.getrlimit(resource.RLIMIT_STACK)
    want = 8 << 20
    if hard != resource.RLIM_INFINITY and hard < want:
        want = hard
    resource.setrlimit(resource.RLIMIT_STACK, (want, hard))


def main():
    player, builder, folder = (os.path.abspath(a) for a in sys.argv[1:4])
    with tempfile.TemporaryDirectory() as tmp:
        project = os.path.join(tmp, "Notes")
        subprocess.run([builder, folder, project], check=True)
        typed = "".join(c + "\n" for c in CHAINS) + "put 3\n"
        run = subprocess.run([player, "--headless", project], input=typed.encode(), capture_output=True,
                             preexec_fn=smallstack, timeout=600, cwd=tmp)
    out = run.stdout.decode("utf-8", "replace").splitlines()
    err = run.stderr.decode("utf-8", "replace").splitlines()
    problems = []
    if run.returncode != 0:
        problems.append("the player exited with %d" % run.returncode)
    if len(err) != len(CHAINS) or not all(e.startswith("Vedudaz Error Number 50: ") for e in err):
        problems.append("each chain must answer error 50, one line each")
    if out != ["3"]:
        problems.append("the line after the chains did not run: %r" % out)
    for p in problems:
        print(p)
    if problems:
        print("standard error was:\n" + "\n".join(l[:300] for l in err[:40]))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
