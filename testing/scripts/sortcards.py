#!/usr/bin/env python3
"""A window of 1,000 cards sorted by a numeric key, by a text key with accented letters in the byte
order and in the international order (both directions), and by a date key; each sort ends on the
first card of the new order. Every card's fields give
its number key, its text key (one of six, so many cards share a key) and a date; its name "cN" is its
place before any sort. The project script's checkers walk the cards and answer "in order" or the first
card out of place; cards with equal keys must keep their old order.

    sortcards.py PLAYER PROJECTBUILDER

It writes the manifest folder and a script test on it into a temporary folder and runs the test with
runscript.py.
"""
import datetime
import os
import subprocess
import sys
import tempfile

CARDS = 1000
KEYS = ["été", "ete", "Ézra", "eu", "zèbre", "fa"]
# The card whose number key (n * 7919 mod 1000) is 0, first after the numeric sort.
FIRST = "c%d" % next(n for n in range(1, CARDS + 1) if (n * 7919) % CARDS == 0)

SCRIPT = """\
function place n
  return char 2 to length(n) of n
end place

function checknumbers
  repeat with i = 1 to the number of cards
    if card field "Num" of card i is not i - 1 then return "card" && i && "holds" && card field "Num" of card i
  end repeat
  return "in order"
end checknumbers

function checkkeys keys
  put 1 into at
  put 0 into prev
  repeat with i = 1 to the number of cards
    repeat while card field "Key" of card i is not item at of keys
      add 1 to at
      put 0 into prev
      if at > the number of items of keys then return "card" && i && "out of order"
    end repeat
    put place(the short name of card i) into p
    if p < prev then return "card" && i && "moved past its equal"
    put p into prev
  end repeat
  return "in order"
end checkkeys

function checkdates
  put 0 into prev
  put 0 into prevplace
  repeat with i = 1 to the number of cards
    put card field "When" of card i into d
    convert d to seconds
    put place(the short name of card i) into p
    if d < prev then return "card" && i && "out of order"
    if d = prev and p < prevplace then return "card" && i && "moved past its equal"
    put d into prev
    put p into prevplace
  end repeat
  return "in order"
end checkdates
"""

TEST = """\
% project sorting
> go card 500
> sort numeric by card field "Num"
> put checknumbers()
in order
# The sort ends on the first card of the new order, whichever card was current.
> put the short name of this card && the number of this card
{first} 1
# Each text sort starts from the order the cards were made in, so that equal keys are seen to keep it.
> sort numeric by place(the short name of this card)
> sort by card field "Key"
> put checkkeys("ete,eu,fa,zèbre,Ézra,été")
in order
> sort numeric by place(the short name of this card)
> sort international by card field "Key"
> put checkkeys("ete,été,eu,Ézra,fa,zèbre")
in order
> sort numeric by place(the short name of this card)
> sort descending intl by card field "Key"
> put checkkeys("zèbre,fa,Ézra,eu,été,ete")
in order
> sort numeric by place(the short name of this card)
> sort dateTime by card field "When"
> put checkdates()
in order
"""


def main():
    player, builder = sys.argv[1], sys.argv[2]
    runscript = os.path.join(os.path.dirname(os.path.abspath(__file__)), "runscript.py")
    start = datetime.date(2001, 1, 1)
    with tempfile.TemporaryDirectory() as scratch:
        folder = os.path.join(scratch, "sorting")
        os.mkdir(folder)
        with open(os.path.join(folder, "project.script"), "w", encoding="utf-8") as f:
            f.write(SCRIPT)
        # The project's texts are MacRoman, as the player turns typed lines into.
        with open(os.path.join(folder, "project.txt"), "w", encoding="mac_roman") as f:
            f.write("project script project.script\nwindow Sort\nbackground P\n")
            for n in range(1, CARDS + 1):
                when = start + datetime.timedelta(days=(n * 37) % 400)
                f.write("card c%d background P\n" % n)
                f.write('field Num rect 10,10,30,200 text "%d"\n' % ((n * 7919) % CARDS))
                f.write('field Key rect 40,10,60,200 text "%s"\n' % KEYS[n % len(KEYS)])
                f.write('field When rect 70,10,90,200 text "%s"\n' % when.isoformat())
        test = os.path.join(scratch, "sortcards.vdztest")
        with open(test, "w", encoding="utf-8") as f:
            f.write(TEST.replace("{first}", FIRST))
        return subprocess.run([sys.executable, runscript, player, test, builder]).returncode


if __name__ == "__main__":
    sys.exit(main())
