#!/usr/bin/env python3
"""Radio buttons on a real X display (under Xvfb, driven with xdotool), on the card of
projects/controls: two radio buttons made each of its own spot are each their own control, so a click
on the second leaves the first hilited too; the buttons of one radio control, listed in its
"radioData", are one group, where a click on one takes the choice from the other (the control's
currentValue is the button chosen, and its name the button's).

    radiobuttons.py PLAYER PROJECT TITLE

The tools are those of windowshot.py (scripts/packages.txt); exits 77 (skipped) only when the X server
does not start.
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import Session, atcard, cardshot, expect, fail, openedwindow, running, underxvfb, xdo  # noqa: E402
from windowshot import TOOLS  # noqa: E402

# Points on the radio buttons RadioA and RadioB of projects/controls, and on the first and the last
# button of the group made in the Tabs spot (rect 20,300,120,500: its two buttons are laid out one at
# its top, one at its bottom).
RADIO_A_AT, RADIO_B_AT = (30, 72), (150, 72)
GROUP_FIRST_AT, GROUP_LAST_AT = (310, 30), (310, 110)


def main():
    underxvfb(TOOLS, required=True)
    player, project, title = sys.argv[1], sys.argv[2], sys.argv[3]
    s = Session(player, project)
    env, proc, send, typed = s.env, s.proc, s.typed, s.reply

    def click(wid, at):
        xdo(env, *atcard(wid, env, *at))
        time.sleep(0.2)
        xdo(env, "click", 1)
        time.sleep(0.5)

    with s:
        wid = openedwindow(title, env)
        expect("the window could not be dumped", lambda: cardshot(wid, env))
        time.sleep(0.5)
        # Two radio buttons of their own: the second click leaves the first one hilited.
        click(wid, RADIO_A_AT)
        click(wid, RADIO_B_AT)
        plain = typed('put the hilite of button "RadioA" && the hilite of button "RadioB"')
        if plain != "true true":
            fail("two radio buttons of their own are %r after a click on each, not both hilited" % plain)

        # One radio control with two buttons: a click on one takes the choice from the other.
        send('set the style of button "Tabs" to "radioButton"')
        send('define radioData of button "Tabs" as "First" & return & "Last"')
        if typed('put the number of lines of the radioData of button "Tabs"') != "2":
            fail("the radio control did not take its two buttons")
        time.sleep(0.5)
        chosen = []
        for at in (GROUP_FIRST_AT, GROUP_LAST_AT, GROUP_FIRST_AT):
            click(wid, at)
            # The button chosen names the control: the Tabs spot is the ninth button.
            chosen.append(typed('put the currentValue of button 9 && the short name of button 9'))
        if chosen != ["1 First", "2 Last", "1 First"]:
            fail("the radio control's buttons chose %r for clicks on the first, the last and the first"
                 % chosen)
        running(proc)
        print("plain radio buttons after a click on each: %s; the group chose %s" % (plain, chosen))
    return s.verdict()


if __name__ == "__main__":
    sys.exit(main())
