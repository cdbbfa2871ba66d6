#!/usr/bin/env python3
"""The resource editors used as a person uses them, then read back by the player: under Xvfb with
openbox, Pellamy opens a project whose own resources are an icon, a cursor, a colour table and a colour
icon. Control-3 lists them in the project browser, and each is opened from its row (Return). The sample
plug-in shows the colour icon in its alert (looked at and dismissed): it answers that nothing changed,
and the project stays unmarked. In the icon editor three pixels are clicked and a row and then a column
of pixels dragged in one stroke (its way painted, not the line from its press to its release); in the cursor editor the image gets a hollow square, Make Mask fills the mask and a click on
the hot-spot grid moves the hot spot; in the colour table editor a drag selects entries 10 to 20 and
Blend grades them; each is OK'd, the first marking the project modified. Control-S saves it. Then
Control-1 and Return open the window's card browser and a double click its card in a layout window,
where Select All takes the card's five rectangles and Arrange > Align... runs twice: right edges spaced
evenly, then vertical centres alone (the dialog opening with the first run's choice); Objects >
Brushes... edits two pixels of brush 5; Control-S saves again. The player's readers (RESOURCEDUMP) find
each resource's new bytes and the edited brush, the headless player reads the rectangles where the
align rules put them, and its card image (CARDSHOT) shows the edited icon on the background's button
as the golden picture in TESTDATA holds it (TV_WRITE_GOLDEN=1 writes it anew). Screenshots are written
to $TV_SHOTS (when set) as pellamyresources-NN-STEP.ppm, with the saved project.

    pellamyresources.py PELLAMY PLAYER PROJECTBUILD RESOURCEDUMP CARDSHOT TESTDATA

Exits 77 (skipped) when the X server does not start or openbox or xdotool is missing.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import (Steps, dark, ending, fail, findwindow, grab, homeenv, projectfrom, resourceview,  # noqa: E402
                        rewritten, screenshot, settled, starteditor, underxvfb, waitfor, windowmanager, writepng,
                        xdo)

# Five rectangles of one card, in list order: (top, left, bottom, right).
RECTS = [(20, 30, 50, 90), (80, 120, 100, 150), (40, 200, 90, 260), (130, 60, 170, 100), (110, 250, 140, 330)]
# The button that shows the icon on the background (top, left, bottom, right).
BUTTON = (200, 20, 264, 84)
ICON_ROWS = 42
PROJECT = """project
window main rect 40,40,360,520
background back cardsize 440,280 script back.script
button Face rect %d,%d,%d,%d style 200
card first background back
""" % BUTTON + "".join("graphic rectangle R%d rect %d,%d,%d,%d\n" % ((k + 1,) + r) for k, r in enumerate(RECTS)) + """\
projectresource ICON 128 icon.hex name "Face"
projectresource CURS 200 curs.hex name "Pointer"
projectresource clut 300 clut.hex name "Grades"
projectresource cicn 400 cicn.hex name "Star"
"""
# The background's handler the card image is made with: the button shows the edited icon.
SCRIPT = 'on showface\n  set the icon of bkgnd button "Face" to 128\nend showface\n'


def be16(v):
    return struct.pack(">H", v & 0xFFFF)


def clut():
    """A 256-entry colour table: entries 1 to 254 yellow, entry 10 dark blue-grey, entry 20 light."""
    out = struct.pack(">IHH", 77, 0, 255)
    for i in range(256):
        r, g, b = (0xFFFF, 0xFFFF, 0) if 0 < i < 255 else ((0xFFFF,) * 3 if i == 0 else (0, 0, 0))
        if i == 10:
            r, g, b = 0x1000, 0x2000, 0x3000
        if i == 20:
            r, g, b = 0xB000, 0xA000, 0x9000
        out += struct.pack(">HHHH", i, r, g, b)
    return out


def cicn(w=16, h=16):
    """A 16 by 16 colour icon of 8-bit pixels: red and blue checks in a mask of the whole square."""
    maskrow, pixrow = ((w + 15) // 16) * 2, ((w + 3) // 4) * 4
    b = struct.pack(">IH4h", 0, 0x8000 | pixrow, 0, 0, h, w)
    b += struct.pack(">hhIIIhhhhIII", 0, 0, 0, 0x00480000, 0x00480000, 0, 8, 1, 8, 0, 0, 0)
    b += struct.pack(">IH4h", 0, maskrow, 0, 0, h, w) * 2 + struct.pack(">I", 0)
    b += b"\xff" * (maskrow * h) + bytes(maskrow * h)
    b += struct.pack(">IHH", 0, 0, 1) + struct.pack(">4H", 0, 0xFFFF, 0, 0) + struct.pack(">4H", 1, 0, 0, 0xFFFF)
    b += bytes(((x // 4 + y // 4) % 2) if x < w else 0 for y in range(h) for x in range(pixrow))
    return b


# What is edited, and what the saved bytes must then hold.
ICON_CLICKS = [(2, 3), (2, 4), (30, 31)]  # (row, column)
# A drag along row 10 from column 5 to 20, then down column 20 to row 14: the cells of its way, in order
# (not the straight line from the press to the release).
ICON_DRAG = [(10, c) for c in range(5, 21)] + [(r, 20) for r in range(11, 15)]


def iconbits(pixels_set, width=32, rowbytes=4, rows=32):
    out = bytearray(rowbytes * rows)
    for row, col in pixels_set:
        out[row * rowbytes + col // 8] |= 0x80 >> (col % 8)
    return bytes(out)


ICON_WANT = iconbits(ICON_CLICKS + ICON_DRAG)
# The cursor's hollow square (rows and columns 4 to 8 on its edge), its filled mask, the hot spot.
SQUARE = [(r, c) for r in range(4, 9) for c in range(4, 9) if r in (4, 8) or c in (4, 8)]
FILLED = [(r, c) for r in range(4, 9) for c in range(4, 9)]
HOTSPOT = (6, 11)
CURS_WANT = iconbits(SQUARE, 16, 2, 16) + iconbits(FILLED, 16, 2, 16) + struct.pack(">hh", *HOTSPOT)


def blended():
    """The colours of entries 1 to 254 after Blend over entries 10 to 20."""
    table = clut()
    colours = [struct.unpack(">3H", table[8 + 8 * i + 2:8 + 8 * i + 8]) for i in range(256)]
    a, b = colours[10], colours[20]
    for k in range(11, 20):
        colours[k] = tuple(int(a[c] + (k - 10) * (b[c] - a[c]) / 10) & 0xFFFF for c in range(3))
    return colours[1:255]


def align(rects, hor, ver, uniform):
    """The rectangles as the align rules put them (top, left, bottom, right)."""
    rects = [list(r) for r in rects]
    n = len(rects)
    hc = [(r[1] + r[3]) >> 1 for r in rects]
    vc = [(r[0] + r[2]) >> 1 for r in rects]
    href = {1: min(r[1] for r in rects), 3: max(r[3] for r in rects), 2: int(sum(hc) / n)}.get(hor)
    vref = {1: min(r[0] for r in rects), 3: max(r[2] for r in rects), 2: int(sum(vc) / n)}.get(ver)

    def moveh(r, dh):
        r[1] += dh
        r[3] += dh

    def movev(r, dv):
        r[0] += dv
        r[2] += dv

    def hedge(r):
        return {1: r[1], 2: (r[1] + r[3]) >> 1, 3: r[3]}[hor]

    def vedge(r):
        return {1: r[0], 2: (r[0] + r[2]) >> 1, 3: r[2]}[ver]

    vstep = int((max(vc) - min(vc)) / (n - 1)) if hor else 0
    hstep = int((max(hc) - min(hc)) / (n - 1)) if ver else 0
    for k, r in enumerate(rects):
        if not uniform:
            if hor:
                moveh(r, href - hedge(r))
            if ver:
                movev(r, vref - vedge(r))
            continue
        if hor:
            moveh(r, href - hedge(r))
            movev(r, min(vc) + k * vstep - ((r[0] + r[2]) >> 1))
        if ver:
            moveh(r, min(hc) + k * hstep - ((r[1] + r[3]) >> 1))
            movev(r, vref - vedge(r))
    return [tuple(r) for r in rects]


def readppm(path):
    data = open(path, "rb").read()
    parts = data.split(b"\n", 3)
    width, height = (int(v) for v in parts[1].split())
    body = parts[3]
    return width, height, [[tuple(body[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)]
                           for y in range(height)]


def readpng(path):
    """The rows of RGB of an 8-bit RGB PNG without interlace (the golden pictures are written so)."""
    data = open(path, "rb").read()
    at, idat, width, height = 8, b"", 0, 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height = struct.unpack(">II", body[:8])
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw, rows, prev, stride = zlib.decompress(idat), [], bytes(width * 3), width * 3
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - 3] if x >= 3 else 0
            b = prev[x]
            c = prev[x - 3] if x >= 3 else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = bytes(line)
        rows.append([tuple(line[x * 3:x * 3 + 3]) for x in range(width)])
    return width, height, rows


def main():
    pellamy, player, builder, dump, cardshot, testdata = (os.path.abspath(a) for a in sys.argv[1:7])
    underxvfb(("xdotool", "openbox"))
    with tempfile.TemporaryDirectory() as home:
        run(pellamy, player, builder, dump, cardshot, testdata, home)


def run(pellamy, player, builder, dump, cardshot, testdata, home):
    env = dict(homeenv(home), LANG="C", LC_ALL="C")
    project = projectfrom(builder, home, "Demo", PROJECT, {
        "back.script": SCRIPT, "icon.hex": bytes(128).hex(), "curs.hex": bytes(68).hex(), "clut.hex": clut().hex(),
        "cicn.hex": cicn().hex()})
    folder = os.path.join(home, "Demo")
    original = os.path.join(home, "Original.tv")
    subprocess.run([builder, folder, original], check=True, capture_output=True)
    manager = windowmanager(env)
    proc = starteditor(pellamy, [project], env, home)
    shoot = Steps(env, "pellamyresources").taken

    def alive():
        if proc.poll() is not None:
            fail("the editor ended with %d" % proc.returncode)

    def opened(title, what):
        wid = findwindow(title, env, tries=200, last=True)
        if not wid:
            alive()
            shoot("no-" + what)
            fail("no window titled %r came for %s" % (title, what))
        # Drawn: it can be dumped and its picture has settled.
        if not settled(lambda: screenshot(wid, env), seconds=30):
            fail("the %s did not settle" % what)
        xdo(env, "windowactivate", "--sync", wid, check=False)
        time.sleep(0.3)
        return wid

    def gone(wid, what):
        if not waitfor(lambda: not findwindow(wid_title[wid], env, tries=1), 20):
            fail("the %s did not close" % what)

    wid_title = {}

    def at(wid, h, v):
        xdo(env, "mousemove", "--window", wid, h, v)
        time.sleep(0.15)

    def click(wid, h, v):
        at(wid, h, v)
        xdo(env, "click", "1")
        time.sleep(0.3)

    def drag_cells(wid, points):
        """Presses at the first point, visits each of the others in turn and lets go at the last."""
        at(wid, *points[0])
        xdo(env, "mousedown", "1")
        time.sleep(0.3)
        for p in points[1:]:
            at(wid, *p)
        time.sleep(0.2)
        xdo(env, "mouseup", "1")
        time.sleep(0.5)

    def dialog(title, what):
        wid = opened(title, what)
        wid_title[wid] = title
        return wid

    def button(wid, h, v):
        """Clicks a button of the dialog, which answers with its item and comes again in a new window
        (the same one when the item is taken in place): that window once drawn."""
        title = wid_title[wid]
        click(wid, h, v)
        fresh = waitfor(lambda: [w for w in ids(title) if w != wid], 3)
        return dialog(title, title) if fresh or wid not in ids(title) else wid

    def ids(title):
        return subprocess.run(["xdotool", "search", "--name", "^%s$" % title], env=env, capture_output=True,
                              text=True).stdout.split()

    def cellshows(wid, left, top, cells, black=True):
        shot = grab(wid, env)
        return all((sum(shot[2][top + 8 * r + 3][left + 8 * c + 3]) < 200) == black for r, c in cells)

    selected = [-1]  # the list's selected row (none when it is shown)

    def openrow(browser, row):
        """Opens the list's row (0 the first) with the keyboard: Down to it, Return."""
        xdo(env, "windowactivate", "--sync", browser, check=False)
        time.sleep(0.3)
        while selected[0] != row:
            up = selected[0] > row
            xdo(env, "key", "Up" if up else "Down")
            selected[0] += -1 if up else 1
            time.sleep(0.3)
        xdo(env, "key", "Return")

    def saved(window, what):
        """Control-S in the window writes the project again."""
        made = os.stat(project).st_mtime_ns
        xdo(env, "windowactivate", "--sync", window, check=False)
        xdo(env, "key", "ctrl+s")
        rewritten(project, made, what)

    with ending(proc, manager):
        browser = resourceview(env)
        shoot("resources", browser)

        # The colour icon, shown by the sample plug-in, which answers that it changed nothing.
        openrow(browser, 3)
        shown = dialog("cicn", "sample plug-in's alert")
        shot = shoot("cicn-shown", shown)
        reds = sum(1 for row in shot[2] for p in row if p[0] > 200 and p[1] < 60 and p[2] < 60)
        blues = sum(1 for row in shot[2] for p in row if p[2] > 200 and p[0] < 60 and p[1] < 60)
        if reds < 100 or blues < 100:
            fail("the plug-in's alert does not show the red and blue icon (%d red, %d blue pixels)" % (reds, blues))
        xdo(env, "key", "Return")
        gone(shown, "sample plug-in's alert")
        time.sleep(1.0)
        if xdotitle(browser, env).startswith("*"):
            fail("the plug-in that changed nothing marked the project modified")

        # The icon: three clicks and a drag along a row and down a column, looked at in the fat bits.
        openrow(browser, 0)
        icon = dialog("Icon", "icon editor")
        left, top = 20, 20
        for row, col in ICON_CLICKS:
            click(icon, left + 8 * col + 3, top + 8 * row + 3)
        drag_cells(icon, [(left + 8 * c + 3, top + 8 * r + 3) for r, c in ICON_DRAG])
        drawn = ICON_CLICKS + ICON_DRAG
        if not waitfor(lambda: cellshows(icon, left, top, drawn), 10):
            shoot("icon-unpainted", icon)
            fail("the icon editor's fat bits do not show the clicked and dragged pixels")
        if not cellshows(icon, left, top, [(0, 0), (10, 4), (10, 21), (12, 12), (15, 20), (31, 31)], black=False):
            fail("the icon editor painted pixels that were not clicked")
        shoot("icon-edited", icon)
        xdo(env, "key", "Return")
        gone(icon, "icon editor")
        if not waitfor(lambda: xdotitle(browser, env).startswith("*"), 10):
            shoot("icon-unmarked", browser)
            fail("OK in the icon editor did not mark the project modified (title %r)" % xdotitle(browser, env))

        # The cursor: a hollow square in the image, Make Mask, the hot spot moved.
        openrow(browser, 1)
        cursor = dialog("Cursor", "cursor editor")
        image, mask, hot = (20, 40), (170, 40), (320, 40)
        for r, c in SQUARE:
            click(cursor, image[0] + 8 * c + 3, image[1] + 8 * r + 3)
        cursor = button(cursor, 160, 340)  # Make Mask
        click(cursor, hot[0] + 8 * HOTSPOT[1] + 3, hot[1] + 8 * HOTSPOT[0] + 3)
        if not waitfor(lambda: cellshows(cursor, mask[0], mask[1], FILLED), 10):
            shoot("cursor-nomask", cursor)
            fail("Make Mask did not fill the mask grid under the hollow square")
        shoot("cursor-edited", cursor)
        xdo(env, "key", "Return")
        gone(cursor, "cursor editor")

        # The colour table: a drag from entry 10 to entry 20, then Blend.
        openrow(browser, 2)
        table = dialog("Colour Table", "colour table editor")

        def entry(n):
            return 166 + 14 * (n // 16) + 7, 42 + 14 * (n % 16) + 7
        drag_cells(table, [entry(10), entry(12), entry(20)])
        before = grab(table, env)
        table = button(table, 80, 82)  # Blend
        if not waitfor(lambda: grab(table, env)[2][entry(15)[1]] != before[2][entry(15)[1]], 10):
            shoot("clut-unblended", table)
            fail("Blend did not change the swatches between the ends of the range")
        shoot("clut-blended", table)
        xdo(env, "key", "Return")
        gone(table, "colour table editor")

        saved(browser, "Control-S did not save the project")
        if not waitfor(lambda: not xdotitle(browser, env).startswith("*"), 10):
            fail("the saved project still shows its modified mark")

        # The layout window: the five rectangles aligned twice, then a brush edited.
        xdo(env, "key", "ctrl+1")
        selected[0] = -1
        time.sleep(0.8)
        openrow(browser, 0)
        cards = opened('[*]?Cards of .*', "card browser")
        xdo(env, "mousemove", "--window", cards, "120", "90", "click", "--repeat", "2", "--delay", "80", "1")
        layout = opened('[*]?.*Card "first".*', "layout window")
        time.sleep(1.0)

        def menu(title_x, item):
            """Chooses the item (its place on the screen, the window where the window manager first put
            it) of the layout window's menu at that place in its menu bar."""
            xdo(env, "mousemove", "--window", layout, title_x, 12, "click", "1")
            time.sleep(0.8)
            shoot("menu")
            xdo(env, "mousemove", item[0], item[1], "click", "1")

        runs = [((3, 0, 1), [(40 + 18 * 3, 49 + 22 * 3), (40 + 180, 49), (40, 159)]),
                ((0, 2, 0), [(40, 49), (220, 49 + 22 * 2), (40, 159)])]
        rects = RECTS
        for (hor, ver, uniform), clicks in runs:
            xdo(env, "mousemove", "--window", layout, 400, 300, "click", "1")
            time.sleep(0.5)
            xdo(env, "key", "ctrl+a")
            time.sleep(0.8)
            menu(312, (340, 183))  # Arrange > Align...
            aligner = dialog("Align", "align dialog")
            for h, v in clicks:
                aligner = button(aligner, h, v)
            shoot("align-%d%d%d" % (hor, ver, uniform), aligner)
            click(aligner, 325, 200)  # OK
            gone(aligner, "align dialog")
            rects = align(rects, hor, ver, uniform)
            time.sleep(0.8)
            shoot("aligned", layout)
        # Nothing is left drawn where the first run put the top and the bottom rectangle (the card lies
        # 33 pixels into the window and 38 below its top).
        stale = [(240 + 33, 10 + 38, 340 + 33, 60 + 38), (240 + 33, 125 + 38, 340 + 33, 170 + 38)]
        if not waitfor(lambda: all(dark(grab(layout, env), box) == 0 for box in stale), 10):
            shoot("stale", layout)
            fail("the layout window still shows rectangles where the first alignment put them")

        menu(380, (410, 284))  # Objects > Brushes...
        brushes = dialog("Brushes", "brush editor")
        click(brushes, 180 + 22 + 11, 20 + 22 + 11)  # brush 5
        click(brushes, 20 + 3, 20 + 3)
        click(brushes, 20 + 8 * 15 + 3, 20 + 8 * 15 + 3)
        shoot("brush-edited", brushes)
        xdo(env, "key", "Return")
        gone(brushes, "brush editor")
        saved(layout, "Control-S in the layout window did not save the project")
        shoot("saved")

    if os.environ.get("TV_SHOTS"):
        shutil.copyfile(project, os.path.join(os.environ["TV_SHOTS"], "pellamyresources-saved.tv"))
    # What the player's readers find in the saved project.
    def data(path, *what):
        out = subprocess.run([dump, path] + list(what), capture_output=True, text=True, timeout=60, cwd=home)
        if out.returncode != 0:
            fail("the player's readers found no %s in %s: %s" % (" ".join(what), path, out.stderr.strip()))
        return bytes.fromhex(out.stdout.strip())

    if data(project, "ICON", "128") != ICON_WANT:
        fail("the player reads the icon as %s" % data(project, "ICON", "128").hex())
    if data(project, "CURS", "200") != CURS_WANT:
        fail("the player reads the cursor as %s, not %s" % (data(project, "CURS", "200").hex(), CURS_WANT.hex()))
    table = data(project, "clut", "300")
    got = [struct.unpack(">3H", table[8 + 8 * i + 2:8 + 8 * i + 8]) for i in range(1, 255)]
    # The editor keeps the table 256 entries long (its size word 255) and its ends white and black.
    if struct.unpack(">H", table[6:8])[0] != 255 or got != blended():
        wrong = [(i + 1, g, w) for i, (g, w) in enumerate(zip(got, blended())) if g != w]
        fail("the player reads the colour table (%d bytes) otherwise: %r" % (len(table), wrong[:4]))
    if data(project, "cicn", "400") != cicn():
        fail("the colour icon changed although the plug-in changed nothing")
    # The editor shows 40 brushes and keeps the list that long; the made project's list is shorter.
    saved = data(project, "brushes")
    flipped = bytes(a ^ b for a, b in zip(data(original, "brushes").ljust(len(saved), b"\0"), saved))
    bits = [(k, bin(v).count("1")) for k, v in enumerate(flipped) if v]
    if [k // 2 for k, _ in bits] != [80, 95] or any(n != 1 for _, n in bits):
        fail("the brush list's edited bits are %r, not the first and last pixel of brush 5" % bits)
    lines = ['put the rect of graphic "R%d"' % (k + 1) for k in range(len(RECTS))]
    out = subprocess.run([player, "--headless", project], input="".join(l + "\n" for l in lines),
                         capture_output=True, text=True, timeout=60, cwd=home)
    want = ["%d,%d,%d,%d" % (r[1], r[0], r[3], r[2]) for r in rects]
    if out.stdout.splitlines()[:len(want)] != want:
        fail("the player reads the aligned rectangles as %r, not %r" % (out.stdout.splitlines(), want))

    # The edited icon on the button, as the player draws the card.
    image = os.path.join(home, "card.ppm")
    subprocess.run([cardshot, project, image, "showface"], env=dict(env, DISPLAY=""), check=True,
                   capture_output=True, timeout=60)
    card = readppm(image)
    # The button's frame and icon, above its name (whose letters are the font's business).
    top, left, _, right = BUTTON
    face = (right - left, ICON_ROWS, [row[left:right] for row in card[2][top:top + ICON_ROWS]])
    golden = os.path.join(testdata, "resources-icon.png")
    if os.environ.get("TV_WRITE_GOLDEN"):
        writepng(face, golden)
    if readpng(golden)[2] != face[2]:
        writepng(face, os.path.join(home, "face.png"))
        if os.environ.get("TV_SHOTS"):
            writepng(face, os.path.join(os.environ["TV_SHOTS"], "pellamyresources-face.png"))
        fail("the player draws the button with the edited icon otherwise than %s" % golden)
    print("each resource edited in the editor reads back in the player as edited")


def xdotitle(wid, env):
    return subprocess.run(["xdotool", "getwindowname", wid], env=env, capture_output=True, text=True).stdout.strip()


if __name__ == "__main__":
    main()
