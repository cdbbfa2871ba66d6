#!/usr/bin/env python3
"""The project's menus in a real window's menu bar: under xvfb-run the player starts on the project
built from a manifest folder with menus, a typed line puts the menus into the bar, and choices made as a
person makes them run the items' scripts: a command key (Control for the command key) and a click on a
menu's title followed by the arrow and Return keys, F10 and the arrow keys, the keys in a pop-up
menu that popUp put up (xdotool), and last the application menu's Quit item, which ends the player. What the scripts heard is asked through
the message box on standard input.

    menubar.py PLAYER PROJECTBUILDER FOLDER TITLE

The tools it needs (xvfb-run, xauth, xdotool) are in scripts/packages.txt; one missing is a failure.
Exits 77 (skipped) only when the X server does not start.
"""
import os
import queue
import shutil
import subprocess
import sys
import tempfile
import threading
import time

from displaykit import SKIP, findwindow, reader  # noqa: E402



def main():
    player, builder, folder, title = (os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]),
                                      os.path.abspath(sys.argv[3]), sys.argv[4])
    for tool in ("xvfb-run", "xauth", "xdotool"):
        if not shutil.which(tool):
            raise SystemExit("menubar: %s is not installed" % tool)
    if "TV_IN_XVFB" not in os.environ:
        env = dict(os.environ, TV_IN_XVFB="1")
        cmd = ["xvfb-run", "-a", "-s", "-screen 0 1024x768x24", sys.executable] + sys.argv
        code = subprocess.run(cmd, env=env).returncode
        sys.exit(code)
    env = dict(os.environ)
    if subprocess.run(["xdotool", "getdisplaygeometry"], env=env, capture_output=True).returncode != 0:
        print("skipped: the X server did not start")
        sys.exit(SKIP)
    scratch = tempfile.TemporaryDirectory()
    project = os.path.join(scratch.name, "Menus")
    subprocess.run([builder, folder, project], check=True)
    proc = subprocess.Popen([player, project], env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, cwd=scratch.name)
    out, err = queue.Queue(), queue.Queue()
    for stream, lines in ((proc.stdout, out), (proc.stderr, err)):
        threading.Thread(target=reader, args=(stream, lines), daemon=True).start()
    problems = []

    def typed(line):
        proc.stdin.write(line.encode("utf-8") + b"\n")
        proc.stdin.flush()

    def asked(expression, wanted, within=20):
        """Asks for the value until it is the wanted one (the choices are taken by the main loop)."""
        end, got = time.time() + within, None
        while time.time() < end:
            typed("put " + expression)
            got = out.get(timeout=30)
            if got == wanted:
                return True
            time.sleep(0.3)
        problems.append("%s is %r, not %r" % (expression, got, wanted))
        return False

    try:
        window = findwindow(title, env)
        if not window:
            raise SystemExit("menubar: no window titled %r appeared" % title)
        typed("setUp")
        asked('"ready"', "ready")
        # The command key of File's New item.
        subprocess.run(["xdotool", "windowfocus", "--sync", window, "key", "ctrl+n"], env=env)
        asked("picked", "New,")
        # A click on the File menu's title (the bar's first menu after the application menu) opens it;
        # the arrow key and Return choose its first item.
        time.sleep(0.5)
        geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], env=env,
                                  capture_output=True, text=True).stdout
        values = dict(line.split("=", 1) for line in geometry.split() if "=" in line)
        x, y = int(values["X"]), int(values["Y"])
        # Titles start at the left edge: the application menu ("Tolvane"), then File.
        subprocess.run(["xdotool", "mousemove", "--sync", str(x + 85), str(y + 10), "click", "1"], env=env)
        time.sleep(0.5)
        subprocess.run(["xdotool", "key", "Down", "Return"], env=env)
        asked("picked", "New,New,")
        # F10 opens the bar's first menu; the arrow keys go to Edit and its first item.
        subprocess.run(["xdotool", "windowfocus", "--sync", window, "key", "F10"], env=env)
        time.sleep(0.5)
        subprocess.run(["xdotool", "key", "Right", "Right", "Down", "Return"], env=env)
        asked("picked", "New,New,Copy,")
        typed("doMenu \"Wrap\"")
        asked("picked", "New,New,Copy,Wrap,")
        # A pop-up menu put up by popUp: the arrow keys and Return choose its second item.
        typed('popUp menu "Edit" at 20,20')
        time.sleep(1)
        subprocess.run(["xdotool", "key", "Down", "Down", "Return"], env=env)
        asked("the result", "Wrap")
        asked("picked", "New,New,Copy,Wrap,Wrap,")
        # The application menu ends with Quit: a click on its title, the Up key (from the menu's end)
        # and Return end the player as the quit command does.
        subprocess.run(["xdotool", "mousemove", "--sync", str(x + 20), str(y + 10), "click", "1"], env=env)
        time.sleep(0.5)
        subprocess.run(["xdotool", "key", "Up", "Return"], env=env)
        try:
            proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            problems.append("choosing the application menu's last item did not quit the player")
    except queue.Empty:
        problems.append("the player stopped answering")
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    for p in problems:
        print(p)
    if not problems:
        print("the menus of window %r take choices" % title)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
