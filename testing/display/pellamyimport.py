#!/usr/bin/env python3
"""Imports into new projects as a person makes them in Pellamy: under xvfb-run with openbox, Pellamy
opens a project, and from the File menu a plain resource file (an icon and a sound) is converted into
a project of its own (the choice dialog's Import takes the usual types), an icon family file and an
AIFF sound each become a project of one resource. The file choosers are typed into (Control-L and the
path), the save choosers take the name they offer. Each new project opens in its browser: the icon's
and the sound's on their resources with the first one selected; the converted one lists its icon and
sound on Control-3. The player then opens the icon's and the sound's projects and finds each resource
(describe). Screenshots of the browsers are written to $TV_SHOTS (when set) as pellamyimport-*.ppm.

    pellamyimport.py PELLAMY PLAYER PROJECTBUILD

Exits 77 (skipped) when the X server does not start or openbox or xdotool is missing.
"""
import math
import os
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import fail, findwindow, pixels, stop, underxvfb, windowmanager, writeppm, xdo  # noqa: E402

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


def shoot(env, name):
    if os.environ.get("TV_SHOTS"):
        dump = subprocess.run(["xwd", "-root", "-silent"], env=env, capture_output=True).stdout
        writeppm(pixels(dump), os.path.join(os.environ["TV_SHOTS"], "pellamyimport-%s.ppm" % name))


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
    pellamy, player, builder = (os.path.abspath(a) for a in sys.argv[1:4])
    underxvfb(("xvfb-run", "xdotool", "openbox"))
    with tempfile.TemporaryDirectory() as home:
        files = {"Art.rsrc": fork([(b"ICON", 128, bytes([0xF0, 0x0F] * 64), b"Star"),
                                   (b"snd ", 200, sound(64), b"Chime")]),
                 "Bell.icns": icns(), "Tone.aiff": aiff(100)}
        for name, body in files.items():
            with open(os.path.join(home, name), "wb") as f:
                f.write(body)
        os.makedirs(os.path.join(home, "Home"))
        with open(os.path.join(home, "Home", "project.txt"), "w") as f:
            f.write(HOME_PROJECT)
        start = os.path.join(home, "Home.tv")
        subprocess.run([builder, os.path.join(home, "Home"), start], check=True, capture_output=True)
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                   XDG_DATA_HOME=os.path.join(home, "data"), XDG_CACHE_HOME=os.path.join(home, "cache"),
                   LANG="C", LC_ALL="C", GTK_USE_PORTAL="0")
        manager = windowmanager(env)
        proc = subprocess.Popen([pellamy, start], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, cwd=home)
        # The File menu from the bottom up: Show Path, Quit, Run, Print, Page Setup, then the sounds' and
        # the icons' imports (the graphic import is off outside a layout window).
        steps = [(["ctrl+alt+i"], "Art.rsrc", "Art.tv45"),
                 (["F10", "Right"] + ["Up"] * 7 + ["Return"], "Bell.icns", "Bell.tv45"),
                 (["F10", "Right"] + ["Up"] * 6 + ["Return"], "Tone.aiff", "Tone.tv45")]
        try:
            first = findwindow('Project "Home.tv"', env, tries=600)
            if not first:
                fail("the project browser did not appear")
            time.sleep(3)  # the splash goes
            for keys, source, project in steps:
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
                browser = findwindow('Project "%s"' % project, env, tries=200)
                if not browser:
                    fail("the new project %s did not open in its browser" % project)
                time.sleep(1.5)
                if source.endswith(".rsrc"):
                    xdo(env, "windowactivate", "--sync", browser)
                    time.sleep(0.5)
                    xdo(env, "key", "ctrl+3")
                    time.sleep(1)
                shoot(env, project)
            xdo(env, "key", "ctrl+q")
            time.sleep(2)
        finally:
            stop(proc)
            stop(manager)
        for project in ("Art.tv45", "Bell.tv45", "Tone.tv45"):
            if not os.path.exists(os.path.join(home, project)):
                fail("%s was not written" % project)
        for project, line in (("Bell.tv45", "Res\t1\tBell\t100\ticns"), ("Tone.tv45", "Res\t1\tTone\t100\tsnd ")):
            run = subprocess.run([player, "--headless", os.path.join(home, project)],
                                 input="put describe(this project, resources)\n", capture_output=True, text=True,
                                 timeout=60, cwd=home)
            if line not in run.stdout.splitlines():
                fail("the player found %r in %s, not %r (%s)" % (run.stdout, project, line, run.stderr.strip()))


if __name__ == "__main__":
    main()
