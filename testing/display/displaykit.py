"""What the display tests share: skipping and failing, running the test again under its own X server,
starting the player on a copy of a project and talking to it through its message box (a Session),
finding windows on the X display, pressing keys and the mouse with xdotool, and reading the pixels of
windows (xwd). A card window shows a menu bar above its card: the card* helpers take points and pixels
of the card itself, from what the window reports of where the card begins."""
import contextlib
import os
import queue
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib


SKIP = 77  # CTest's skip code for these tests
# How long the player's first window may take to come: on a loaded machine the sanitized player starts
# slowly (and the first run builds the font cache), within the tests' limit of two minutes.
WINDOW_SECONDS = 90
# What the example project's opening puts into the message box, before any answer of a test's lines.
GREETING = "Hello from the example project"


def skip(why):
    print("skipped: " + why)
    sys.exit(SKIP)


def fail(why):
    """Ends the test as failed, the reason named after the test's script."""
    raise SystemExit("%s: %s" % (os.path.splitext(os.path.basename(sys.argv[0]))[0], why))


def imaging():
    """Python's imaging library (PIL's Image module). The system's Python has it with the packages;
    another Python first on the path may not: the test then runs again under the system's."""
    try:
        from PIL import Image
    except ImportError:
        if sys.executable != "/usr/bin/python3" and os.path.exists("/usr/bin/python3"):
            os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
        raise
    return Image


def reader(stream, lines):
    """Puts each line of the stream on the queue, then None at its end."""
    for raw in iter(stream.readline, b""):
        lines.put(raw.decode("utf-8", "replace").rstrip("\n"))
    lines.put(None)


def readlines(stream):
    """A queue that a thread of its own fills with the stream's lines (see reader)."""
    lines = queue.Queue()
    threading.Thread(target=reader, args=(stream, lines), daemon=True).start()
    return lines


def lineafter(lines, prefix, seconds=20):
    """The first line of the queue that begins with the prefix, or None at the queue's end or when none
    comes within the seconds."""
    deadline = time.monotonic() + seconds
    while True:
        try:
            line = lines.get(timeout=max(0.0, deadline - time.monotonic()))
        except queue.Empty:
            return None
        if line is None or line.startswith(prefix):
            return line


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


def openedwindow(title, env, what=None, **look):
    """The id of the window of that title (see findwindow for `look`); when none appears the test fails
    with `what`, or by the title."""
    wid = findwindow(title, env, **look)
    if not wid:
        fail(what or "no window titled %r appeared" % title)
    return wid


def listedwindow(title, env):
    """The id, width and height of the first window of that title in the X server's tree, or None: it
    is listed there as soon as it is made, before it is shown."""
    out = subprocess.run(["xwininfo", "-root", "-tree"], env=env, capture_output=True, text=True).stdout
    for line in out.splitlines():
        m = re.match(r'\s*(0x[0-9a-f]+) "([^"]*)": \(.*\)\s+(\d+)x(\d+)', line)
        if m and m.group(2) == title:
            return m.group(1), int(m.group(3)), int(m.group(4))
    return None


def mapped(env):
    """The geometry (x, y, width, height) of each mapped child of the root window, by its id."""
    out = subprocess.run(["xwininfo", "-root", "-children"], env=env, capture_output=True, text=True).stdout
    found = {}
    for line in out.splitlines():
        m = re.match(r"\s*(0x[0-9a-f]+) .*\s(\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s", line)
        if m:
            found[m.group(1)] = tuple(int(m.group(k)) for k in (4, 5, 2, 3))
    return found


def shownwindows(pid, env):
    """The ids of the shown windows of the process."""
    return set(subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], env=env,
                              capture_output=True, text=True).stdout.split())


def newwindow(pid, env, before=frozenset()):
    """A shown window of the process that is not one of `before` (the newest by id), None when none
    comes within WINDOW_SECONDS."""
    def found():
        fresh = sorted(shownwindows(pid, env) - before)
        return fresh[-1] if fresh else None
    return waitfor(found, WINDOW_SECONDS)


def xserver():
    """An Xvfb server of its own, on the display number the server itself chose as free (-displayfd, so
    that servers started at the same time never take one number), and that number; None, None when it
    does not start within WINDOW_SECONDS. Its keys do not repeat (-r): on a loaded machine xdotool's
    release can come more than the repeat delay after its press, and the repeats would reach whatever
    window the press opened."""
    readend, writeend = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(writeend), "-screen", "0", "1024x768x24", "-nolisten",
                               "tcp", "-r"], pass_fds=(writeend,), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    os.close(writeend)
    number = b""
    deadline = time.monotonic() + WINDOW_SECONDS
    with os.fdopen(readend, "rb", buffering=0) as answer:
        os.set_blocking(answer.fileno(), False)
        while not number.endswith(b"\n") and time.monotonic() < deadline and server.poll() is None:
            try:
                number += answer.read(16) or b""
            except BlockingIOError:
                pass
            time.sleep(0.02)
    if not number.strip().isdigit():
        server.kill()
        server.wait()
        return None, None
    return server, number.strip().decode()


def underxvfb(tools=(), required=False):
    """Runs this test again under an X server of its own (see xserver) and exits with its code, unless it
    runs there already; a server that does not start skips the test. Inside, marks that it started. A tool
    of `tools` that is not installed skips the test first, or fails it when the tools are `required`
    (scripts/packages.txt lists them)."""
    if "TV_IN_XVFB" in os.environ:
        open(os.environ["TV_IN_XVFB"], "w").close()
        return
    for tool in ("Xvfb",) + tuple(tools):
        if not shutil.which(tool):
            if required:
                fail(tool + " is not installed (scripts/packages.txt lists it; scripts/setup installs it)")
            skip(tool + " is not installed")
    scratch = tempfile.TemporaryDirectory()
    started = os.path.join(scratch.name, "started")
    server, number = xserver()
    if not server:
        skip("the X server (Xvfb) did not start")
    env = dict(os.environ, TV_IN_XVFB=started, DISPLAY=":" + number)
    env.pop("XAUTHORITY", None)
    try:
        code = subprocess.run([sys.executable] + sys.argv, env=env).returncode
    finally:
        stop(server)
    if code != 0 and not os.path.exists(started):
        skip("the X server (Xvfb) did not start")
    sys.exit(code)


def windowtest(tools):
    """The arguments of a test of a project's window, PLAYER PROJECT TITLE [SHOT], once the test runs
    under an X server of its own with the tools (see underxvfb; they are required): the player, the
    project, the window's title and the file the last picture is kept in (None without one)."""
    underxvfb(tools, required=True)
    return sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4] if len(sys.argv) > 4 else None


def windowsession(tools):
    """A test of a project's window (see windowtest): a session of the player on the project (see
    Session), the window's title and the file the last picture is kept in (None without one)."""
    player, project, title, keep = windowtest(tools)
    return Session(player, project), title, keep


def playertest(tools):
    """The arguments of a test of the player's window, PLAYER PROJECT TITLE, the player and the project
    as absolute paths, once the test runs under an X server of its own with the tools (see underxvfb)."""
    underxvfb(tools)
    return os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3]


def builttest(tools, required=False):
    """The arguments of a test of a window of a project built for it, PLAYER PROJECTBUILD FOLDER TITLE,
    the first three as absolute paths, once the test runs under an X server of its own with the tools
    (see underxvfb)."""
    underxvfb(tools, required=required)
    return tuple(os.path.abspath(a) for a in sys.argv[1:4]) + (sys.argv[4],)


def editortest(tools=("xdotool", "openbox")):
    """The arguments of a test of the editor, PELLAMY PLAYER PROJECTBUILD, as absolute paths, once the
    test runs under an X server of its own with the tools (see underxvfb)."""
    underxvfb(tools)
    return tuple(os.path.abspath(a) for a in sys.argv[1:4])


def windowmanager(env):
    """Openbox started on the display, once it has taken the screen; skips the test when it ends
    instead. The caller stops it."""
    manager = subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1)  # the manager takes the screen before the first window comes
    if manager.poll() is not None:
        skip("openbox did not start")
    return manager


def built(builder, folder, name, scratch):
    """The project built from the folder into the scratch folder under the name (with the file of its
    resources beside it)."""
    project = os.path.join(scratch.name, name)
    subprocess.run([builder, folder, project], check=True, stdout=subprocess.DEVNULL)
    return project


def launch(player, project, env, scratch):
    """The player started on the project, in the scratch folder, with queues of its output and error
    lines."""
    proc = subprocess.Popen([player, project], env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, cwd=scratch.name)
    return proc, readlines(proc.stdout), readlines(proc.stderr)


def startplayer(player, project, env, scratch):
    """The player started on a copy of the project in the scratch folder (the player saves what
    changes), with queues of its output and error lines."""
    copy = os.path.join(scratch.name, os.path.basename(project))
    shutil.copyfile(project, copy)
    return launch(player, copy, env, scratch)


def stop(proc):
    """Ends the process if it still runs: asked first, killed when it does not end within ten seconds."""
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            proc.kill()
    proc.wait()


@contextlib.contextmanager
def ending(*procs):
    """The processes given, each ended in turn (see stop) when the block ends, however it ends."""
    try:
        yield procs
    finally:
        for proc in procs:
            stop(proc)


# The help program the editor's Syntax Lookup starts: its file name beside the editor, as the editor's
# resources give it.
HELPAPP = "Tolvane Help"


@contextlib.contextmanager
def helpstandin(program):
    """A stand-in for the help program beside `program` while the block runs (none is made when one is
    there already): it notes the arguments it is started with, one a line, in $HOME/lookup.txt."""
    helpapp = os.path.join(os.path.dirname(program), HELPAPP)
    own = not os.path.exists(helpapp)
    if own:
        with open(helpapp, "w") as f:
            f.write('#!/bin/sh\nprintf "%s\\n" "$@" > "$HOME/lookup.txt"\n')
        os.chmod(helpapp, 0o755)
    try:
        yield
    finally:
        if own:
            os.remove(helpapp)


def helpasked(home, seconds=5):
    """The lines the stand-in help program was started with in that home ([] when it was not)."""
    asked = os.path.join(home, "lookup.txt")
    waitfor(lambda: os.path.exists(asked) and os.path.getsize(asked) > 0, seconds)
    return open(asked).read().split("\n") if os.path.exists(asked) else []


@contextlib.contextmanager
def shown(player, project, title, env, seconds=60, drawn=True):
    """The player started on a copy of the project with its standard input closed (no message box), and
    the id of its window titled `title` once listed (within `seconds`) and, when `drawn`, once it can be
    dumped and has had half a second to draw; yields (player, window). The player is ended at the end
    of the block."""
    with tempfile.TemporaryDirectory() as scratch:
        copy = os.path.join(scratch, "shown")
        shutil.copyfile(project, copy)
        proc = subprocess.Popen([player, copy], env=env, stdin=subprocess.DEVNULL)
        try:
            wid = expect("no window titled %r appeared" % title, lambda: listedwindow(title, env), seconds)[0]
            if drawn:
                expect("the window could not be dumped", lambda: screenshot(wid, env))
                time.sleep(0.5)
            yield proc, wid
        finally:
            stop(proc)


def running(proc):
    """Fails the test when the player has ended."""
    if proc.poll() is not None:
        fail("the player ended with %d" % proc.returncode)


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


def rewritten(path, made, what, seconds=30):
    """Waits until the file is written again (its modification time is no longer `made`); the test fails
    with `what` when it is not within the seconds."""
    if not waitfor(lambda: os.stat(path).st_mtime_ns != made, seconds):
        fail(what)


def ended(proc, seconds=10):
    """Whether the process ends within the seconds (see waitfor)."""
    return bool(waitfor(lambda: proc.poll() is not None, seconds))


def aftersplash(title, env, what):
    """The window of that title (looked for as findwindow does, up to 30 seconds), made the active
    window once the editor's splash has gone; the test fails with `what` when none comes."""
    wid = openedwindow(title, env, what, tries=300)
    time.sleep(1.5)  # the splash goes first
    xdo(env, "windowactivate", "--sync", wid)
    return wid


def expect(what, test, seconds=30):
    """The first true answer of `test` within `seconds` (see waitfor); when none comes the test fails
    with `what`."""
    value = waitfor(test, seconds)
    if not value:
        fail(what)
    return value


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


def firstcard(title, env):
    """The window of that title (see openedwindow) and its card as it first shows (see cardshot), half a
    second after the window could first be dumped."""
    wid = openedwindow(title, env)
    expect("the window could not be dumped", lambda: cardshot(wid, env))
    time.sleep(0.5)
    return wid, cardshot(wid, env)


def popupthird(env, wid, at, before):
    """Presses the pop-up at the card's point `at` and lets go on the third item of the three its menu
    shows: five sixths down the menu's window, the largest window mapped that is not one of `before`
    (see mapped). The test fails when no menu opens."""
    xdo(env, *atcard(wid, env, *at))
    time.sleep(0.2)
    xdo(env, "mousedown", 1)
    menu = expect("the pop-up's menu did not open",
                  lambda: [g for w, g in mapped(env).items() if w not in before and g[3] > 20])
    x, y, w, h = max(menu, key=lambda g: g[2] * g[3])
    xdo(env, "mousemove", x + w // 2, y + h * 5 // 6)
    time.sleep(0.3)
    xdo(env, "mouseup", 1)


def steadyshot(wid, env, what, seconds=30, card=False):
    """The window's picture once it has finished drawing (see settled), with `card` its card's alone (see
    cardshot); the test fails naming `what` when it does not settle."""
    shoot = cardshot if card else screenshot
    shot = settled(lambda: shoot(wid, env), seconds=seconds)
    if not shot:
        fail("the window did not settle after " + what)
    return shot


def dialogwindow(title, env):
    """The newest window of that title, made the active one (each step of a modal dialog shows it in a
    window of its own); the test fails when none shows."""
    wid = openedwindow(title, env, "the dialog %s did not show" % title, tries=100, last=True)
    xdo(env, "windowactivate", "--sync", wid, check=False)
    return wid


def pressdialog(env, title, point, pause=1.0):
    """Clicks at a point of the dialog of that title (see dialogwindow), `pause` seconds before the next
    step."""
    wid = dialogwindow(title, env)
    xdo(env, "mousemove", "--window", wid, str(point[0]), str(point[1]))
    xdo(env, "click", "1")
    time.sleep(pause)


def focus(wid, env, seconds=30):
    """Gives the window the keyboard focus and waits until the X server answers that it has it, so that
    keys typed next go to it and no focus change comes between them. True when it has it."""
    def has():
        subprocess.run(["xdotool", "windowfocus", "--sync", wid], env=env, capture_output=True)
        now = subprocess.run(["xdotool", "getwindowfocus"], env=env, capture_output=True, text=True).stdout
        return now.strip() == str(int(wid, 0))
    return bool(waitfor(has, seconds))


def xdo(env, *args, check=True):
    """Runs xdotool with the arguments (numbers as they are written); with `check`, a failure fails the
    test."""
    return subprocess.run(["xdotool"] + [str(a) for a in args], env=env, check=check)


def keystrokes(env, *names):
    """Presses the keys one after the other, a third of a second apart; a name "type:TEXT" types the
    text instead, 60 milliseconds between its characters."""
    for name in names:
        if name.startswith("type:"):
            xdo(env, "type", "--delay", "60", name[5:])
        else:
            xdo(env, "key", name)
        time.sleep(0.3)


def drag(env, wid, start, finish, steps=5, hold=0.1, card=False):
    """Presses the mouse at `start` in the window, moves it to `finish` in `steps` even steps (a
    twentieth of a second apart) and lets go; the press is held `hold` seconds before the first step.
    With `card` the points are the card's (see cardpoint)."""
    if card:
        start, finish = cardpoint(wid, env, *start), cardpoint(wid, env, *finish)
    xdo(env, "mousemove", "--window", wid, *start)
    time.sleep(0.2)
    xdo(env, "mousedown", 1)
    time.sleep(hold)
    for step in range(1, steps + 1):
        xdo(env, "mousemove", "--window", wid, start[0] + (finish[0] - start[0]) * step // steps,
            start[1] + (finish[1] - start[1]) * step // steps)
        time.sleep(0.05)
    xdo(env, "mouseup", 1)


def dragsource(source, path, env, at=(600, 100), errors=subprocess.PIPE):
    """The small drag source program (SOURCE) started on the file with its window at the screen's point
    `at`, a queue of its output lines, and its window once it says it is ready (None when it never
    does)."""
    other = subprocess.Popen([source, path, str(at[0]), str(at[1])], env=env, stdout=subprocess.PIPE,
                             stderr=errors)
    said = readlines(other.stdout)
    window = findwindow("Drag Source", env, last=True)
    if not window or lineafter(said, "ready") is None:
        window = None
    return other, said, window


def middle(wid, env):
    """The screen's point at the middle of the window."""
    left, top, width, height = geometry(wid, env)
    return left + width // 2, top + height // 2


def pressandmove(env, start, finish):
    """Presses the mouse at the screen's point `start` and moves it to `finish` in 20 even steps, a
    twentieth of a second apart, the button still down."""
    xdo(env, "mousemove", *start)
    time.sleep(0.3)
    xdo(env, "mousedown", 1)
    time.sleep(0.3)
    for step in range(1, 21):
        xdo(env, "mousemove", start[0] + (finish[0] - start[0]) * step // 20,
            start[1] + (finish[1] - start[1]) * step // 20)
        time.sleep(0.05)


def geometry(wid, env):
    """The window's left, top, width and height on the screen."""
    run = subprocess.run(["xdotool", "getwindowgeometry", "--shell", wid], env=env, capture_output=True,
                         text=True)
    values = dict(line.split("=", 1) for line in run.stdout.split() if "=" in line)
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def cardframe(wid, env):
    """What the window reports of its card (_TOLVANE_CARD_TOP, set each time the window is placed or
    sized): how far below the window's top the card begins (the height of the menu bar above it), and
    the window's height when it said so; None when it reports nothing (yet)."""
    run = subprocess.run(["xprop", "-id", wid, "-notype", "_TOLVANE_CARD_TOP"], env=env, capture_output=True,
                         text=True)
    found = re.search(r"=\s*(\d+),\s*(\d+)", run.stdout)
    return found and (int(found.group(1)), int(found.group(2)))


def cardtop(wid, env, seconds=3):
    """How far below the window's top its card begins (see cardframe), waiting up to `seconds` for the
    window to tell; 0 for a window that tells nothing (a dialog, another program's window)."""
    frame = waitfor(lambda: cardframe(wid, env), seconds)
    return frame[0] if frame else 0


def cardpoint(wid, env, h, v):
    """The point (h, v) of the window's card as a point of the window, for xdotool's --window."""
    return h, v + cardtop(wid, env)


def atcard(wid, env, h, v):
    """xdotool's words that move the mouse to the card's point (h, v) in the window (see cardpoint)."""
    return ("mousemove", "--window", wid) + tuple(str(n) for n in cardpoint(wid, env, h, v))


def listedcard(title, env):
    """The id, width and height of the card of the first window of that title (see listedwindow): the
    window's size less its menu bar, as the window reports it; None while there is no such window."""
    found = listedwindow(title, env)
    frame = found and cardframe(found[0], env)
    if not found or (frame and frame[1] != found[2]):
        return None
    return found[0], found[1], found[2] - (frame[0] if frame else 0)


def cardgeometry(wid, env):
    """The left, top, width and height on the screen of the window's card (see geometry), below its
    menu bar."""
    left, top, width, height = geometry(wid, env)
    bar = cardtop(wid, env)
    return left, top + bar, width, height - bar


def cardshot(wid, env):
    """The pixels of the window's card (see screenshot), its menu bar cut off: rows begin at the card's
    top. None while the window cannot be dumped, and while what it reports of its card is not of the
    window's height (its bar is coming or going)."""
    shot = screenshot(wid, env)
    if shot is None:
        return None
    frame = cardframe(wid, env)
    if frame is None:
        return shot
    if frame[1] != shot[1]:
        return None
    return shot[0], shot[1] - frame[0], shot[2][frame[0]:]


def cardgrab(wid, env):
    """The pixels of the window's card (see cardshot), waiting a few seconds for a bar that is coming or
    going; the test fails when it cannot be dumped."""
    shot = waitfor(lambda: cardshot(wid, env), 5)
    if shot is None:
        fail("the window %s could not be dumped" % wid)
    return shot


def xwdheader(dump):
    """The fields of an xwd dump's header that find its pixels: (header size, width, height, bits a
    pixel, bytes a line, colour count, least significant byte first)."""
    header = struct.unpack(">25I", dump[:100])
    return header[0], header[4], header[5], header[11], header[12], header[19], header[7] == 0


def pixels(dump):
    """The pixels of an xwd dump (ZPixmap, 24 or 32 bits a pixel) as (width, height, rows of RGB)."""
    size, width, height, bpp, bpl, ncolors, little = xwdheader(dump)
    data = dump[size + ncolors * 12:]
    rows = []
    if bpp == 32:
        fmt = ("<" if little else ">") + "%dI" % width
        for y in range(height):
            row = struct.unpack(fmt, data[y * bpl:y * bpl + width * 4])
            rows.append([((v >> 16) & 255, (v >> 8) & 255, v & 255) for v in row])
    elif bpp == 24:
        for y in range(height):
            line = data[y * bpl:y * bpl + width * 3]
            pix = [line[x * 3:x * 3 + 3] for x in range(width)]
            rows.append([(p[2], p[1], p[0]) if little else (p[0], p[1], p[2]) for p in pix])
    else:
        fail("unexpected xwd depth %d" % bpp)
    return width, height, rows


def screenshot(wid, env):
    """The window's pixels as (width, height, rows of RGB), or None while it cannot be dumped yet
    (listed but not yet mapped)."""
    run = subprocess.run(["xwd", "-id", wid, "-silent"], env=env, capture_output=True)
    if run.returncode != 0:
        return None
    return pixels(run.stdout)


def grab(wid, env):
    """The window's pixels (see screenshot); the test fails when it cannot be dumped."""
    shot = screenshot(wid, env)
    if shot is None:
        fail("the window %s could not be dumped" % wid)
    return shot


def rootcolours(env, left, top, width, height):
    """The set of pixel values in the screen's rectangle (an xwd dump of the root window), or None."""
    run = subprocess.run(["xwd", "-root", "-silent"], env=env, capture_output=True)
    if run.returncode != 0:
        return None
    dump = run.stdout
    size, _, _, bpp, bpl, ncolors, _ = xwdheader(dump)
    step = bpp // 8
    data = dump[size + ncolors * 12:]
    return {data[y * bpl + x * step:y * bpl + x * step + 3] for y in range(top, top + height)
            for x in range(left, left + width)}


def colourbox(shot, colour):
    """The box (left, top, right, bottom) of the picture's pixels near the colour (red, green, blue),
    None without any."""
    width, height, rows = shot
    points = [(x, y) for y in range(height) for x in range(width)
              if sum(abs(a - b) for a, b in zip(rows[y][x], colour)) < 30]
    if not points:
        return None
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return (min(xs), min(ys), max(xs) + 1, max(ys) + 1)


def region(shot, box):
    """The rows of a picture's pixels inside the box (left, top, right, bottom)."""
    left, top, right, bottom = box
    return [row[left:right] for row in shot[2][top:bottom]]


def dark(shot, box):
    """How many pixels inside the box are dark (drawn ink on a light card)."""
    return sum(1 for row in region(shot, box) for p in row if sum(p) < 200)


def writeppm(shot, path):
    """Writes the picture (width, height, rows of RGB) as a PPM file for a person to look at."""
    width, height, rows = shot
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (width, height))
        f.write(bytes(c for row in rows for p in row for c in p))


def pngbytes(width, height, pixel):
    """The bytes of an 8-bit RGB PNG file of the size, each pixel's red, green and blue from
    pixel(x, y)."""
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def writepng(shot, path):
    """Writes the picture (width, height, rows of RGB) as a PNG file."""
    width, height, rows = shot
    with open(path, "wb") as f:
        f.write(pngbytes(width, height, lambda x, y: rows[y][x]))


def homeenv(home):
    """The environment of a program run with its own home folder (its settings, caches and data there)."""
    return dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                XDG_CACHE_HOME=os.path.join(home, "cache"), XDG_DATA_HOME=os.path.join(home, "data"))


# The first card of the editor's layout tests' projects (see projectfrom): a field, a button and a
# rectangle on the card "first" of the window "main".
FIRSTCARD = """window main rect 40,40,360,520
background back cardsize 440,280
card first background back
field Notes rect 20,20,120,200 text "Some notes"
button Go rect 200,260,230,360
graphic rectangle Box rect 150,20,230,180 fill on fillpat gray
"""


def projectfolder(home, name, files):
    """The folder HOME/NAME that a project is built from, made of the files (each name with its text)."""
    folder = os.path.join(home, name)
    os.makedirs(folder)
    for file, text in files.items():
        with open(os.path.join(folder, file), "w") as f:
            f.write(text)
    return folder


def projectfrom(builder, home, name, text, files=None):
    """The project NAME.tv built in the home folder from the text of its project.txt, with the other
    files of its folder (see projectfolder) beside it."""
    folder = projectfolder(home, name, dict(files or {}, **{"project.txt": text}))
    project = os.path.join(home, name + ".tv")
    subprocess.run([builder, folder, project], check=True, capture_output=True)
    return project


def starteditor(pellamy, projects, env, home, log=None):
    """Pellamy started in the home folder on the projects, with nothing on its standard input and its
    output dropped; its standard error goes to $TV_LOG when `log` is the mode to open it with ("w" to
    begin it, "a" to add to it), else it is dropped too."""
    errors = open(os.environ.get("TV_LOG", os.devnull), log) if log else subprocess.DEVNULL
    return subprocess.Popen([pellamy] + list(projects), env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=errors, cwd=home)


def cardlayout(env, card, what):
    """From a project browser in front: Down and Return open its window's card browser, and a double click
    on the first card's row opens the layout window of that card (named `card`), given time to draw; its
    id. The test fails when either window does not come (with `what` for the layout window)."""
    xdo(env, "key", "Down")
    time.sleep(0.5)
    xdo(env, "key", "Return")
    cards = openedwindow('.*Cards of .*', env, "Return on the window's row opened no card browser", tries=100)
    time.sleep(1.5)
    xdo(env, "windowactivate", "--sync", cards, check=False)
    time.sleep(0.5)
    xdo(env, "mousemove", "--window", cards, "120", "90", "click", "--repeat", "2", "--delay", "80", "1")
    layout = openedwindow('.*Card "%s".*' % card, env, what, tries=200)
    time.sleep(2)
    return layout


def firstlayout(env):
    """From a project browser just opened: the layout window of its first card, "first" (see
    cardlayout); its id."""
    if not findwindow('Project "Demo.tv"', env, tries=600):
        fail("the project browser did not appear")
    time.sleep(4)  # the splash goes first
    return cardlayout(env, "first", "a double click on the first card opened no layout window")


def resourceview(env):
    """The project browser of Demo.tv once the splash has gone, made to show the project's resources
    (Control-3); its id. The test fails when it does not appear."""
    browser = openedwindow('[*]?Project "Demo.tv"', env, "the project browser did not appear", tries=600)
    time.sleep(4)  # the splash goes first
    xdo(env, "windowactivate", "--sync", browser, check=False)
    xdo(env, "key", "ctrl+3")
    time.sleep(1.0)
    return browser


def readback(player, project, lines, home, what):
    """The player run headless on the project, in the home folder, given each line of `lines` (a line,
    and the answer it must put out, or None for a line that puts out nothing); the test fails, naming
    `what` it read, when the answers are not those."""
    run = subprocess.run([player, "--headless", project], input="".join(line + "\n" for line, _ in lines),
                         capture_output=True, text=True, timeout=60, cwd=home)
    answers = run.stdout.splitlines()
    expected = [answer for _, answer in lines if answer is not None]
    if answers[:len(expected)] != expected:
        fail("the player read %s as %r, not %r (%s)" % (what, answers, expected, run.stderr.strip()))


def windowtitles(pid, env):
    """The titles of the process's shown windows, in order."""
    return sorted(subprocess.run(["xdotool", "getwindowname", w], env=env, capture_output=True,
                                 text=True).stdout.strip() for w in shownwindows(pid, env))


def markedtitles(pid, env):
    """The titles of the process's shown windows that are marked changed ("*" before the title)."""
    return [t for t in windowtitles(pid, env) if t.startswith("*")]


def screen(env):
    """The whole screen's pixels (an xwd dump of the root window, see pixels)."""
    return pixels(subprocess.run(["xwd", "-root", "-silent"], env=env, capture_output=True).stdout)


def keepshot(shot, name):
    """The picture, written to $TV_SHOTS (when set) as NAME.ppm for a person to look at."""
    if os.environ.get("TV_SHOTS"):
        writeppm(shot, os.path.join(os.environ["TV_SHOTS"], name + ".ppm"))
    return shot


def shootscreen(env, test, step=None):
    """The whole screen written to $TV_SHOTS (when set) as TEST-STEP.ppm (TEST.ppm without a step), for
    a person to look at."""
    if os.environ.get("TV_SHOTS"):
        keepshot(screen(env), test if step is None else "%s-%s" % (test, step))


class Steps:
    """A test's pictures after each of its steps, numbered from 01 in the order taken: written to
    $TV_SHOTS (when set) as TEST-NN-STEP.ppm."""

    def __init__(self, env, test):
        self.env, self.test, self.count = env, test, 0

    def numbered(self, step):
        self.count += 1
        return "%02d-%s" % (self.count, step)

    def screen(self, step):
        """The whole screen after the step, written only when $TV_SHOTS is set."""
        shootscreen(self.env, self.test, self.numbered(step))

    def taken(self, step, wid=None):
        """The window's pixels after the step (see grab), the whole screen's without one; written when
        $TV_SHOTS is set."""
        shot = grab(wid, self.env) if wid else screen(self.env)
        return keepshot(shot, "%s-%s" % (self.test, self.numbered(step)))


class Session:
    """The player started on a copy of a project (see startplayer) or on one built for it, its message
    box on standard input, and the problems the test finds. Used `with`, a player that stops answering is one more problem, and
    the player is ended at the end of the block."""

    def __init__(self, player, project, env=None, scratch=None, builder=None, name=None):
        """With `builder`, `project` is the folder the project is built from, under the `name`, into
        the scratch folder."""
        self.env = dict(os.environ) if env is None else env
        self.scratch = scratch or tempfile.TemporaryDirectory()
        if builder:
            start = launch(player, built(builder, project, name, self.scratch), self.env, self.scratch)
        else:
            start = startplayer(player, project, self.env, self.scratch)
        self.proc, self.out, self.err = start
        self.problems = []

    def __enter__(self):
        return self

    def __exit__(self, kind, value, trace):
        stop(self.proc)
        if kind is queue.Empty:
            self.problems.append("the player stopped answering")
            return True
        return False

    def typed(self, line):
        """Types the line into the message box."""
        self.proc.stdin.write(line.encode("utf-8") + b"\n")
        self.proc.stdin.flush()

    def answer(self, within=60):
        """The next line the player puts out, passing over the example project's greeting; None at the
        end of its output. queue.Empty when none comes within the seconds."""
        deadline = time.monotonic() + within
        while True:
            line = self.out.get(timeout=max(0.0, deadline - time.monotonic()))
            if line != GREETING:
                return line

    def reply(self, line, within=60):
        """Types the line and answers the next line put out; the test fails when none comes."""
        self.typed(line)
        try:
            return self.answer(within)
        except queue.Empty:
            fail("no answer to %r (standard error: %r)" % (line, list(self.err.queue)))

    def asked(self, expression, wanted, within=20):
        """Asks for the value until it is the wanted one (what the window takes, the main loop handles
        later); a problem when it is not within the seconds."""
        end, got = time.monotonic() + within, None
        while time.monotonic() < end:
            self.typed("put " + expression)
            got = self.out.get(timeout=30)
            if got == wanted:
                return True
            time.sleep(0.3)
        self.problems.append("%s is %r, not %r" % (expression, got, wanted))
        return False

    def check(self, expression, wanted, within=20):
        """Asks for the value once; a problem when it is not the wanted one. The value, None when none
        came."""
        self.typed("put " + expression)
        try:
            got = self.out.get(timeout=within)
        except queue.Empty:
            got = None
        if got != wanted:
            self.problems.append("%s: %r, not %r" % (expression, got, wanted))
        return got

    def keys(self, wid, *names):
        """Presses the keys in the window once it has the focus."""
        focus(wid, self.env)
        self.xdo("key", "--delay", "60", *names)

    def xdo(self, *args, check=True):
        return xdo(self.env, *args, check=check)

    def errors(self):
        """The lines the player has put on standard error since last asked."""
        lines = []
        while True:
            try:
                line = self.err.get_nowait()
            except queue.Empty:
                return lines
            if line is not None:
                lines.append(line)

    def verdict(self, passed=None, clean=False):
        """Prints the problems and what came on standard error, or `passed` when there are none; with
        `clean`, a line on standard error is a problem too. The test's exit code."""
        errors = self.errors()
        if clean:
            self.problems += ["stderr: " + e for e in errors]
            errors = []
        for p in self.problems:
            print(p)
        for e in errors:
            print("stderr: " + e)
        if passed and not self.problems:
            print(passed)
        return 1 if self.problems else 0
