#!/usr/bin/env python3
"""The answer and ask dialogs on a real display: under Xvfb the player is started on a project with
a pipe for standard input; an answer with a 10-line prompt opens a dialog whose screenshot shows all ten
lines above its buttons, and a click on its default button puts that button's title into `it`; the card
window behind the dialog is redrawn while the dialog is up (the dialog is moved over it and away); an
ask dialog takes typed text and Return; Escape and Return press the cancel and default buttons; a Control-click adds a line of the list dialog; a put shows the message box window, and a line typed into it
runs.

    dialogs.py PLAYER PROJECT TITLE

Exits 77 (skipped) when Xvfb, xdotool, xwd or xwininfo is missing.
"""
import os
import subprocess
import sys
import time

from displaykit import Session, findwindow, geometry, grab, openedwindow, playertest, writeppm  # noqa: E402

TOOLS = ("xdotool", "xwd", "xwininfo")


def textbands(rows, left, right, bottom):
    """The lines of text between the columns above the row `bottom`: runs of rows holding dark pixels,
    a gap of less than three rows (the dot of an i) not ending a line."""
    bands, gap = 0, 3
    for row in rows[:bottom]:
        if any(sum(p) < 300 for p in row[left:right]):
            if gap >= 3:
                bands += 1
            gap = 0
        else:
            gap += 1
    return bands


def bandcentres(rows, left, right, bottom):
    """The middle rows of the lines of text textbands counts."""
    centres, start, gap = [], None, 3
    for y, row in enumerate(rows[:bottom]):
        if any(sum(p) < 300 for p in row[left:right]):
            if gap >= 3:
                start = y
            gap = 0
            end = y
        else:
            gap += 1
            if gap == 3 and start is not None:
                centres.append((start + end) // 2)
                start = None
    return centres


def main():
    player, project, title = playertest(TOOLS)
    s = Session(player, project)
    env, typed, answer, problems = s.env, s.typed, s.answer, s.problems

    def putit(want, what):
        """The last dialog left want in it; another answer is a problem, told as what put it there."""
        typed("put it")
        got = answer()
        if got != want:
            problems.append("%s put %r into it" % (what, got))

    with s:
        card = openedwindow(title, env, last=True)
        time.sleep(1)
        before = grab(card, env)
        prompt = " & return & ".join('"Line %d of the prompt"' % n for n in range(1, 11))
        typed('answer %s with "Cancel" or "OK" title "Question"' % prompt)
        dialog = openedwindow("Question", env, "the answer dialog did not open", last=True)
        time.sleep(1)
        width, height, rows = grab(dialog, env)
        # The prompt's lines start at the left; the buttons sit on the right at the bottom.
        bands = textbands(rows, 20, 150, height - 10)
        if bands != 10:
            problems.append("the dialog shows %d lines of its 10-line prompt" % bands)
        # The dialog over the card window and away again: the card is drawn again meanwhile.
        cx, cy, cw, ch = geometry(card, env)
        _, _, dw, dh = geometry(dialog, env)
        # A place beside the card (the screen is 1024 by 768).
        away = next(((x, y) for x, y in ((cx + cw + 10, cy), (cx - dw - 10, cy), (cx, cy + ch + 10), (cx, cy - dh - 10))
                     if x >= 0 and y >= 0 and x + dw <= 1024 and y + dh <= 768), (0, 0))
        subprocess.run(["xdotool", "windowmove", "--sync", dialog, str(cx), str(cy)], env=env)
        time.sleep(0.5)
        subprocess.run(["xdotool", "windowmove", "--sync", dialog, str(away[0]), str(away[1])], env=env)
        time.sleep(1)
        after = grab(card, env)
        if after != before:
            problems.append("the card window was not redrawn while the dialog was up")
            if os.environ.get("TV_KEEP_SHOTS"):
                for name, shot in (("before", before), ("after", after)):
                    writeppm(shot, os.path.join(os.environ["TV_KEEP_SHOTS"], name + ".ppm"))
        # A click on the default button (the rightmost, at the bottom).
        subprocess.run(["xdotool", "mousemove", "--window", dialog, str(dw - 24 - 30), str(dh - 30), "click", "1"],
                       env=env)
        putit("OK", "the click on OK")
        typed('ask "Your name?" with "Anne" title "Asking"')
        asking = openedwindow("Asking", env, "the ask dialog did not open", last=True)
        time.sleep(1)
        subprocess.run(["xdotool", "windowfocus", "--sync", asking], env=env)
        subprocess.run(["xdotool", "type", "--delay", "50", "Zed"], env=env)
        subprocess.run(["xdotool", "key", "Return"], env=env)
        putit("Zed", "typing Zed and Return")
        # The dialogs' keys: Escape presses the cancel button, and does nothing without cancel, where
        # Return presses the default button.
        for line, keys, want in (('answer "Keys?" with "Cancel" or "OK" title "Keys"', ["Escape"], "Cancel"),
                                 ('answer "Keys?" with "No" or "Yes" without cancel title "Keys"',
                                  ["Escape", "ctrl+period", "Return"], "Yes")):
            typed(line)
            keysdialog = openedwindow("Keys", env, "the dialog for the keys did not open", last=True)
            time.sleep(0.5)
            for k in keys:
                subprocess.run(["xdotool", "windowfocus", "--sync", keysdialog, "key", k], env=env)
                time.sleep(0.3)
            putit(want, "%s after %s" % (line, "+".join(keys)))
            time.sleep(0.5)
        # The list dialog: the first line selected at the start, Control-click on the last adds it.
        typed('ask list "alpha" & return & "beta" & return & "gamma" title "Pick" prompt "Pick some lines" '
              'using extendDrag hilitedLines 1 with "Cancel" or "OK"')
        pick = openedwindow("Pick", env, "the list dialog did not open", last=True)
        time.sleep(1)
        _, ph, rows = grab(pick, env)
        lines = bandcentres(rows, 20, 150, ph - 60)  # the prompt, then the lines not selected
        if len(lines) < 3:
            problems.append("the list dialog shows %d lines of text" % len(lines))
        else:
            subprocess.run(["xdotool", "mousemove", "--window", pick, "60", str(lines[-1]), "keydown", "ctrl",
                            "click", "1", "keyup", "ctrl"], env=env)
            time.sleep(0.3)
            subprocess.run(["xdotool", "windowfocus", "--sync", pick, "key", "Return"], env=env)
            typed('put it & "|" & the result')
            got = answer()
            if got != "1,3|OK":
                problems.append("the list dialog answered %r" % got)
        # A caution alert's time-out presses its default button.
        typed('alert caution "Really delete?" title "Careful" with "Keep" or "Delete" time out after 1 seconds')
        openedwindow("Careful", env, "the alert did not open", last=True)
        putit("Delete", "the alert's time-out")
        # A sheet does not wait: the next line runs while it is up, and a click on its button closes it.
        typed('alert sheet "Close the file?" title "Sheet" with "Cancel" or "Close"')
        sheet = openedwindow("Sheet", env, "the sheet did not open", last=True)
        typed('put "[" & it & "] while the sheet is up"')
        got = answer()
        if got != "[] while the sheet is up":
            problems.append("with the sheet up the next line answered %r" % got)
        _, _, sw, sh = geometry(sheet, env)
        subprocess.run(["xdotool", "mousemove", "--window", sheet, str(sw - 20 - 30), str(sh - 30), "click", "1"],
                       env=env)
        time.sleep(1)
        if findwindow("Sheet", env, tries=1):
            problems.append("the sheet stayed after its button was clicked")
        # The message box window: a put shows it with the value; a line typed into it runs.
        typed('put "Shown in the box"')
        if answer() != "Shown in the box":
            problems.append("the put did not show on the terminal")
        box = openedwindow("Message", env, "the message box window did not open", last=True)
        time.sleep(0.5)
        _, bh, rows = grab(box, env)
        # The line shows the value selected (light text on the selection's colour): pixels of two
        # colours far from the window's background.
        back = rows[0][0]
        marked = set(p for row in rows for p in row[:200] if sum(abs(a - b) for a, b in zip(p, back)) > 200)
        if len(marked) < 2:
            problems.append("the message box window shows no text")
        subprocess.run(["xdotool", "windowfocus", "--sync", box], env=env)
        subprocess.run(["xdotool", "type", "--delay", "50", "put 6 * 7"], env=env)
        subprocess.run(["xdotool", "key", "Return"], env=env)
        got = answer()
        if got != "42":
            problems.append("the line typed into the message box window answered %r" % got)
    return s.verdict("the answer and ask dialogs work on a display")


if __name__ == "__main__":
    sys.exit(main())
