#!/usr/bin/env python3
"""The people picker on a real display (under Xvfb, driven with xdotool): contacts(show with ...)
opens a window titled "People" at the rectangle; a click on a person in its list sends the card
contactsNameSelectionChanged with that person's id, a double click contactsNameDoubleClicked, a click on
a group contactsGroupSelectionChanged with the group's id (its list then holds only its members), text
typed into the search field narrows the list, and choosing the displayed property and one of its values
sends contactsDisplayedPropertyChanged and contactsValueSelectionChanged; contacts(visible) follows the window, and
contacts(hide) hides it. The card's handlers keep a log that the message box reads back.

    peoplepicker.py PLAYER PROJECT TITLE

Exits 77 (skipped) when Xvfb or xdotool is missing.
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import Session, geometry, grab, openedwindow, playertest, writeppm  # noqa: E402

TOOLS = ("xdotool", "xwininfo")
MESSAGES = (("contactsGroupSelectionChanged", "group"), ("contactsNameSelectionChanged", "name"),
            ("contactsNameDoubleClicked", "open"), ("contactsGroupDoubleClicked", "opengroup"),
            ("contactsDisplayedPropertyChanged", "property"), ("contactsValueSelectionChanged", "value"))


def card(first, last):
    return ('put "BEGIN:VCARD" & return & "VERSION:3.0" & return & "N:%s;%s;;;" & return & "EMAIL:%s@x.org" '
            '& return & "END:VCARD" into c' % (last, first, first.lower()))


def main():
    player, project, title = playertest(TOOLS)
    data = tempfile.TemporaryDirectory()
    env = dict(os.environ, XDG_DATA_HOME=data.name)
    s = Session(player, project, env=env)
    typed, reply, problems = s.typed, s.reply, s.problems
    with s:
        openedwindow(title, env, last=True)
        ids = {}
        for first, last in (("Ann", "Lee"), ("Bo", "Ek")):
            typed(card(first, last))
            ids[first] = reply("put contacts(import vcard, c)")
        team = reply("put contacts(add group)")
        typed('put contacts(properties, "%s", "GroupName" & tab & "Team") into r' % team)
        typed('put contacts(add name to group, "%s", "%s") into r' % (ids["Bo"], team))
        typed('put "function thelog" & return & "global g" & return & "return g" & return & "end thelog"'
              ' & return into s')
        for message, word in MESSAGES:
            typed('put "on %s x" & return & "global g" & return & "put " & quote & "%s:" & quote & " & x & '
                  'return after g" & return & "end %s" & return after s' % (message, word, message))
        typed("set the script of this card to s")
        if reply("put contacts(visible)") != "false":
            problems.append("the picker was visible before it was shown")
        typed("put contacts(show with 100, 100, 440, 380) into r")
        picker = openedwindow("People", env, "the picker's window did not open")
        time.sleep(1)
        x, y, w, h = geometry(picker, env)
        if (w, h) != (340, 280) or abs(x - 100) > 10 or abs(y - 100) > 40:
            problems.append("the picker is at %d,%d, %dx%d, not at 100,100, 340x280" % (x, y, w, h))
        if reply("put contacts(visible)") != "true":
            problems.append("the shown picker is not visible")
        if os.environ.get("TV_KEEP_SHOTS"):
            writeppm(grab(picker, env), os.path.join(os.environ["TV_KEEP_SHOTS"], "picker.ppm"))

        def click(px, py, times=1):
            subprocess.run(["xdotool", "mousemove", "--window", picker, str(px), str(py), "click", "--repeat",
                            str(times), "--delay", "80", "1"], env=env)
            time.sleep(0.8)

        # The rows: the people list is the right half under the search field and the list headers;
        # people sorted by name ("Ek, Bo" first), the groups' first row All.
        row = lambda n: 80 + 23 * n  # noqa: E731
        click(260, row(1))
        click(260, row(0), times=2)
        click(80, row(1))
        typed("put 1 into r")
        got = reply('put replace(thelog(), return, "/") & "|"')
        want = ("name:%s/name:%s/open:%s/group:%s/" % (ids["Ann"], ids["Bo"], ids["Bo"], team))
        # The group's click also tells of the people's selection, which it keeps (Bo is a member).
        if not got.startswith(want):
            problems.append("the clicks logged %r, not %r" % (got, want))
        # The search field narrows the list: typing "lee" under All leaves Ann alone in the first row.
        click(80, row(0))
        subprocess.run(["xdotool", "mousemove", "--window", picker, "150", "20", "click", "1"], env=env)
        time.sleep(0.3)
        subprocess.run(["xdotool", "type", "--delay", "60", "lee"], env=env)
        time.sleep(1)
        click(260, row(0))
        got = reply('put replace(thelog(), return, "/") & "|"')
        if not got.endswith("name:%s/|" % ids["Ann"]):
            problems.append("a click on the first row after searching for lee logged %r" % got)
        # The displayed property chosen below the lists (Phone, then Email) and Ann's address among its
        # values.
        subprocess.run(["xdotool", "mousemove", "--window", picker, "170", "158", "click", "1"], env=env)
        time.sleep(0.8)
        subprocess.run(["xdotool", "key", "--delay", "200", "Down", "Return"], env=env)
        time.sleep(0.8)
        click(100, 214)
        got = reply('put replace(thelog(), return, "/") & "|"')
        if not got.endswith("property:%s/value:%s/|" % (ids["Ann"], ids["Ann"])):
            problems.append("choosing Email and Ann's address logged %r" % got)
        typed("put contacts(hide) into r")
        time.sleep(0.5)
        if reply("put contacts(visible)") != "false":
            problems.append("the hidden picker is still visible")
        listed = subprocess.run(["xwininfo", "-id", picker], env=env, capture_output=True, text=True).stdout
        if "IsViewable" in listed:
            problems.append("the hidden picker's window is still shown")
    for p in problems:
        print("FAIL:", p)
    if not problems:
        print("picker: clicks, a double click, a group and a search sent their messages; shown and hidden")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
