#!/usr/bin/env python3
"""The print command's jobs go to a CUPS printer: a CUPS scheduler of the test's own (no root needed: it
runs as the user, or as "nobody" when the test runs as root) on a socket in a scratch folder, with one
queue, the generic PDF printer of cups-filters writing what it prints into a file. The player, pointed
at that scheduler, lists and chooses the printer, and prints a run of three cards to it; the file the
queue writes has three pages, each the card's image pixel for pixel (samepixels.py, poppler's pdftoppm
at four pixels a point). The printer's papers are listed each once.

Skipped (77) when the scheduler, its client tools or the generic PDF printer are not installed.

    cupsprint.py PLAYER PROJECTBUILDER PROJECTFOLDER
"""
import os
import pwd
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PPD = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd"
QUEUE = "tvtest"


def skip(why):
    print("skipped: " + why)
    sys.exit(77)


def conf(folder):
    """The scheduler's two configuration files: its socket only, no sharing, everyone allowed."""
    with open(os.path.join(folder, "cupsd.conf"), "w") as f:
        f.write("Listen %s/cups.sock\nBrowsing No\nWebInterface No\nDefaultAuthType None\nLogLevel info\n"
                "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n</Policy>\n"
                % folder)
    with open(os.path.join(folder, "cups-files.conf"), "w") as f:
        for key, value in (("ServerRoot", ""), ("RequestRoot", "/spool"), ("CacheDir", "/cache"),
                           ("StateDir", "/state"), ("TempDir", "/tmp"), ("ErrorLog", "/error_log"),
                           ("AccessLog", "/access_log"), ("PageLog", "/page_log"), ("Printcap", "/printcap")):
            f.write("%s %s%s\n" % (key, folder, value))
        f.write("FileDevice Yes\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n")
    for sub in ("spool", "cache", "state", "tmp"):
        os.makedirs(os.path.join(folder, sub), exist_ok=True)


def main():
    player, builder, project = sys.argv[1:4]
    cupsd, lpadmin = shutil.which("cupsd", path="/usr/sbin:/sbin:" + os.environ.get("PATH", "")), \
        shutil.which("lpadmin", path="/usr/sbin:/sbin:" + os.environ.get("PATH", ""))
    if not cupsd or not lpadmin:
        skip("no CUPS scheduler (cups-daemon, cups-client)")
    if not os.path.exists(PPD) or not os.path.exists("/usr/lib/cups/filter/pdftopdf"):
        skip("no generic PDF printer (cups-filters)")
    # As root the scheduler would run its filters as another user and want root's files: it runs as
    # "nobody" instead, in a folder that user owns.
    drop = []
    user = None
    if os.geteuid() == 0:
        try:
            user = pwd.getpwnam("nobody")
        except KeyError:
            skip("running as root without a \"nobody\" user to run the scheduler as")
        drop = ["setpriv", "--reuid=%d" % user.pw_uid, "--regid=%d" % user.pw_gid, "--clear-groups", "--"]
    failures = []
    scratch = tempfile.mkdtemp(prefix="tvcups")
    os.chmod(scratch, 0o755)
    server = None
    try:
        folder = os.path.join(scratch, "cups")
        os.makedirs(folder)
        conf(folder)
        if user:
            for root, dirs, files in os.walk(folder):
                for name in [root] + [os.path.join(root, n) for n in dirs + files]:
                    os.chown(name, user.pw_uid, user.pw_gid)
        env = dict(os.environ, CUPS_SERVER=os.path.join(folder, "cups.sock"), HOME=scratch)
        for name in ("PRINTER", "LPDEST"):
            env.pop(name, None)
        server = subprocess.Popen(drop + [cupsd, "-f", "-c", os.path.join(folder, "cupsd.conf"), "-s",
                                          os.path.join(folder, "cups-files.conf")],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if os.path.exists(env["CUPS_SERVER"]) or server.poll() is not None:
                break
            time.sleep(0.1)
        if not os.path.exists(env["CUPS_SERVER"]):
            failures.append("the scheduler did not start")
            return failures
        printed = os.path.join(folder, "printed.pdf")
        made = subprocess.run(drop + [lpadmin, "-p", QUEUE, "-E", "-v", "file://" + printed, "-P", PPD],
                              env=env, capture_output=True, text=True)
        subprocess.run(drop + [lpadmin, "-d", QUEUE], env=env, capture_output=True, text=True)
        if made.returncode != 0:
            failures.append("lpadmin: " + made.stderr)
            return failures

        built = os.path.join(scratch, "Range")
        subprocess.run([builder, project, built], check=True)
        lines = ["put the printers", "set the printer to \"%s\"" % QUEUE, "put the printer",
                 "put the printerModel", "put replace(the paperSizes, return, \"|\")", "print 3 cards"]
        for n, name in ((1, "one"), (2, "two"), (3, "three")):
            lines += ["go to card %d" % n, "export card to png file \":%s.png\" with minimum quality" % name]
        run = subprocess.run([player, "--headless", built], input="\n".join(lines) + "\n", capture_output=True,
                             text=True, timeout=120, env=env)
        if run.returncode != 0 or run.stderr:
            failures.append("the player: %r %r" % (run.returncode, run.stderr))
        out = run.stdout.splitlines()
        want = [QUEUE, QUEUE, "Generic PDF Printer"]
        if out[:3] != want:
            failures.append("the player printed %r, not %r" % (out[:3], want))
        # The printer's papers, each size once (the scheduler lists one for each set of margins).
        papers = out[3].split("|") if len(out) == 4 else []
        if "612x792" not in papers or "595x842" not in papers or len(set(papers)) != len(papers):
            failures.append("the printer's papers: %r" % papers)
        # The queue writes the file when its job is done.
        for _ in range(300):
            jobs = subprocess.run(["lpstat", "-o", QUEUE], env=env, capture_output=True, text=True).stdout
            if os.path.exists(printed) and not jobs.strip():
                break
            time.sleep(0.1)
        if not os.path.exists(printed):
            failures.append("the printer wrote no file")
            return failures
        info = subprocess.run(["pdfinfo", printed], capture_output=True, text=True).stdout
        if "Pages:           3" not in info:
            failures.append("the printed file: " + info)
        for n, name in ((1, "one"), (2, "two"), (3, "three")):
            page = os.path.join(scratch, "page%d" % n)
            subprocess.run(["pdftoppm", "-r", "288", "-f", str(n), "-l", str(n), "-singlefile", "-x", "72",
                            "-y", "72", "-W", "1200", "-H", "800", printed, page], check=True)
            same = subprocess.run([sys.executable, os.path.join(HERE, "pdfpage", "samepixels.py"),
                                   os.path.join(scratch, name + ".png"), page + ".ppm", "4"],
                                  capture_output=True, text=True).stdout.strip()
            if same != "same":
                failures.append("page %d against card %s: %s" % (n, name, same))
        return failures
    finally:
        if server:
            server.terminate()
            try:
                server.wait(timeout=10)
            except subprocess.TimeoutExpired:
                server.kill()
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    problems = main()
    for p in problems:
        print("FAIL: " + p)
    sys.exit(1 if problems else 0)
