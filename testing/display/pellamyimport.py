#!/usr/bin/env python3
"""Imports into projects as a person makes them in Pellamy: under Xvfb with openbox, Pellamy opens a
project, and from the File menu a plain resource file (an icon and a sound) is converted into a project
of its own (the choice dialog's Import takes the usual types), and an icon family file and an AIFF sound
each become a project of one resource. The file choosers are typed into (Control-L and the path), the
save choosers take the name they offer. Each new project opens in its browser: the icon's and the
sound's on their resources with the first one selected; the converted one lists its icon and sound on
Control-3; each browser's list is printed (Control-P, Return into a PDF file) and names the resources.
Then a picture file is imported from the first project's card layout window (Control-I), pasted onto
its card and saved. The player opens each project and finds its resources (describe) and the picture's
graphic on the card. Screenshots are written to $TV_SHOTS (when set) as pellamyimport-*.ppm.

    pellamyimport.py PELLAMY PLAYER PROJECTBUILD

Exits 77 (skipped) when the X server does not start or openbox, xdotool or pdftotext is missing.
"""
import glob
import math
import os
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import (cardlayout, editortest, ending, fail, findwindow, geometry, homeenv, openedwindow,  # noqa: E402
                        pngbytes, projectfrom, rewritten, shootscreen, starteditor, waitfor, windowmanager, xdo)

HOME_PROJECT = 'window "Home" rect 40,40,340,440\nbackground "Plain"\ncard "home" background "Plain"\n'


def fork(resources):
    """A resource map of (type, id, bytes, name) in the classic format."""
    data, offsets, types = b"", [], []
    for kind, _, body, _ in resources:
        offsets.append(len(data))
        data += struct.pack(">I", len(body)) + body
        if kind not in types:
            types.append(kind)
    typelist, refs, names = struct.pack(">H", len(types) - 1), b"", b""
    for kind in types:
        mine = [k for k, r in enumerate(resources) if r[0] == kind]
        typelist += kind + struct.pack(">HH", len(mine) - 1, 2 + len(types) * 8 + len(refs))
        for k in mine:
            _, number, _, name = resources[k]
            refs += struct.pack(">hHII", number, len(names), offsets[k], 0)
            names += bytes([len(name)]) + name
    header = struct.pack(">IHHHH", 0, 0, 0, 28, 28 + len(typelist) + len(refs))
    themap = bytes(16) + header + typelist + refs + names
    return struct.pack(">IIII", 256, 256 + len(data), len(data), len(themap)) + bytes(240) + data + themap


def icns():
    element = b"is32" + struct.pack(">I", 8 + 16) + bytes(range(16))
    return b"icns" + struct.pack(">I", 8 + len(element)) + element


def aiff(frames, rate=11025):
    exponent = int(math.floor(math.log2(rate)))
    comm = struct.pack(">hIh", 1, frames, 8) + struct.pack(">HQ", exponent + 16383, int(rate * (1 << (63 - exponent))))
    ssnd = struct.pack(">II", 0, 0) + bytes((k * 7) & 0xFF for k in range(frames))
    body = b"AIFF" + b"COMM" + struct.pack(">I", len(comm)) + comm + b"SSND" + struct.pack(">I", len(ssnd)) + ssnd
    return b"FORM" + struct.pack(">I", len(body)) + body


def sound(samples):
    """A format-2 'snd ' of one buffer command and a standard header."""
    return (struct.pack(">hhhHhI", 2, 0, 1, 0x8050, 0, 14) + struct.pack(">IIIIIBB", 0, samples, 11025 << 16, 0, 0, 0, 60)
            + bytes(samples))


def png(width, height):
    """A PNG image of colour bands: red, green and blue rows over a white ground."""
    bands = [(255, 0, 0), (0, 160, 0), (0, 0, 255), (255, 255, 255)]
    return pngbytes(width, height, lambda x, y: bands[(y // 4) % 4])


def printed(env, browser, home):
    """The text of the browser's list printed into a PDF file (its selected rows, or all), the file then
    removed."""
    xdo(env, "windowactivate", "--sync", browser)
    time.sleep(0.5)
    xdo(env, "key", "ctrl+p")
    dialog = openedwindow("Print", env, "Control-P did not open the print dialog", tries=100)
    time.sleep(1.0)
    xdo(env, "windowfocus", "--sync", dialog, "key", "Return")
    pdfs = waitfor(lambda: [p for p in glob.glob(os.path.join(home, "**", "*.pdf"), recursive=True)
                            if os.path.getsize(p) > 0], 20)
    if not pdfs:
        fail("printing the browser's list wrote no PDF file")
    time.sleep(0.5)
    text = subprocess.run(["pdftotext", "-layout", pdfs[0], "-"], capture_output=True, text=True).stdout
    for pdf in pdfs:
        os.remove(pdf)
    return text


def firstcard(env, browser, project):
    """Gives the converted project's window its first card, as the player needs one to open it: Control-1
    lists the windows, Return on the first opens its card browser, a double click in that browser's
    header makes a card; Control-S saves and Control-W closes the card browser."""
    xdo(env, "windowactivate", "--sync", browser)
    time.sleep(0.5)
    for key in ("ctrl+1", "Down", "Return"):
        xdo(env, "key", key)
        time.sleep(0.8)
    cards = findwindow('[*]?Cards of "Gallery".*', env, tries=100)
    if not cards:
        shoot(env, project + "-nocards")
        fail("Return on the converted window's row of %s opened no card browser" % project)
    time.sleep(1.5)
    x, y = geometry(cards, env)[:2]
    xdo(env, "mousemove", str(x + 200), str(y + 50))  # the header, below the menu bar
    xdo(env, "click", "--repeat", "2", "--delay", "80", "1")
    time.sleep(2)
    shoot(env, project + "-card")
    xdo(env, "key", "ctrl+s")
    time.sleep(1.5)
    xdo(env, "key", "ctrl+w")
    time.sleep(1)


def shoot(env, name):
    shootscreen(env, "pellamyimport", name)


def menu(env, keys):
    for key in keys:
        xdo(env, "key", key)
        time.sleep(0.4)


def choose(env, path):
    """Types the path into the chooser in front."""
    time.sleep(1.5)
    xdo(env, "key", "ctrl+l")
    time.sleep(0.5)
    xdo(env, "type", "--delay", "20", path)
    time.sleep(0.5)
    xdo(env, "key", "Return")


def main():
    pellamy, player, builder = editortest(("xdotool", "openbox", "pdftotext"))
    with tempfile.TemporaryDirectory() as home:
        files = {"Art.rsrc": fork([(b"ICON", 128, bytes([0xF0, 0x0F] * 64), b"Star"),
                                   (b"snd ", 200, sound(64), b"Chime"),
                                   (b"WIND", 128, struct.pack(">hhhhhhhi", 40, 40, 300, 400, 0, 1, 1, 0) + b"\x07Gallery",
                                    b"")]),
                 "Bell.icns": icns(), "Tone.aiff": aiff(100), "Bands.png": png(24, 16)}
        for name, body in files.items():
            with open(os.path.join(home, name), "wb") as f:
                f.write(body)
        start = projectfrom(builder, home, "Home", HOME_PROJECT)
        env = dict(homeenv(home), LANG="C", LC_ALL="C", GTK_USE_PORTAL="0", CUPS_SERVER="/nonexistent")
        manager = windowmanager(env)
        proc = starteditor(pellamy, [start], env, home)
        # The File menu from the bottom up: Show Path, Quit, Run, Print, Page Setup, then the sounds' and
        # the icons' imports (the graphic import is off outside a layout window).
        # Each import with the names its browser's printed list must show.
        steps = [(["ctrl+alt+i"], "Art.rsrc", "Art.tv45", ("Star", "Chime")),
                 (["F10", "Right"] + ["Up"] * 7 + ["Return"], "Bell.icns", "Bell.tv45", ("Bell",)),
                 (["F10", "Right"] + ["Up"] * 6 + ["Return"], "Tone.aiff", "Tone.tv45", ("Tone",))]
        with ending(proc, manager):
            first = openedwindow('Project "Home.tv"', env, "the project browser did not appear", tries=600)
            time.sleep(3)  # the splash goes
            for keys, source, project, names in steps:
                xdo(env, "windowactivate", "--sync", first)
                time.sleep(0.5)
                menu(env, keys)
                if not findwindow(".*: Pellamy", env, tries=100):
                    fail("the import chooser for %s did not open" % source)
                choose(env, os.path.join(home, source))
                if not findwindow("Save the new project as:", env, tries=100):
                    fail("no save chooser after choosing %s" % source)
                time.sleep(1)
                xdo(env, "key", "Return")  # the name offered, in the same folder
                if source.endswith(".rsrc"):
                    if not findwindow("Import : Pellamy", env, tries=100):
                        fail("the choice of resource types did not open")
                    time.sleep(1)
                    xdo(env, "key", "Return")
                browser = openedwindow('Project "%s"' % project, env,
                                       "the new project %s did not open in its browser" % project, tries=200)
                time.sleep(1.5)
                if source.endswith(".rsrc"):
                    xdo(env, "windowactivate", "--sync", browser)
                    time.sleep(0.5)
                    xdo(env, "key", "ctrl+3")
                    time.sleep(1)
                shoot(env, project)
                listed = printed(env, browser, home)
                if any(name not in listed for name in names):
                    fail("the browser of %s does not list %s: %r" % (project, ", ".join(names), listed))
                if source.endswith(".rsrc"):
                    firstcard(env, browser, project)
                # Control-W closes the new project, its browser in front again.
                xdo(env, "windowactivate", "--sync", browser)
                time.sleep(0.5)
                xdo(env, "key", "ctrl+w")
                if not waitfor(lambda: not findwindow('Project "%s"' % project, env, tries=0), 20):
                    fail("Control-W did not close %s" % project)
                time.sleep(1)
            # The picture: imported in the card layout window of the first project's card, pasted there
            # and saved.
            # The first project's browser is in front again: the down arrow and Return open its
            # window's card browser.
            xdo(env, "windowactivate", "--sync", first)
            time.sleep(0.5)
            layout = cardlayout(env, "home", "a double click on the card opened no layout window")
            # A click on the card's empty middle makes the layout window the active one.
            xdo(env, "mousemove", "--window", layout, "283", "188", "click", "1")
            time.sleep(1)
            # The File menu from the bottom up: Show Path, Quit, Run, Print, Page Setup, the sounds', the
            # icons' and the bundles' imports, then the graphic import (Control-I is Card Info here).
            menu(env, ["F10", "Right"] + ["Up"] * 9)
            shoot(env, "graphic-item")
            xdo(env, "key", "Return")
            if not findwindow("Import Graphic : Pellamy", env, tries=100):
                shoot(env, "no-chooser")
                fail("Control-I opened no picture chooser")
            choose(env, os.path.join(home, "Bands.png"))
            time.sleep(1.5)
            shoot(env, "picture-imported")
            xdo(env, "key", "Return")  # the note that the picture is on the clipboard
            time.sleep(1)
            xdo(env, "mousemove", "--window", layout, "283", "188", "click", "1")
            time.sleep(1)
            xdo(env, "key", "ctrl+v")
            time.sleep(1.5)
            shoot(env, "picture-pasted")
            made = os.stat(start).st_mtime_ns
            xdo(env, "key", "ctrl+s")
            rewritten(start, made, "Control-S did not save the project with the pasted picture")
            xdo(env, "key", "ctrl+q")
            time.sleep(2)
        for project in ("Art.tv45", "Bell.tv45", "Tone.tv45"):
            if not os.path.exists(os.path.join(home, project)):
                fail("%s was not written" % project)
        # What the player reads of each project: the resources, and the picture's graphic on the card.
        listing = 'put replace(describe(this project, resources), return, "|")'
        reads = (("Art.tv45", listing, ["Res\t1\tStar\t128\tICON|Res\t2\tChime\t200\tsnd |"]),
                 ("Bell.tv45", listing, ["Res\t1\tBell\t100\ticns|"]),
                 ("Tone.tv45", listing, ["Res\t1\tTone\t100\tsnd |"]),
                 ("Home.tv", 'put the number of graphics & "/" & the width of graphic 1 & "x" & the height of graphic 1',
                  ["1/24x16"]))
        for project, line, answer in reads:
            run = subprocess.run([player, "--headless", os.path.join(home, project)], input=line + "\n",
                                 capture_output=True, text=True, timeout=60, cwd=home)
            if run.stdout.splitlines()[:len(answer)] != answer:
                fail("the player found %r in %s, not %r (%s)" % (run.stdout, project, answer, run.stderr.strip()))
        print("each import became what the browser lists and the player reads")


if __name__ == "__main__":
    main()
