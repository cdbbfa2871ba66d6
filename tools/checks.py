"""What the tree's checks in tools/ share: the tree they read, the files git tracks in it, and the report
of what they found with the exit code."""

import os
import subprocess
import sys


def tree(here):
    """The tree named as the first argument, else the one two folders above `here` (a check's folder)."""
    return os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.abspath(os.path.join(here, "..", ".."))


def tracked(tree, *paths):
    """The files git tracks in the tree (below the paths, when any are given), relative to it."""
    out = subprocess.run(["git", "-C", tree, "ls-files", "-z", *paths], capture_output=True, text=True).stdout
    return [f for f in out.split("\0") if f]


def verdict(problems, failing, passing):
    """Prints each problem, one a line, then `failing` when there is one (the exit code 1) or `passing`
    when there is none (0)."""
    for p in problems:
        print(p)
    if problems:
        print(failing)
        return 1
    print(passing)
    return 0
