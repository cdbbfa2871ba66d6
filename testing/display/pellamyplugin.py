#!/usr/bin/env python3
"""A plug-in resource editor changing a resource, used as a person uses it: under Xvfb with openbox,
the editor (PELLAMY, copied into a folder of its own whose plug-ins folder holds the text plug-in PLUGIN,
TEXT.bundle, beside the sample's cicn.bundle) opens a project whose own resources are a text ('TEXT')
resource and a second one. Control-3 lists them in the project browser; the first is opened from its
row (Return) and the plug-in's window shows it with its id and name. The text, selected whole, is typed
over, and Cancel leaves the project unmarked. Opened again, it is typed over and OK'd: the editor marks
the project modified, Control-S saves it, and the player's readers (RESOURCEDUMP) find the new text in
the saved project (the handle resized by the plug-in) and the other resource as it was. The builder is
PROJECTBUILD. Screenshots go to $TV_SHOTS (when set) as pellamyplugin-NN-STEP.ppm.

    pellamyplugin.py PELLAMY PLUGIN PROJECTBUILD RESOURCEDUMP

Exits 77 (skipped) when the X server does not start or openbox or xdotool is missing.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import (Steps, ending, fail, findwindow, homeenv, projectfrom, resourceview, screenshot,  # noqa: E402
                        settled, underxvfb, waitfor, windowmanager, xdo)

BEFORE = b"Hello"
TYPED = "Greetings from the plug-in"
OTHER = b"left alone"
PROJECT = """project
window main rect 40,40,360,520
background back
card first background back
projectresource TEXT 128 greeting.hex name "Greeting"
projectresource TEXT 129 other.hex name "Other"
"""


def main():
    pellamy, plugin, builder, dump = (os.path.abspath(a) for a in sys.argv[1:5])
    underxvfb(("xdotool", "openbox"))
    with tempfile.TemporaryDirectory() as home:
        run(pellamy, plugin, builder, dump, home)


def editorfolder(pellamy, plugin, home):
    """The editor in a folder of its own: a copy of the program (its plug-ins folder is found beside the
    program itself) with the rest of its folder and of the folder above it (the display module) linked,
    and a plug-ins folder with the text plug-in and the sample plug-in, each with its key."""
    source = os.path.dirname(pellamy)
    above = os.path.dirname(source)
    root = os.path.join(home, "app")
    folder = os.path.join(root, os.path.basename(source))
    plugins = os.path.join(folder, "PlugIns")
    os.makedirs(plugins)
    for name in os.listdir(above):
        if name != os.path.basename(source):
            os.symlink(os.path.join(above, name), os.path.join(root, name))
    shutil.copy2(pellamy, os.path.join(folder, os.path.basename(pellamy)))
    for name in os.listdir(source):
        if name not in (os.path.basename(pellamy), "PlugIns"):
            os.symlink(os.path.join(source, name), os.path.join(folder, name))
    for bundle in (plugin, os.path.join(source, "PlugIns", "cicn.bundle")):
        name = os.path.basename(bundle)
        os.symlink(bundle, os.path.join(plugins, name))
        os.symlink(bundle + ".key", os.path.join(plugins, name + ".key"))
    return os.path.join(folder, os.path.basename(pellamy))


def run(pellamy, plugin, builder, dump, home):
    env = dict(homeenv(home), LANG="C", LC_ALL="C")
    project = projectfrom(builder, home, "Demo", PROJECT, {"greeting.hex": BEFORE.hex(), "other.hex": OTHER.hex()})
    editor = editorfolder(pellamy, plugin, home)
    manager = windowmanager(env)
    proc = subprocess.Popen([editor, project], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, cwd=home)
    shoot = Steps(env, "pellamyplugin").taken

    def title(wid):
        return subprocess.run(["xdotool", "getwindowname", wid], env=env, capture_output=True,
                              text=True).stdout.strip()

    def pluginwindow(what):
        wid = findwindow("^TEXT$", env, tries=200, last=True)
        if not wid:
            if proc.poll() is not None:
                fail("the editor ended with %d" % proc.returncode)
            shoot("no-" + what)
            fail("the text plug-in's window did not come for %s" % what)
        if not settled(lambda: screenshot(wid, env), seconds=30):
            fail("the plug-in's window did not settle for %s" % what)
        xdo(env, "windowactivate", "--sync", wid, check=False)
        time.sleep(0.3)
        return wid

    def gone(what):
        if not waitfor(lambda: not findwindow("^TEXT$", env, tries=1), 20):
            fail("the plug-in's window did not close after %s" % what)
        time.sleep(1.0)

    def inked(shot, box):
        # The pixels of the box drawn darker than the window's light grey: text, grey or black.
        left, top, right, bottom = box
        return sum(1 for y in range(top, bottom) for x in range(left, right) if sum(shot[2][y][x]) < 450)

    with ending(proc, manager):
        browser = resourceview(env)
        shoot("resources", browser)
        # The first row: the plug-in's window with the resource's id and name over its text. Typed over
        # and cancelled, nothing changed.
        xdo(env, "key", "Down")
        time.sleep(0.3)
        xdo(env, "key", "Return")
        wid = pluginwindow("the first opening")
        shot = shoot("opened", wid)
        # The id and name line and the text's edit item each show text.
        if inked(shot, (20, 16, 340, 34)) < 30 or inked(shot, (22, 52, 338, 68)) < 10:
            fail("the plug-in's window does not show the resource's id, name and text")
        xdo(env, "type", "--delay", "60", "not kept")
        time.sleep(0.5)
        shoot("typed-then-cancelled", wid)
        xdo(env, "key", "Escape")
        gone("Cancel")
        if title(browser).startswith("*"):
            fail("the plug-in's Cancel marked the project modified")
        # Opened again, typed over and OK'd: the project is marked modified.
        xdo(env, "windowactivate", "--sync", browser, check=False)
        time.sleep(0.3)
        xdo(env, "key", "Return")
        wid = pluginwindow("the second opening")
        shot = shoot("reopened", wid)
        xdo(env, "type", "--delay", "60", TYPED)
        time.sleep(0.5)
        typed = shoot("typed", wid)
        if inked(typed, (22, 52, 338, 68)) <= inked(shot, (22, 52, 338, 68)):
            fail("the typed text does not show in the plug-in's edit item")
        xdo(env, "key", "Return")
        gone("OK")
        if not waitfor(lambda: title(browser).startswith("*"), 10):
            fail("the plug-in's change did not mark the project modified (title %r)" % title(browser))
        shoot("changed", browser)
        xdo(env, "windowactivate", "--sync", browser, check=False)
        xdo(env, "key", "ctrl+s")
        if not waitfor(lambda: not title(browser).startswith("*"), 10):
            fail("the saved project still shows its modified mark")
        time.sleep(1.0)
    if os.environ.get("TV_SHOTS"):
        shutil.copy(project, os.path.join(os.environ["TV_SHOTS"], "pellamyplugin-Demo.tv"))

    def data(rid):
        out = subprocess.run([dump, project, "TEXT", str(rid)], capture_output=True, text=True)
        if out.returncode != 0:
            fail("the player's readers found no TEXT %d: %s" % (rid, out.stderr.strip()))
        return bytes.fromhex(out.stdout.strip())
    if data(128) != TYPED.encode():
        fail("the player reads the edited text as %r, not %r" % (data(128), TYPED))
    if data(129) != OTHER:
        fail("the resource the plug-in did not open reads %r" % data(129))
    print("the text typed in the plug-in's window reads back in the player's readers")


if __name__ == "__main__":
    main()
