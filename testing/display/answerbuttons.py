#!/usr/bin/env python3
"""The answer dialog's buttons on a real display: under Xvfb the player is started on a project with a
pipe for standard input, and answer dialogs of three buttons are opened, with short titles, with long ones
and with a prompt of several lines. In a screenshot of each, the row of buttons must show as separate
boxes, one for each button, each with its title inside, the boxes inside the window and below the prompt's
lines, and a ring of its own colour round the default button (the rightmost) alone; a click at the middle of
each box must put that button's title into `it`.

    answerbuttons.py PLAYER PROJECT TITLE

Exits 77 (skipped) when Xvfb, xdotool or xwd is missing, or the X server does not start.
"""
import os
import subprocess
import sys
import time
from collections import Counter

from displaykit import Session, grab, openedwindow, underxvfb  # noqa: E402

TOOLS = ("xdotool", "xwd")


def edges(rows, back):
    """The button edges in the lower half of the dialog, from the left: columns holding a vertical run of at
    least 15 rows of one colour off the background (a button's side; no glyph of the titles is that tall),
    neighbouring columns taken as one edge (first, last) with the run's lowest row and its colour."""
    height, width = len(rows), len(rows[0])
    found = []
    for x in range(width):
        run, best, lowest = 0, 0, 0
        for y in range(height // 2, height):
            p = rows[y][x]
            same = run and p == rows[y - 1][x]
            run = run + 1 if same else (1 if sum(abs(a - b) for a, b in zip(p, back)) > 60 else 0)
            if run > best:
                best, lowest = run, y
        if best >= 15:
            if found and found[-1][1] == x - 1:
                found[-1][1] = x
                found[-1][2] = max(found[-1][2], lowest)
            else:
                found.append([x, x, lowest, rows[lowest][x]])
    return found


def darkcolumns(rows, left, right, top, bottom):
    """The columns between left and right holding text (dark pixels) in the rows top to bottom."""
    return [x for x in range(left, right + 1) if any(sum(rows[y][x]) < 300 for y in range(top, bottom))]


def main():
    player, project = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    underxvfb(TOOLS)
    s = Session(player, project)
    env, typed, answer, problems = s.env, s.typed, s.answer, s.problems

    cases = (
        ("short titles", '"Save the changes?"', ("Don't Save", "Cancel", "Save")),
        ("long titles", '"Which one?"', ("Throw every change away now", "Keep the old version of it",
                                         "Save everything I changed today")),
        ("a long prompt", " & return & ".join('"Line %d"' % n for n in range(1, 5)),
         ("Revert to Saved", "Cancel", "Save a Copy")),
    )
    with s:
        openedwindow(sys.argv[3], env)
        time.sleep(1)
        for name, prompt, titles in cases:
            for pick in range(3):
                typed('answer %s with "%s" or "%s" or "%s" title "Buttons"' % ((prompt,) + titles))
                dialog = openedwindow("Buttons", env, "the answer dialog with %s did not open" % name, last=True)
                time.sleep(1)
                width, height, rows = grab(dialog, env)
                back = rows[height // 2][1]
                found = edges(rows, back)
                # The default button's ring shows as sides of a colour that the buttons' own sides have not.
                side = Counter(f[3] for f in found).most_common(1)[0][0] if found else back
                ring = [f for f in found if sum(abs(a - b) for a, b in zip(f[3], side)) > 60]
                found = [f for f in found if f not in ring]
                # Each button shows as its left and its right side, with the window's background between
                # one button and the next.
                boxes = [(found[i][1], found[i + 1][0], found[i + 1][2]) for i in range(0, len(found) - 1, 2)]
                ok = len(found) == 6 and all(boxes[i][1] + 1 < boxes[i + 1][0] for i in range(2))
                if pick == 0:
                    if not ok:
                        problems.append("with %s the button row shows the sides %r, not three buttons apart"
                                        % (name, [f[:2] for f in found]))
                    for l, r, low in boxes if ok else []:
                        if l < 4 or r > width - 5 or low > height - 8:
                            problems.append("with %s the button %r reaches the window's edge (%dx%d)"
                                            % (name, (l, r, low), width, height))
                        text = darkcolumns(rows, l + 1, r - 1, low - 14, low)
                        if not text or text[0] < l + 4 or text[-1] > r - 4:
                            problems.append("with %s the button %r shows no title inside it" % (name, (l, r)))
                    ringed = [i for i, (l, r, low) in enumerate(boxes if ok else [])
                              if any(l - 8 < g[1] < l for g in ring) and any(r < g[0] < r + 8 for g in ring)]
                    if ok and (len(ring) != 2 or ringed != [2]):
                        problems.append("with %s the ring %r outlines the boxes %r, not the default button alone"
                                        % (name, [g[:2] for g in ring], ringed))
                    prompttext = [y for y in range(height // 2) if any(sum(p) < 300 for p in rows[y][20:width - 20])]
                    if not prompttext:
                        problems.append("with %s no prompt shows above the buttons" % name)
                if not ok:
                    subprocess.run(["xdotool", "windowfocus", "--sync", dialog, "key", "Return"], env=env)
                    typed("put it")
                    answer()
                    break
                # The boxes from the left are the titles as named.
                l, r, low = boxes[pick]
                subprocess.run(["xdotool", "mousemove", "--window", dialog, str((l + r) // 2), str(low - 8),
                                "click", "1"], env=env)
                typed("put it")
                got = answer()
                if got != titles[pick]:
                    problems.append("with %s a click on box %d put %r into it" % (name, pick + 1, got))
                time.sleep(0.5)
    return s.verdict("the answer dialog's buttons are laid out side by side")


if __name__ == "__main__":
    sys.exit(main())
