#!/usr/bin/env python3
"""relaunch with: the new instance receives the "open" message of the named object after its own
arguments and runs it once it has started, so it shows that card. The relaunched program is a stand-in
that starts the player with the arguments it was given and notes the arguments and what it shows.

    relaunchwith.py PLAYER PROJECTBUILDER PROJECTFOLDER
"""
import os
import shlex
import stat
import subprocess
import sys
import tempfile
import time


def main():
    player, builder, folder = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as tmp:
        project = os.path.join(tmp, "general")
        subprocess.run([builder, folder, project], check=True)
        noted = os.path.join(tmp, "noted.txt")
        standin = os.path.join(tmp, "standin")
        with open(standin, "w") as f:
            f.write("#!/bin/sh\nprintf '%%s|' \"$@\" > '%s.part'\necho >> '%s.part'\n"
                    "echo 'put the short name of this card' | %s \"$@\" >> '%s.part' 2>&1\n"
                    "mv '%s.part' '%s'\n" % (noted, noted, shlex.quote(player), noted, noted, noted))
        os.chmod(standin, stat.S_IRWXU)
        lines = 'relaunch with card "two" using "%s"\nput "not reached"\n' % standin
        run = subprocess.run([player, "--headless", project], input=lines.encode(), capture_output=True,
                             cwd=tmp, timeout=120)
        problems = []
        if run.returncode != 0 or run.stdout or run.stderr:
            problems.append("the player exited with %d, %r %r" % (run.returncode, run.stdout, run.stderr))
        for _ in range(1000):
            if os.path.exists(noted):
                break
            time.sleep(0.01)
        got = open(noted).read().splitlines() if os.path.exists(noted) else []
        want_args = "--headless|%s|--send|open card " % project
        if len(got) != 2 or not got[0].startswith(want_args):
            problems.append("the relaunched program was given %r" % got)
        elif got[1] != "two":
            problems.append("the new instance shows %r, not card two" % got[1])
        for p in problems:
            print(p)
        return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
