#!/usr/bin/env python3
"""The menu editor on a desktop, as a person uses it: under Xvfb with openbox, Pellamy opens the
project named on its command line in the project browser; Control-2 shows its menus, the down arrow
selects "File" and Return opens its menu editor. With the keys and the mouse the person renames the first item in its info dialog and
gives it a command key, adds items with Control-M (New Item) and sets each in the dialog (Control-I,
Item Info, which also rebuilds the preview menu on the bar): a command key
with the shift modifier, the item the project's "Recent" menu hangs from, a separator, a checked item
and a disabled one. Control-S saves and Control-Q quits. The player then opens the saved project; the
card's setUp handler puts "File" with its "Recent" submenu into the bar, and the bar's menu, asked
through the message box, holds the items as built.

    pellamymenueditor.py PELLAMY PROJECTBUILDER PLAYER

Screenshots (the menu editor with its preview menu open, an item's info dialog, the player's open File
menu) are written to $TV_SHOTS as PNG when it is set. Exits 77 (skipped) when the X server does not
start or openbox is missing.
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import (Session, ending, fail, findwindow, homeenv, openedwindow, pixels, projectfolder,  # noqa: E402
                        screenshot, underxvfb, windowmanager, writepng, xdo)

MANIFEST = """project
window Menus
background Plain
card One background Plain script card.script
menu File
item Placeholder
menu Recent
item First
item Second
"""
CARD = 'on setUp\r  insert menu "File"\r  insert menu "Recent" into item 3 of menu "File"\rend setUp\r'
# The info dialog's check boxes (dialog coordinates of their middles): two columns of rows 22 apart.
CHECKS = {name: (26 + 200 * (k // 6), 102 + 22 * (k % 6)) for k, name in enumerate(
    ["disabled", "separator", "checked", "bold", "italic", "underline", "outline", "shadow", "shift",
     "option", "control"])}


def shoot(env, name):
    if os.environ.get("TV_SHOTS"):
        dump = subprocess.run(["xwd", "-root", "-silent"], env=env, capture_output=True).stdout
        writepng(pixels(dump), os.path.join(os.environ["TV_SHOTS"], name))


def iteminfo(env, name=None, key=None, checks=(), shot=None, opener="Return"):
    """The key (Return, or Control-I for the Edit menu's Item Info) opens the selected item's info
    dialog; the name and key are typed, the boxes clicked, and Return presses OK."""
    xdo(env, "key", opener)
    dialog = openedwindow("Item Info", env, "the item's info dialog did not open", tries=100)
    xdo(env, "windowactivate", "--sync", dialog)
    time.sleep(0.3)
    if name is not None:
        xdo(env, "type", "--delay", "30", name)
    if key is not None:
        xdo(env, "key", "Tab")
        xdo(env, "type", key)
    for box in checks:
        h, v = CHECKS[box]
        xdo(env, "mousemove", "--window", dialog, "--sync", str(h), str(v), "click", "1")
        time.sleep(0.2)
    if shot:
        time.sleep(0.3)
        shoot(env, shot)
    xdo(env, "key", "Return")
    gone = time.monotonic() + 10
    while findwindow("Item Info", env, tries=1) and time.monotonic() < gone:
        time.sleep(0.1)


def menubar(window, env):
    """The height of the window's menu bar: the first row from the top whose middle pixel is the
    header's grey (0xCC)."""
    shot = screenshot(window, env)
    if not shot:
        fail("the menu editor's window could not be dumped")
    width, height, rows = shot
    for v in range(height):
        if rows[v][min(100, width - 1)] == (0xCC, 0xCC, 0xCC):
            return v
    fail("the menu editor's header is not drawn")


def main():
    editor, builder, player = (os.path.abspath(a) for a in sys.argv[1:4])
    underxvfb(("xdotool", "openbox"), required=False)
    with tempfile.TemporaryDirectory() as home:
        env = homeenv(home)
        src = projectfolder(home, "src", {"project.txt": MANIFEST, "card.script": CARD})
        project = os.path.join(home, "menus.tv")
        subprocess.run([builder, src, project], check=True, stdout=subprocess.DEVNULL)
        manager = windowmanager(env)
        proc = subprocess.Popen([editor, project], env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, cwd=home)
        with ending(proc):
            browser = openedwindow('.*menus\\.tv.*', env, "the project browser did not appear", tries=300)
            time.sleep(1.5)  # the splash goes first
            xdo(env, "windowactivate", "--sync", browser)
            time.sleep(0.5)
            xdo(env, "key", "ctrl+2")
            time.sleep(0.5)
            xdo(env, "key", "Down")
            time.sleep(0.3)
            xdo(env, "key", "Return")
            window = openedwindow('.*"File".*', env,
                                  "Return in the project browser's menus did not open the menu editor", tries=100)
            time.sleep(0.5)
            xdo(env, "windowactivate", "--sync", window)
            time.sleep(0.5)
            # The first row (58 pixels below the top of the list's drawing, under the window's menu bar):
            # a click selects it.
            xdo(env, "mousemove", "--window", window, "--sync", "80", str(menubar(window, env) + 58 + 8),
                "click", "1")
            time.sleep(0.3)
            iteminfo(env, name="New", key="N")
            for item in ({"name": "Open...", "key": "O", "checks": ("shift",)},
                         {"name": "Recent"},
                         {"checks": ("separator",)},
                         {"name": "Wrap", "checks": ("checked",), "shot": "pellamymenuitem.png"},
                         {"name": "Quit", "key": "Q", "checks": ("disabled",)}):
                xdo(env, "windowactivate", "--sync", window)
                xdo(env, "key", "ctrl+m")
                time.sleep(0.4)
                iteminfo(env, opener="ctrl+i", **item)
            # The preview: the edited menu stands in the bar between two blank menus; F10 and the arrows
            # open it (the application, File, Edit, Window and Menu menus come first).
            xdo(env, "windowactivate", "--sync", window)
            time.sleep(0.3)
            xdo(env, "key", "F10")
            time.sleep(0.3)
            xdo(env, "key", "Right", "Right", "Right", "Right", "Right", "Right")
            time.sleep(0.6)
            shoot(env, "pellamymenueditor.png")
            # F10 again closes the menu (Escape would reach the editor as the delete key).
            xdo(env, "key", "F10")
            time.sleep(0.3)
            xdo(env, "key", "ctrl+s")
            time.sleep(1.0)
            xdo(env, "key", "ctrl+q")
            try:
                proc.wait(timeout=20)
            except subprocess.TimeoutExpired:
                fail("Control-Q did not quit the editor")
        # The player on the saved project.
        s = Session(player, project, env=env)
        with s:
            if not findwindow("Menus", env, tries=300):
                fail("the player's window did not appear")
            s.typed("setUp")
            s.asked('the number of items of menu "File"', "6")
            s.asked('the short name of item 1 of menu "File" & "," & the short name of item 3 of menu "File"',
                    "New,Recent")
            s.asked('the commandChar of item 2 of menu "File"', "O")
            s.asked('the checkmark of item 5 of menu "File"', "true")
            time.sleep(0.5)
            wid = findwindow("Menus", env)
            xdo(env, "windowactivate", "--sync", wid)
            # The bar's File title, after the application menu's.
            xdo(env, "mousemove", "--window", wid, "--sync", "85", "12", "click", "1")
            time.sleep(0.4)
            xdo(env, "key", "Down", "Down", "Down")
            time.sleep(0.6)
            shoot(env, "playermenus.png")
            xdo(env, "key", "Escape")
        manager.terminate()
        if s.problems:
            fail("; ".join(s.problems))
    print("the menu built in the menu editor is the player's menu")
    return 0


if __name__ == "__main__":
    sys.exit(main())
