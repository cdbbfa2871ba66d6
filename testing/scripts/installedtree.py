#!/usr/bin/env python3
"""The installed player: `cmake --install` of the build into a temporary prefix puts every program the
player starts beside it in bin/, so that the installed player relaunches (the same check as relaunch.py,
run on the installed copy) and finds its bridge bundles.

    installedtree.py CMAKE BUILDDIR PROJECTBUILDER PROJECTFOLDER
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from relaunch import relaunchproblems  # noqa: E402

# What the player starts or loads from beside itself, as the build puts it there.
PROGRAMS = ("TolvanePlayer", "Tolvane", "tvrl", "tvget", "tvdo")


def main():
    cmake, build, builder, folder = sys.argv[1:5]
    with tempfile.TemporaryDirectory() as prefix:
        run = subprocess.run([cmake, "--install", build, "--prefix", prefix], capture_output=True, text=True)
        if run.returncode != 0:
            print("cmake --install failed:\n" + run.stdout + run.stderr)
            return 1
        bindir = os.path.join(prefix, "bin")
        problems = ["bin/%s was not installed" % p for p in PROGRAMS
                    if not os.access(os.path.join(bindir, p), os.X_OK)]
        if not problems:
            problems = relaunchproblems(os.path.join(bindir, "TolvanePlayer"), builder, folder)
        for p in problems:
            print(p)
        return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
