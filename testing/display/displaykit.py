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


def skip(why):
    print("skipped: " + why)
    sys.exit(SKIP)


def reader(stream, lines):
    """Puts each line of the stream on the queue, then None at its end."""
    for raw in iter(stream.readline, b""):
        lines.put(raw.decode("utf-8", "replace").rstrip("\n"))
    lines.put(None)


def findwindow(title, env, tries=600, last=False):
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
