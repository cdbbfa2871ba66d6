"""What the tests of the editor's card layout window share: where the card, the palette and the desk stand
in the window's content, the layout shot tool started with its window on the desktop, the player's image
of a card, finding that image in the window, and a path drawn with the mouse."""
import os
import subprocess
import time

from displaykit import fail, grab, lineafter, openedwindow, readlines, waitfor, xdo

# The card's corner in the window's content at scroll values 0; the desk's grey.
CARD_LEFT, CARD_TOP = 33, 12
DESK = (160, 160, 160)


def slot(n):
    """The palette's slot n in the window's content, below its menu strip."""
    return (10, 18 * n + 17)


def readppm(path):
    """The picture of a PPM file (P6) as (width, height, rows of RGB)."""
    with open(path, "rb") as f:
        data = f.read()
    parts = data.split(maxsplit=4)
    width, height = int(parts[1]), int(parts[2])
    pix = parts[4]
    rows = [[tuple(pix[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)] for y in range(height)]
    return width, height, rows


def menustrip(wid, env):
    """The height of the menu strip at the top of the window: the first row of the desk's grey beside
    the palette."""
    shot = grab(wid, env)
    for y in range(0, 80):
        if shot[2][y][CARD_LEFT + 7] == DESK:
            return y
    return 0


def playerimage(layoutshot, cardshot, folder, home, env):
    """The player's image of the folder's card: the layout shot tool builds its project into HOME/first
    and the card shot tool draws it there, both without a screen."""
    first = os.path.join(home, "first")
    os.mkdir(first)
    noscreen = dict(env, DISPLAY="")
    subprocess.run([layoutshot, folder, first], env=noscreen, check=True, stdout=subprocess.DEVNULL)
    subprocess.run([cardshot, os.path.join(first, "p.tv"), os.path.join(first, "player.ppm")], env=noscreen,
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return readppm(os.path.join(first, "player.ppm"))


def startlayout(layoutshot, folder, home, env):
    """The layout shot tool started on the folder's card (its project built into HOME/shown) with its
    layout window shown, staying in the editor's main loop; a queue of its output lines; and the folder
    it builds the project into (it saves the project there as p.tv)."""
    shown = os.path.join(home, "shown")
    os.mkdir(shown)
    proc = subprocess.Popen([layoutshot, folder, shown, "--show"], env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, cwd=home)
    return proc, readlines(proc.stdout), shown


def layoutwindow(lines, env):
    """The card's place in the window as the layout shot tool puts it out (left, top, width and height)
    and the id of its window of the card "first"; the test fails when either does not come."""
    card = lineafter(lines, "card ", 60)
    if not card:
        fail("the layout window did not open")
    wid = openedwindow('.*Card "first".*', env, "no window of the card \"first\" appeared", tries=300)
    return tuple(int(w) for w in card.split()[1:5]), wid


def inthefront(wid, env):
    """Waits for the splash to go and the window to be drawn, then makes it the active window."""
    time.sleep(2.0)
    xdo(env, "windowactivate", "--sync", wid, check=False)
    time.sleep(0.5)


def same(shot, player, left, top, width, height):
    """Whether the card's pixels stand unchanged at (left, top) of the shot, looked at until the first
    difference."""
    if top + height > len(shot[2]) or left + width > len(shot[2][0]):
        return False
    return all(shot[2][top + y][left:left + width] == player[2][y][:width] for y in range(height))


def cardtop(shot, player, left, top, width, height):
    """Where the card's top stands in the shot: the window's menu bar (on the desktop the editor's menu
    bar is a strip at the top of each window) moves the content down; None when the card is nowhere."""
    for below in range(0, 80):
        if same(shot, player, left, top + below, width, height):
            return top + below
    return None


def cardshown(wid, env, player, left, top, width, height, seconds=20):
    """The window's last picture and where the player's image of the card stands in it (see cardtop),
    looking again until it is found or `seconds` have passed; the top is None when it never showed."""
    last = []

    def matched():
        last[:] = [grab(wid, env)]
        return cardtop(last[0], player, left, top, width, height)

    found = waitfor(matched, seconds)
    return last[0], found


def mousedownpath(env, wid, points, pause=0.05):
    """Presses the mouse at the first of the window's points and moves it through the others (`pause`
    seconds apart), the button still down."""
    xdo(env, "mousemove", "--window", wid, *points[0])
    time.sleep(0.2)
    xdo(env, "mousedown", 1)
    time.sleep(0.1)
    for p in points[1:]:
        xdo(env, "mousemove", "--window", wid, *p)
        time.sleep(pause)


def mousepath(env, wid, points):
    """Presses the mouse at the first of the window's points, moves it through the others (a twentieth
    of a second apart) and lets go, half a second before the next step."""
    mousedownpath(env, wid, points)
    xdo(env, "mouseup", 1)
    time.sleep(0.5)
