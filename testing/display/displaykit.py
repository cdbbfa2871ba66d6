"""What the display tests share: skipping, running the test again under its own X server, starting the
player on a copy of a project with its output lines read, and finding a window by its title on the X
display."""
import os
import queue
import shutil
import subprocess
import sys
import tempfile
import threading
import time

SKIP = 77  # CTest's skip code for these tests
# How long the player's first window may take to come: on a loaded machine the sanitized player starts
# slowly (and the first run builds the font cache), within the tests' limit of two minutes.
WINDOW_SECONDS = 90


def skip(why):
    print("skipped: " + why)
    sys.exit(SKIP)


def reader(stream, lines):
    """Puts each line of the stream on the queue, then None at its end."""
    for raw in iter(stream.readline, b""):
        lines.put(raw.decode("utf-8", "replace").rstrip("\n"))
    lines.put(None)


def findwindow(title, env, tries=WINDOW_SECONDS * 10, last=False):
    """The id of the window of that title (the newest with `last`), looking every tenth of a second for
    up to `tries` tenths of a second by the clock (the first run may build the font cache, and a loaded
    machine both starts the player late and slows each look); at least one look. None when none
    appears."""
    deadline = time.monotonic() + tries * 0.1
    while True:
        found = subprocess.run(["xdotool", "search", "--name", "^%s$" % title], env=env, capture_output=True,
                               text=True).stdout.split()
        if found:
            return found[-1] if last else found[0]
        if time.monotonic() >= deadline:
            return None
        time.sleep(0.1)


def underxvfb():
    """Runs this test again under xvfb-run and exits with its code, unless it runs there already; a
    server that does not start skips the test. Inside, marks that it started."""
    if "TV_IN_XVFB" in os.environ:
        open(os.environ["TV_IN_XVFB"], "w").close()
        return
    scratch = tempfile.TemporaryDirectory()
    started = os.path.join(scratch.name, "started")
    env = dict(os.environ, TV_IN_XVFB=started)
    cmd = ["xvfb-run", "-a", "-s", "-screen 0 1024x768x24", sys.executable] + sys.argv
    code = subprocess.run(cmd, env=env).returncode
    if code != 0 and not os.path.exists(started):
        skip("the X server (Xvfb) did not start")
    sys.exit(code)


def startplayer(player, project, env, scratch):
    """The player started on a copy of the project in the scratch folder (the player saves what
    changes), with queues of its output and error lines."""
    copy = os.path.join(scratch.name, os.path.basename(project))
    shutil.copyfile(project, copy)
    proc = subprocess.Popen([player, copy], env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, cwd=scratch.name)
    out, err = queue.Queue(), queue.Queue()
    for stream, lines in ((proc.stdout, out), (proc.stderr, err)):
        threading.Thread(target=reader, args=(stream, lines), daemon=True).start()
    return proc, out, err


def waitfor(test, seconds):
    """The first true answer of `test`, asked every tenth of a second until `seconds` have passed by the
    clock (a loaded machine slows each ask, so a count of tries would wait longer or shorter than meant);
    at least one ask. None when no answer was true."""
    deadline = time.monotonic() + seconds
    while True:
        value = test()
        if value:
            return value
        if time.monotonic() >= deadline:
            return None
        time.sleep(0.1)


def settled(shoot, test=lambda shot: True, seconds=30):
    """A picture from `shoot` (None while there is none) for which `test` holds and that the next picture,
    a fifth of a second later, repeats: the window has finished drawing what the test looks for, not
    shown it half way through. None when no such picture comes within `seconds`."""
    last = []

    def steady():
        shot = shoot()
        if shot is None or not test(shot):
            last.clear()
            return None
        if last and last[0] == shot:
            return shot
        last[:] = [shot]
        time.sleep(0.1)
        return None

    return waitfor(steady, seconds)


def focus(wid, env, seconds=30):
    """Gives the window the keyboard focus and waits until the X server answers that it has it, so that
    keys typed next go to it and no focus change comes between them. True when it has it."""
    def has():
        subprocess.run(["xdotool", "windowfocus", "--sync", wid], env=env, capture_output=True)
        now = subprocess.run(["xdotool", "getwindowfocus"], env=env, capture_output=True, text=True).stdout
        return now.strip() == str(int(wid, 0))
    return bool(waitfor(has, seconds))
