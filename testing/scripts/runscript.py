#!/usr/bin/env python3
"""Runs one script test through the built player and compares what it answers.

A script test is a plain text file of message-box lines and what they answer:

    # a comment (ignored), and blank lines are ignored too
    % project FOLDER        the player opens the project built from FOLDER (beside the test file)
    % files FOLDER          the files and folders inside FOLDER (beside the test file) are copied into
                            the folder the player runs in before it starts
    % env NAME=VALUE        the player runs with the environment variable set (to empty when VALUE is)
    % readonly              the folder the player runs in (the project's) takes no new file: it is made
                            read-only, and the player runs as an unprivileged user when the tests run
                            as root (who may write in any folder)
    > 3 + 4                 a line typed into the message box
    < Save                  a line typed into the dialog the line before opened (on the terminal a
                            dialog reads the next line of the same input)
    7                       a line the player writes to standard output
    ! Vedudaz Error ...     a line the player writes to standard error
    % reopen                the player ends (the end of its input quits it) and starts again on the
                            same project file; the lines after it are that second run's

Each run passes when its standard output and standard error are exactly its expected lines and the
player exits 0.

The typed lines (message box and dialog lines alike) are given to `TolvanePlayer --headless` on its standard input in order.

    runscript.py PLAYER TESTFILE [PROJECTBUILDER]
"""
import os
import shutil
import subprocess
import sys
import tempfile


def parse(path):
    """The project folder, the folders of files, the environment settings and the runs, each (typed,
    out, err)."""
    runs, project, files, env, readonly = [([], [], [])], None, [], {}, False
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            typed, out, err = runs[-1]
            if line.startswith("% project "):
                project = os.path.join(os.path.dirname(path), line[len("% project "):].strip())
            elif line.startswith("% files "):
                files.append(os.path.join(os.path.dirname(path), line[len("% files "):].strip()))
            elif line.startswith("% env "):
                name, _, value = line[len("% env "):].strip().partition("=")
                env[name] = value
            elif line.strip() == "% readonly":
                readonly = True
            elif line.strip() == "% reopen":
                runs.append(([], [], []))
            elif line.startswith("> ") or line == ">" or line.startswith("< ") or line == "<":
                typed.append(line[2:])
            elif line.startswith("! ") or line == "!":
                err.append(line[2:])
            else:
                out.append(line)
    return runs, project, files, env, readonly


# The unprivileged user a read-only folder's player runs as when the tests run as root.
NOBODY = 65534


def makereadonly(folder):
    """Makes the folder take no new file for the player; a function that gives it back."""
    if os.geteuid() == 0:
        for root, dirs, names in os.walk(folder):
            for name in dirs + names:
                os.chown(os.path.join(root, name), NOBODY, NOBODY)
        os.chown(folder, NOBODY, NOBODY)
    os.chmod(folder, 0o555)

    def restore():
        os.chmod(folder, 0o755)
        if os.geteuid() == 0:
            os.chown(folder, 0, 0)
    return restore


def becomenobody():
    os.setgroups([])
    os.setgid(NOBODY)
    os.setuid(NOBODY)


def main():
    player, path = sys.argv[1], sys.argv[2]
    runs, project, files, env, readonly = parse(path)
    args = [player, "--headless"]
    scratch = tempfile.TemporaryDirectory()
    if project:
        built = os.path.join(scratch.name, os.path.basename(project.rstrip("/")))
        subprocess.run([sys.argv[3], project, built], check=True)
        args.append(built)
    for folder in files:
        for name in sorted(os.listdir(folder)):
            source, target = os.path.join(folder, name), os.path.join(scratch.name, name)
            if os.path.isdir(source):
                shutil.copytree(source, target)
            else:
                shutil.copyfile(source, target)
    ok = True
    restore = makereadonly(scratch.name) if readonly else None
    asnobody = readonly and os.geteuid() == 0
    for number, (typed, out, err) in enumerate(runs, 1):
        stdin = "".join(t + "\n" for t in typed)
        try:
            run = subprocess.run(args, input=stdin.encode("utf-8"), capture_output=True, timeout=120,
                                 cwd=scratch.name, env=dict(os.environ, **env),
                                 preexec_fn=becomenobody if asnobody else None)
        except BaseException:
            if restore:
                restore()
            raise
        got_out = run.stdout.decode("utf-8", "replace").splitlines()
        got_err = run.stderr.decode("utf-8", "replace").splitlines()
        where = f"{path} (run {number})" if len(runs) > 1 else path
        for name, want, got in (("standard output", out, got_out), ("standard error", err, got_err)):
            if want != got:
                ok = False
                print(f"{where}: {name} differs")
                print("  expected:")
                print("".join(f"    {l}\n" for l in want), end="")
                print("  got:")
                print("".join(f"    {l}\n" for l in got), end="")
        if run.returncode != 0:
            ok = False
            print(f"{where}: the player exited with {run.returncode}")
    if restore:
        restore()
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
