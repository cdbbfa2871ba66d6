"""What the tree's checks in tools/ share: the tree they read, and the report of what they found with
the exit code."""

import os
import sys


def tree(here):
    """The tree named as the first argument, else the one two folders above `here` (a check's folder)."""
    return os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.abspath(os.path.join(here, "..", ".."))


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
