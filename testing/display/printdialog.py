#!/usr/bin/env python3
"""The print dialog on a real display: under Xvfb the player is started on a project with a pipe for
standard input; "print card with dialog" opens the desktop's print dialog, Escape presses its Cancel and
the command succeeds with "Cancel" as the result; the dialog opened again and accepted with Return on
its file printer prints the card into the dialog's PDF file, whose pages pdfinfo counts; "print 2 cards
with dialog" with the range 2 to 2 typed into the dialog prints the second card alone; "open pageSetup"
shows the page setup dialog, whose Escape answers "Cancel" and whose Apply succeeds.

    printdialog.py PLAYER PROJECT

Exits 77 (skipped) when Xvfb, xdotool or pdfinfo is missing.
"""
import glob
import os
import subprocess
import sys
import tempfile
import time

from displaykit import Session, fail, findwindow, underxvfb  # noqa: E402


def pdfpages(path):
    out = subprocess.run(["pdfinfo", path], capture_output=True, text=True).stdout
    for line in out.splitlines():
        if line.startswith("Pages:"):
            return int(line.split()[1])
    return None


def main():
    player, project = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    underxvfb(("xdotool", "pdfinfo"))
    scratch = tempfile.TemporaryDirectory()
    # A home of its own: no printing settings kept from another run, and the file printer's default
    # file lands in the scratch folder.
    home = os.path.join(scratch.name, "home")
    os.makedirs(home)
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"), LANG="C", LC_ALL="C",
               GTK_USE_PORTAL="0", CUPS_SERVER="/nonexistent")
    s = Session(player, project, env, scratch)
    typed, problems = s.typed, s.problems

    def printing(command):
        # The result is read in the same line: the player empties it when it next idles.
        typed('do "%s" & return & "put the result"' % command)

    def answer():
        return s.answer(30)

    def dialog():
        wid = findwindow("Print", env)
        if wid is None:
            fail("the print dialog did not open")
        time.sleep(1.0)  # its printers are listed as the dialog starts
        return wid

    def indialog(command, key):
        # Prints through the dialog and presses key in it.
        printing(command)
        subprocess.run(["xdotool", "windowfocus", "--sync", dialog(), "key", key], env=env)

    def pdfs():
        found = glob.glob(os.path.join(scratch.name, "**", "*.pdf"), recursive=True)
        return sorted(found)

    with s:
        # The project's greeting comes first.
        typed('put "ready"')
        while answer() not in ("ready", None):
            pass
        indialog("print card with dialog", "Escape")
        got = answer()
        if got != "Cancel":
            problems.append("the cancelled print dialog left the result %r" % got)
        if pdfs():
            problems.append("the cancelled print dialog printed %s" % pdfs())

        indialog("print card with dialog", "Return")
        got = answer()
        if got != "":
            problems.append("the accepted print dialog left the result %r" % got)
        files = pdfs()
        if len(files) != 1:
            problems.append("the accepted print dialog printed into %s" % files)
        elif pdfpages(files[0]) != 1:
            problems.append("the card printed on %r pages" % pdfpages(files[0]))
        for f in files:
            os.remove(f)

        # The range typed into the dialog: its page range entry takes the focus with Alt+E ("Pag_es").
        indialog("print 2 cards with dialog", "alt+e")
        time.sleep(0.3)
        subprocess.run(["xdotool", "type", "--delay", "50", "2"], env=env)
        time.sleep(0.3)
        subprocess.run(["xdotool", "key", "Return"], env=env)
        got = answer()
        files = pdfs()
        if got != "" or len(files) != 1 or pdfpages(files[0]) != 1:
            problems.append("the range 2 printed %r into %s (%s pages)" %
                            (got, files, [pdfpages(f) for f in files]))

        # The page setup dialog: Escape cancels it, its Apply button (Alt+A) keeps its paper.
        for key, want in (("Escape", "Cancel"), ("alt+a", "")):
            printing("open pageSetup")
            wid = findwindow("Page Setup", env)
            if wid is None:
                fail("the page setup dialog did not open")
            time.sleep(0.5)
            subprocess.run(["xdotool", "windowfocus", "--sync", wid, "key", key], env=env)
            got = answer()
            if got != want:
                problems.append("the page setup dialog left the result %r after %s" % (got, key))
    return s.verdict("ok")


if __name__ == "__main__":
    sys.exit(main())
