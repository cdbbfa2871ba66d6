#!/usr/bin/env python3
"""A project in a folder that takes no new file: the player opens it and takes changes (its cantModify
is false), keeps every change in memory (a put, a put into a card not shown, going to another card and
back), says each failed save failed (error 84: two saves and leaving a changed card), runs on, still
answers, and quits normally; the file stays as it was.

    readonlyfolder.py PLAYER PROJECTBUILDER PROJECTFOLDER

Run by root, the player runs as an unprivileged user (whom the folder's mode does hold back); skipped
(77) where that cannot be arranged.
"""
import os
import shutil
import subprocess
import sys
import tempfile


def main():
    player, builder, source = (os.path.abspath(a) for a in sys.argv[1:4])
    scratch = tempfile.mkdtemp()
    os.chmod(scratch, 0o755)
    folder, home = os.path.join(scratch, "project"), os.path.join(scratch, "home")
    os.mkdir(folder)
    os.mkdir(home)
    project = os.path.join(folder, "notes")
    subprocess.run([builder, source, project], check=True)
    before = open(project, "rb").read()
    os.chmod(project, 0o666)
    os.chmod(home, 0o777)
    os.chmod(folder, 0o555)
    command = [player, "--headless", project]
    if os.geteuid() == 0:
        setpriv = shutil.which("setpriv")
        if not setpriv:
            print("no setpriv to run the player as an unprivileged user")
            return 77
        command = [setpriv, "--reuid=65534", "--regid=65534", "--clear-groups"] + command
    typed = "".join(line + "\n" for line in [
        'put "changed" into card field 1',
        "save project",
        "go next card",
        'put "shared" into field 1',
        'put "far" into card field 1 of card 1',
        "save project",
        "put the cantModify of this project",
        "put card field 1 of card 1",
        "go card 1",
        "put card field 1",
        "put 1 + 1",
    ])
    try:
        run = subprocess.run(command, input=typed.encode(), capture_output=True, timeout=120, cwd=home,
                             env=dict(os.environ, HOME=home))
        after = open(project, "rb").read()
        left = sorted(os.listdir(folder))
    finally:
        os.chmod(folder, 0o755)
        shutil.rmtree(scratch)
    out = run.stdout.decode("utf-8", "replace").splitlines()
    err = run.stderr.decode("utf-8", "replace")
    ok = True
    for what, good in (("the player exits 0", run.returncode == 0),
                       ("it takes the changes, keeps them and still answers", out == ["false", "far", "far", "2"]),
                       ("each save says it failed", err.count("Error Number 84") >= 3 and "fatal" not in err),
                       ("the project file is as it was", after == before),
                       ("nothing left beside it", left == ["notes"])):
        if not good:
            ok = False
            print("not so:", what)
    if not ok:
        print("exit", run.returncode, "output", out, "errors", err)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
