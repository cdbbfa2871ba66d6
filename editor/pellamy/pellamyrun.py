#!/usr/bin/env python3
"""Pellamy without a display, as a person runs it from a terminal: started with folders of its own, it
makes its work file in the cache folder and its preferences folder; "windows" lists no window, an
unknown line is answered, and "quit" ends it with status 0 after deleting the work file.

    pellamyrun.py PELLAMY
"""
import os
import subprocess
import sys
import tempfile
import time


def main():
    pellamy = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                   XDG_CACHE_HOME=os.path.join(home, "cache"))
        env.pop("DISPLAY", None)
        work = os.path.join(home, "cache", "pellamy", "Pellamy Work File")
        proc = subprocess.Popen([pellamy, "--headless"], env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True)
        deadline = time.monotonic() + 60
        while not os.path.exists(work) and time.monotonic() < deadline and proc.poll() is None:
            time.sleep(0.05)
        problems = []
        if not os.path.exists(work):
            problems.append("no work file was made")
        if not os.path.isdir(os.path.join(home, "config", "pellamy")):
            problems.append("no preferences folder was made")
        out, err = proc.communicate("windows\nhello\nquit\n", timeout=60)
        if proc.returncode != 0:
            problems.append("the editor ended with status %d: %s" % (proc.returncode, err))
        if out.strip() != "Pellamy: unknown command hello":
            problems.append("the editor answered %r" % out)
        if os.path.exists(work):
            problems.append("the work file is still there after quit")
        for p in problems:
            print(p)
        return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
