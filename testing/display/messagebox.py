#!/usr/bin/env python3
"""The message box window placed and selected by scripts: under Xvfb, the player started on the
example project with a pipe for standard input shows the box centred on a point ("show message at"),
and the box keeps that place when hidden and shown again, moved up into the screen when that place
reaches below it; "select after text of msg" leaves the caret
after the box's line, so keys typed into the box with xdotool go after it, and "select before text of
msg" puts them before it: the line entered with Return is the one the player answers. Right after a
put an arrow key does nothing and the next key replaces the line. "display about"
shows the about box in a window of its own, and "hide about" closes it.

    messagebox.py PLAYER PROJECT TITLE

Exits 77 (skipped) with a message when Xvfb or xdotool is missing or the X server does not start.
"""
import subprocess
import sys
import time

from displaykit import Session, findwindow, geometry, grab, openedwindow, playertest  # noqa: E402


def main():
    player, project, title = playertest(("xdotool",))
    s = Session(player, project)
    env, typed, answer, problems = s.env, s.typed, s.answer, s.problems

    def centred(wid, h, v):
        for _ in range(50):
            x, y, width, height = geometry(wid, env)
            if abs(x + width // 2 - h) <= 1 and abs(y + height // 2 - v) <= 1:
                return True
            time.sleep(0.1)
        problems.append("the box is at %d,%d (%dx%d), not centred on %d,%d" % (x, y, width, height, h, v))
        return False

    def keys(wid, text):
        subprocess.run(["xdotool", "windowfocus", "--sync", wid, "type", "--delay", "50", text], env=env,
                       check=True)
        subprocess.run(["xdotool", "windowfocus", "--sync", wid, "key", "Return"], env=env, check=True)

    with s:
        openedwindow(title, env)
        typed("put 1 + 1")
        if answer() != "2":
            problems.append("the message box did not answer")
        typed("show message at 300,200")
        box = openedwindow("Message", env, "no message box window appeared")
        centred(box, 300, 200)
        typed("hide message box")
        typed("show the message box")
        time.sleep(0.5)
        centred(box, 300, 200)
        # Placed reaching below the screen, the box is moved up into it when it is shown again.
        typed("show message at 300,5000")
        typed("hide message box")
        typed("show the message box")
        time.sleep(0.5)
        screen = subprocess.run(["xdotool", "getdisplaygeometry"], env=env, capture_output=True, text=True,
                                check=True).stdout.split()
        x, y, width, height = geometry(box, env)
        if y + height > int(screen[1]) or y < 0:
            problems.append("shown again, the box is at %d,%d (%dx%d), not inside the %sx%s screen" %
                            (x, y, width, height, screen[0], screen[1]))
        typed("show message at 300,200")
        centred(box, 300, 200)
        # Keys typed after or before the box's line, as select puts the insertion point.
        for shown, select, typedkeys, wanted, what in (
                ("2", "select after text of msg", "+3", "5", "after the box's line the keys made %r, not 2+3"),
                ("7", "select before text of the message box", "1", "17",
                 "before the box's line the key made %r, not 17")):
            typed('put "%s"' % shown)
            answer()
            typed(select)
            time.sleep(0.5)
            keys(box, typedkeys)
            got = answer()
            if got != wanted:
                problems.append(what % got)
        # After a put an arrow key does nothing, and the next key replaces the whole line.
        typed('put "7"')
        answer()
        time.sleep(0.5)
        subprocess.run(["xdotool", "windowfocus", "--sync", box, "key", "Left"], env=env, check=True)
        keys(box, "1")
        got = answer()
        if got != "1":
            problems.append("after a put, Left then 1 made %r, not 1" % got)
        typed("display about box")
        about = findwindow("About Tolvane", env)
        if not about:
            problems.append("display about showed no about box")
        else:
            # The box shows the program's icon above its name: a picture at least 32 pixels high in
            # colour (the missing-image icon is a small grey glyph).
            time.sleep(1)
            _, _, rows = grab(about, env)
            back = rows[2][2]
            drawn = [y for y, row in enumerate(rows[:len(rows) // 2])
                     if any(max(p) - min(p) > 40 and sum(abs(a - b) for a, b in zip(p, back)) > 60 for p in row)]
            if not drawn or drawn[-1] - drawn[0] < 32:
                problems.append("the about box shows no icon of the program above its name")
            typed("hide the about box")
            for _ in range(50):
                if not findwindow("About Tolvane", env, tries=1):
                    break
                time.sleep(0.1)
            else:
                problems.append("hide about left the about box")
    return s.verdict("the message box is placed and selected as the scripts ask")


if __name__ == "__main__":
    sys.exit(main())
