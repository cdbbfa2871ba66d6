"""Where Pellamy's windows open and what they show, on a desktop: under Xvfb with openbox, Pellamy
opens two projects at once.
- The two project browsers stand apart (the second one's corner is not on the first one's).
- Each browser (the project browser, the card browser Return on a window's row opens, and the menu
  editor) is at least as wide as its menu bar: its drawing fills the window (the header's grey reaches the window's
  right edge) and its last menu, Help, opens under the window's bar (F10, then Left from the first
  menu). The window used to be widened by its bar while the browser drew at the width it asked for.
- Control-2 and Return open the menu editor of the second project's menu "File": it stands apart
  from both browsers.
- Edit > Menu Info... cancelled three times: no window is marked changed ("*" before the title) and
  the menu editor keeps its size.
The screen is written to $TV_SHOTS (when set) as pellamywindows-STEP.ppm.

    pellamywindows.py PELLAMY PROJECTBUILD

Exits 77 (skipped) when the X server does not start or openbox or xdotool is missing.
"""
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import (ending, fail, findwindow, focus, geometry, grab, homeenv, markedtitles,  # noqa: E402
                        openedwindow, projectfrom, shootscreen, shownwindows, starteditor, underxvfb, waitfor,
                        windowmanager, windowtitles, xdo)

PLAIN = """window main rect 40,40,360,520
background back cardsize 440,280
card first background back
"""
MENUS = """project
window Menus
background Plain
card One background Plain
menu File
item Placeholder
"""
GREY = (0xCC, 0xCC, 0xCC)


def shoot(env, step):
    shootscreen(env, "pellamywindows", step)


def corner(wid, env):
    return geometry(wid, env)[:2]


def apart(first, second):
    return abs(first[0] - second[0]) >= 10 or abs(first[1] - second[1]) >= 10


def headerrow(shot):
    """The first row of the browser's grey header below the window's menu bar (looked for at x 60)."""
    width, height, rows = shot
    for v in range(height):
        if rows[v][min(60, width - 1)] == GREY:
            return v
    return None


def fills(wid, env, what, problems):
    """The browser's drawing reaches its window's right edge."""
    shot = grab(wid, env)
    width, _, rows = shot
    v = headerrow(shot)
    if v is None:
        problems.append("the %s shows no header" % what)
    elif rows[v + 4][width - 3] != GREY:
        problems.append("the %s's header stops short of its window's right edge (%d pixels wide)" %
                        (what, width))


def lastmenu(wid, pid, env, what, problems):
    """F10 opens the bar's first menu and Left goes round to its last one (Help): that menu opens under
    the window's bar, not to the right of the window where a bar cut short hides its title."""
    focus(wid, env)
    before = shownwindows(pid, env)
    xdo(env, "key", "F10")
    time.sleep(0.4)
    xdo(env, "key", "Left")
    popup = waitfor(lambda: sorted(shownwindows(pid, env) - before), 5)
    left, _, width, _ = geometry(wid, env)
    if not popup:
        problems.append("F10 and Left opened no menu in the %s" % what)
    elif geometry(popup[-1], env)[0] >= left + width:
        problems.append("the %s's last menu opens right of its window (at %d, the window ends at %d): "
                        "its title is cut off the bar" % (what, geometry(popup[-1], env)[0], left + width))
    shoot(env, "lastmenu")
    xdo(env, "key", "Escape")
    waitfor(lambda: not (shownwindows(pid, env) - before), 5)


def browserfits(env, pid, wid, what, problems):
    """One browser fills its window and reaches its last menu; it is left with the focus."""
    fills(wid, env, what, problems)
    lastmenu(wid, pid, env, what, problems)
    focus(wid, env)


def browsersfit(env, pid, browser, problems):
    """The project browser, and the card browser of its first window, fill their windows and reach
    their last menus."""
    xdo(env, "windowactivate", "--sync", browser, check=False)
    time.sleep(0.8)
    browserfits(env, pid, browser, "project browser", problems)
    xdo(env, "key", "Down")
    time.sleep(0.3)
    xdo(env, "key", "Return")
    cards = openedwindow('\\*?Cards of .*', env, "Return on the window's row opened no card browser", tries=100)
    time.sleep(1.5)
    browserfits(env, pid, cards, "card browser", problems)
    xdo(env, "key", "ctrl+w")
    time.sleep(1.0)


def menuinfocancelled(env, editor):
    """Edit > Menu Info... (the Edit menu's last item) from the keys, then Escape in the dialog."""
    focus(editor, env)
    xdo(env, "key", "F10")
    time.sleep(0.4)
    for key in ("Right", "Right", "Up", "Return"):
        xdo(env, "key", key)
        time.sleep(0.3)
    if not findwindow("Menu Info", env, tries=50):
        fail("Edit > Menu Info... opened no dialog")
    time.sleep(0.5)
    xdo(env, "key", "Escape")
    time.sleep(1.0)


def main():
    pellamy, builder = (os.path.abspath(a) for a in sys.argv[1:3])
    underxvfb(("xdotool", "openbox"))
    with tempfile.TemporaryDirectory() as home:
        env = homeenv(home)
        plain = projectfrom(builder, home, "Plain", PLAIN)
        menus = projectfrom(builder, home, "Menus", MENUS)
        manager = windowmanager(env)
        proc = starteditor(pellamy, [plain, menus], env, home)
        problems = []
        with ending(proc, manager):
            first = findwindow('Project "Plain.tv"', env, tries=600)
            second = findwindow('Project "Menus.tv"', env, tries=600)
            if not first or not second:
                fail("the two project browsers did not appear: %r" % windowtitles(proc.pid, env))
            time.sleep(3)
            shoot(env, "browsers")
            if not apart(corner(first, env), corner(second, env)):
                problems.append("the two project browsers opened at one place %r" % (corner(first, env),))
            browsersfit(env, proc.pid, first, problems)
            # The browser in front, which no other window covers.
            xdo(env, "windowactivate", "--sync", second, check=False)
            time.sleep(0.8)
            xdo(env, "key", "ctrl+2")
            time.sleep(0.8)
            xdo(env, "key", "Down")
            time.sleep(0.3)
            xdo(env, "key", "Return")
            editor = openedwindow('.*Menu "File".*', env, "Return on the menu's row opened no menu editor",
                                  tries=100)
            time.sleep(1.5)
            shoot(env, "editor")
            if not all(apart(corner(editor, env), corner(w, env)) for w in (first, second)):
                problems.append("the menu editor opened over a project browser at %r" % (corner(editor, env),))
            fills(editor, env, "menu editor", problems)
            lastmenu(editor, proc.pid, env, "menu editor", problems)
            size = geometry(editor, env)[2:]
            for _ in range(3):
                menuinfocancelled(env, editor)
            shoot(env, "cancelled")
            marked = markedtitles(proc.pid, env)
            if marked:
                problems.append("cancelling Menu Info marked %r" % marked)
            if geometry(editor, env)[2:] != size:
                problems.append("the menu editor went from %r to %r over three dialogs" %
                                (size, geometry(editor, env)[2:]))
        if problems:
            fail("; ".join(problems))
    print("windows open apart, browsers fill their windows and reach their menus, a cancelled dialog "
          "changes nothing")


if __name__ == "__main__":
    main()
