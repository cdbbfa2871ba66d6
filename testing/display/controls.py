#!/usr/bin/env python3
"""Native controls on a real X display (under Xvfb, driven with xdotool), on the card of
projects/controls with one control of each common kind: while the mouse is held on the check box or
the slider its live control is up and its toolkit widget shows inside the spot's rect (and nowhere
else); clicks on the push button, the check box and a radio button send each spot its mouseDown and
mouseUp, which the card's script logs with the spot's hilite, and leave the check box and the radio
button hilited; a press on the pop-up opens its menu, and the release on its third item makes that
item its value and its name; a click near the slider's right end moves its value there. The pop-up and the slider log
their messages too.

    controls.py PLAYER PROJECT TITLE [SHOT.ppm]

SHOT, when given, receives the window while the check box is pressed. The tools are those of
windowshot.py (scripts/packages.txt); exits 77 (skipped) only when the X server does not start.
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import (atcard, cardshot, expect, fail, firstcard, mapped, popupthird, region, running,  # noqa: E402
                        windowsession, writeppm, xdo)
from windowshot import TOOLS  # noqa: E402

# The spots' rects of projects/controls (left, top, right, bottom in the window) and a point in each.
CHECK = (140, 20, 260, 44)
SLIDER = (20, 140, 260, 164)
BROWSER = (20, 244, 260, 296)
POPUP_AT, SLIDER_AT, BROWSER_AT, SEARCH_AT = (100, 112), (236, 152), (100, 276), (100, 191)
EXPECTED_SEARCH = "Search:mouseDown:false;Search:preSearch a:false;Search:preSearch ab:false;Search:startSearch ab:false;"
PUSH_AT, CHECK_AT, RADIO_AT, AWAY, GROUP_AT = (70, 32), (200, 32), (70, 72), (280, 280), (400, 200)
EXPECTED_LOG = ("Push:mouseDown:false;Push:mouseUp :false;Check:mouseDown:false;Check:mouseUp :true;"
                "RadioA:mouseDown:false;RadioA:mouseUp :true;")


def changed(before, after):
    """The box (left, top, right, bottom) around the pixels that differ, or None."""
    points = [(x, y) for y, (r1, r2) in enumerate(zip(before[2], after[2])) for x, (p, q) in
              enumerate(zip(r1, r2)) if p != q]
    if not points:
        return None
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return min(xs), min(ys), max(xs) + 1, max(ys) + 1


def held(env, wid, plain, at, rect, what):
    """Holds the mouse at the point until the window changes; the box of the change, which must lie
    inside the rect (left, top, right, bottom). The mouse is released away from the spot."""
    xdo(env, *atcard(wid, env, *at))
    time.sleep(0.2)
    xdo(env, "mousedown", 1)
    pressed = expect("no widget showed on the pressed " + what,
                     lambda: (s := cardshot(wid, env)) and changed(plain, s) and s)
    box = changed(plain, pressed)
    if not (rect[0] <= box[0] and rect[1] <= box[1] and box[2] <= rect[2] and box[3] <= rect[3]):
        fail("the pressed %s changed pixels at %r, outside its rect %r" % (what, box, rect))
    xdo(env, *atcard(wid, env, *AWAY))
    time.sleep(0.2)
    xdo(env, "mouseup", 1)
    time.sleep(0.5)
    return pressed, box


def main():
    s, title, keep = windowsession(TOOLS)
    env, proc, send, typed = s.env, s.proc, s.typed, s.reply

    with s:
        wid, plain = firstcard(title, env)
        # Held on the check box: its widget shows over the card, inside the spot's rect.
        xdo(env, *atcard(wid, env, *CHECK_AT))
        time.sleep(0.2)
        xdo(env, "mousedown", 1)
        pressed = expect("no widget showed on the pressed check box",
                         lambda: (s := cardshot(wid, env)) and changed(plain, s) and s)
        box = changed(plain, pressed)
        if not (CHECK[0] <= box[0] and CHECK[1] <= box[1] and box[2] <= CHECK[2] and box[3] <= CHECK[3]):
            fail("the pressed check box changed pixels at %r, outside its rect %r" % (box, CHECK))
        if keep:
            writeppm(pressed, keep)
        # Released away from it: the press was no click.
        xdo(env, *atcard(wid, env, *AWAY))
        time.sleep(0.2)
        xdo(env, "mouseup", 1)
        time.sleep(0.5)
        send("put empty into log")
        for at in (PUSH_AT, CHECK_AT, RADIO_AT):
            xdo(env, *atcard(wid, env, *at))
            time.sleep(0.2)
            xdo(env, "click", 1)
            time.sleep(0.5)
        log = typed("put log")
        if log != EXPECTED_LOG:
            fail("the clicks logged %r, not %r" % (log, EXPECTED_LOG))
        hilites = typed('put the hilite of button "Check" && the hilite of button "RadioA"')
        if hilites != "true true":
            fail("the check box and the radio button are %r after their clicks" % hilites)

        # The pop-up: a press opens its menu (a window of its own over the card); the release on its
        # third item chooses it.
        send("put empty into log")
        before = mapped(env)
        popupthird(env, wid, POPUP_AT, before)
        time.sleep(0.5)
        # The item chosen is the pop-up's value and its name (the fifth button).
        popup = typed("put the currentValue of button 5 && the short name of button 5")
        if popup != "3 Blue":
            fail("the pop-up's value and name are %r after choosing its third item" % popup)
        popuplog = typed("put log")
        if popuplog != "Popup:mouseDown:false;Blue:mouseUp 3:false;":
            fail("the pop-up's choice logged %r" % popuplog)

        # The slider: held, its widget shows in its rect; a click near its right end moves its value
        # there.
        send("put empty into log")
        plain = cardshot(wid, env)
        _, sliderbox = held(env, wid, plain, SLIDER_AT, SLIDER, "slider")
        value = int(typed('put the currentValue of button "Slider"'))
        if not 80 <= value <= 100:
            fail("the slider's value is %d after a press near its right end" % value)
        sliderlog = typed("put log")
        if not sliderlog.startswith("Slider:mouseDown"):
            fail("the slider's press logged %r" % sliderlog)
        # The data browser: held, its tree view shows in its rect, its header holding the columns' titles
        # (ink in the header's band), not an empty white box.
        plain = cardshot(wid, env)
        browsed, browserbox = held(env, wid, plain, BROWSER_AT, BROWSER, "data browser")
        header = (BROWSER[0], BROWSER[1], BROWSER[2], BROWSER[1] + 20)
        inked = sum(1 for row in region(browsed, header) for p in row if sum(p) < 600)
        if inked < 20:
            fail("the held data browser shows no column titles in its header (%d inked pixels)" % inked)
        # The search field: one click and the keys go into it.
        send("put empty into log")
        typed("put 0")
        xdo(env, *atcard(wid, env, *SEARCH_AT))
        time.sleep(0.2)
        xdo(env, "click", 1)
        time.sleep(0.5)
        xdo(env, "type", "--delay", "100", "ab")
        xdo(env, "key", "Return")
        time.sleep(0.5)
        searchlog = typed("put log")
        if searchlog != EXPECTED_SEARCH:
            fail("one click on the search field and typing ab and Return logged %r, not %r"
                 % (searchlog, EXPECTED_SEARCH))
        send("put empty into log")
        typed("put 0")  # the log is empty before the click
        # (on the group box: a click on the bare card would run the card's own mouseDown, whose log line
        # asks a card for its hilite)
        xdo(env, *atcard(wid, env, *GROUP_AT))
        time.sleep(0.2)
        xdo(env, "click", 1)
        time.sleep(0.5)
        left = typed('put "[" & log & "]"')
        if "Search:mouseUp" not in left:
            fail("the search field did not hear mouseUp when a click elsewhere took the typing (%r)" % left)
        running(proc)
        print("check box widget shown at %r, the slider's at %r, the data browser's at %r; clicks logged %s; "
              "the pop-up chose item 3 (%s); the slider went to %d (%s); the search field logged %s"
              % (box, sliderbox, browserbox, log, popuplog, value, sliderlog, searchlog))
    return s.verdict()


if __name__ == "__main__":
    sys.exit(main())
