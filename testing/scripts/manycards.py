#!/usr/bin/env python3
"""A window of 100,000 cards, more than a card list of one page can count: the project builder pages
the window's card list as the store keeps it, and the player opens the project and reaches the cards
near the end by number, by name and by position.

    manycards.py PLAYER PROJECTBUILDER

It writes the manifest folder and a script test on it into a temporary folder and runs the test with
runscript.py.
"""
import os
import subprocess
import sys
import tempfile

CARDS = 100000

TEST = """\
% project many
> put the number of this card && the short name of this card
1 c1
> go card 99999
> put the number of this card && the short name of this card
99999 c99999
> go card "c32768"
> put the number of this card
32768
> go last card
> put the number of this card && the short name of this card
100000 c100000
> go next card
> put the number of this card
1
> go prev card
> put the short name of this card
c100000
"""


def main():
    player, builder = sys.argv[1], sys.argv[2]
    runscript = os.path.join(os.path.dirname(os.path.abspath(__file__)), "runscript.py")
    with tempfile.TemporaryDirectory() as scratch:
        folder = os.path.join(scratch, "many")
        os.mkdir(folder)
        with open(os.path.join(folder, "project.txt"), "w") as f:
            f.write("project\nwindow Many\nbackground P\n")
            for n in range(1, CARDS + 1):
                f.write("card c%d background P\n" % n)
        test = os.path.join(scratch, "manycards.vdztest")
        with open(test, "w") as f:
            f.write(TEST)
        return subprocess.run([sys.executable, runscript, player, test, builder]).returncode


if __name__ == "__main__":
    sys.exit(main())
