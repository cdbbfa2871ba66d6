#!/usr/bin/env python3
"""The project's journal through the player: what a crash, a copy, a restored backup, a folder made
read-only and a writer that holds readers off leave the player to do.

    journal.py PLAYER PROJECTBUILDER PROJECTFOLDER

The crashes are real: strace kills the player at the sync that a power cut or a crash would stop
(SIGKILL at the journal's or the project's fdatasync of a save). The writer that holds readers off is
this script, holding the fork's lock bytes as a writer does. Cases that need strace, or an unprivileged
user for the folder's mode to hold back, are skipped (77) when these cannot be had.
"""
import fcntl
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time

ORIGINAL = "hello"  # the first line of card field 1 of the first card, as built
NOBODY = 65534
DAMAGED = "The project file is damaged"  # the text of error 101
# The fork's lock bytes (platform/files): past any size a project file reaches.
LOCK_BASE = 1 << 62
LOCK_PENDING, LOCK_SHARED, LOCK_WRITER = LOCK_BASE, LOCK_BASE + 1, LOCK_BASE + 2
# The fdatasyncs of a player's saves: the first save after the open syncs the journal's batch, then the
# project, then the cleared journal; each later one does the same.
SYNCS_PER_SAVE = 3


class Player:
    """A player on a project, fed lines one at a time; its output lines as they come."""

    def __init__(self, player, project, prefix=(), home=None):
        self.home = home or tempfile.mkdtemp()
        os.chmod(self.home, 0o777)
        self.proc = subprocess.Popen(list(prefix) + [player, "--headless", project], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=self.home,
                                     env=dict(os.environ, HOME=self.home))
        self.lines = []
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for raw in self.proc.stdout:
            self.lines.append(raw.decode("utf-8", "replace").rstrip("\n"))

    def ask(self, line, timeout=20):
        """Sends a line and a marker after it: the lines the first one printed."""
        start = len(self.lines)
        self.send(line)
        self.send('put "--done--"')
        end = time.time() + timeout
        while time.time() < end:
            if "--done--" in self.lines[start:]:
                k = self.lines.index("--done--", start)
                return self.lines[start:k]
            if self.proc.poll() is not None:
                break
            time.sleep(0.02)
        return None

    def send(self, line):
        try:
            self.proc.stdin.write((line + "\n").encode())
            self.proc.stdin.flush()
        except BrokenPipeError:
            pass

    def finish(self, timeout=60):
        try:
            self.proc.stdin.close()
        except BrokenPipeError:
            pass
        self.proc.wait(timeout=timeout)
        self.reader.join(timeout=5)
        err = self.proc.stderr.read().decode("utf-8", "replace")
        shutil.rmtree(self.home, ignore_errors=True)
        return self.proc.returncode, err


def run(player, project, lines, prefix=()):
    """The player on a project with the lines typed: its exit status, output lines and standard error."""
    home = tempfile.mkdtemp()
    os.chmod(home, 0o777)
    typed = "".join(line + "\n" for line in lines)
    done = subprocess.run(list(prefix) + [player, "--headless", project], input=typed.encode(),
                          capture_output=True, timeout=120, cwd=home, env=dict(os.environ, HOME=home))
    shutil.rmtree(home, ignore_errors=True)
    return (done.returncode, done.stdout.decode("utf-8", "replace").splitlines(),
            done.stderr.decode("utf-8", "replace"))


def killed_at_sync(player, project, lines, sync):
    """The player killed as it enters its `sync`-th fdatasync while it runs the lines."""
    prefix = ["strace", "-f", "-qq", "-o", os.devnull, "-e", "trace=fdatasync",
              "-e", "inject=fdatasync:signal=SIGKILL:when=%d" % sync]
    return run(player, project, lines, prefix)


def lock(fd, kind, start, length):
    fcntl.fcntl(fd, fcntl.F_OFD_SETLK, struct.pack("hh4xqqi4x", kind, 0, start, length, 0))


class Checks:
    def __init__(self):
        self.faults = []

    def expect(self, case, what, good, detail=""):
        if not good:
            self.faults.append("%s: not so: %s %s" % (case, what, detail))


def read(path):
    with open(path, "rb") as f:
        return f.read()


def crash_cases(player, builder, source, scratch, checks):
    """A save cut by a crash at the project's sync leaves a hot journal; one cut before the journal's sync
    (a power cut that lost the journal's first sector) leaves none that counts."""
    folder = os.path.join(scratch, "crash")
    os.mkdir(folder)
    project = os.path.join(folder, "notes")
    subprocess.run([builder, source, project], check=True)
    flushed = read(project)
    edit = ['put "changed" into card field 1', "save project"]

    # Killed at the project's sync: the project holds new pages, the journal their originals.
    status, out, err = killed_at_sync(player, project, edit, 2)
    checks.expect("crash", "the player was killed at the project's sync", status != 0, err)
    checks.expect("crash", "a journal is left", os.path.exists(project + "-journal"))
    hotfile, hotjournal = read(project), read(project + "-journal")
    checks.expect("crash", "the project's pages were overwritten", hotfile != flushed)

    # Moved and copied with it, under other names: each copy opens as last flushed, its journal gone.
    moved = os.path.join(scratch, "moved")
    os.mkdir(moved)
    for name in ("notes", "renamed"):
        copy = os.path.join(moved, name)
        shutil.copyfile(project, copy)
        shutil.copyfile(project + "-journal", copy + "-journal")
        status, out, err = run(player, copy, ["put line 1 of card field 1"])
        case = "copied as " + name
        checks.expect(case, "it opens as last flushed", status == 0 and out == [ORIGINAL] and err == "",
                      "%s %s %s" % (status, out, err))
        checks.expect(case, "its journal is rolled back and gone", not os.path.exists(copy + "-journal"))
        checks.expect(case, "the file is as flushed", read(copy) == flushed)

    # An older copy restored over the project beside the newer journal: refused with error 101, and both
    # files stay as they are. The copy is the project as it was before a save the journal came after.
    status, out, err = run(player, project, ["put line 1 of card field 1"])
    checks.expect("rolled back", "the project opens as last flushed", out == [ORIGINAL], "%s %s" % (out, err))
    older = read(project)
    status, out, err = run(player, project, ['put "saved" into card field 1', "save project"])
    checks.expect("saved", "the save is kept", status == 0 and err == "", "%s %s" % (status, err))
    status, out, err = killed_at_sync(player, project, edit, 2)
    newerjournal = read(project + "-journal")
    with open(project, "wb") as f:
        f.write(older)
    status, out, err = run(player, project, ["put line 1 of card field 1"])
    checks.expect("older copy", "it is refused with error 101",
                  status != 0 and out == [] and DAMAGED in err, "%s %s %s" % (status, out, err))
    checks.expect("older copy", "the copy is kept", read(project) == older)
    checks.expect("older copy", "the journal is kept", read(project + "-journal") == newerjournal)

    # Killed as it syncs the journal's batch, before any page of the project was overwritten; a power cut
    # there can lose any of the batch's sectors. The project opens as last flushed in each case.
    os.remove(project + "-journal")
    with open(project, "wb") as f:
        f.write(flushed)
    status, out, err = killed_at_sync(player, project, edit, 1)
    checks.expect("power cut", "the player was killed at the journal's sync", status != 0, err)
    # (The save's new records went past the flushed end, which the next open cuts.)
    checks.expect("power cut", "the flushed store was not overwritten", read(project)[:len(flushed)] == flushed)
    unsynced = read(project + "-journal")
    losses = [
        ("nothing lost", unsynced),
        ("its first sector lost", bytes(512) + unsynced[512:]),
        ("its last sector lost", unsynced[:len(unsynced) // 512 * 512 - 512 if len(unsynced) > 512 else 0]),
        ("all of it lost", b""),
    ]
    for what, journal in losses:
        with open(project, "wb") as f:
            f.write(flushed)
        with open(project + "-journal", "wb") as f:
            f.write(journal)
        status, out, err = run(player, project, ["put line 1 of card field 1", 'put "x" into card field 1',
                                                 "save project", "put line 1 of card field 1"])
        case = "power cut, " + what
        checks.expect(case, "the project opens intact and takes a save",
                      status == 0 and out == [ORIGINAL, "x"] and err == "", "%s %s %s" % (status, out, err))


def folder_case(player, builder, source, scratch, checks):
    """The project's folder made read-only after the player opened it. Before the session's first journal
    was made, the save answers error 84: the project goes on with its change in memory (its cantModify
    stays false), the player runs on, and the file stays as it was; after it, the session's journal, kept
    open, takes the save."""
    if os.geteuid() == 0 and not shutil.which("setpriv"):
        return 77
    prefix = []
    if os.geteuid() == 0:
        prefix = ["setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY, "--clear-groups"]
    for saved_first in (False, True):
        case = "read-only folder" + (" after a save" if saved_first else "")
        folder = os.path.join(scratch, "folder" + ("-saved" if saved_first else ""))
        os.mkdir(folder)
        project = os.path.join(folder, "notes")
        subprocess.run([builder, source, project], check=True)
        os.chmod(project, 0o666)
        os.chmod(folder, 0o777)
        if os.geteuid() == 0:
            os.chown(folder, NOBODY, NOBODY)
        before = read(project)
        p = Player(player, project, prefix)
        answers = [p.ask("put the cantModify of this project")]
        if saved_first:
            answers += [p.ask('put "first" into card field 1'), p.ask("save project")]
        os.chmod(folder, 0o555)
        probe = os.path.join(folder, "probe")
        held_back = subprocess.run(prefix + ["sh", "-c", "echo > " + probe], capture_output=True).returncode != 0
        for line in ['put "changed" into card field 1', "save project", "put the cantModify of this project",
                     "go next card", "go previous card", "put line 1 of card field 1"]:
            answers.append(p.ask(line))
        status, err = p.finish()
        os.chmod(folder, 0o755)
        if not held_back:
            return 77
        expected = [["false"]] + ([[], []] if saved_first else []) + [[], [], ["false"], [], [], ["changed"]]
        checks.expect(case, "the player answers and exits 0", status == 0 and answers == expected,
                      "%s %s" % (status, answers))
        if saved_first:
            checks.expect(case, "the saves answer no error", err == "", err)
            status, out, err = run(player, project, ["put line 1 of card field 1"])
            checks.expect(case, "the project holds the last save", out == ["changed"], "%s %s" % (out, err))
        else:
            checks.expect(case, "the save answers error 84 once",
                          err.count("Error Number 84") == 1 and "fatal" not in err, err)
            checks.expect(case, "the file is as it was", read(project) == before)
            checks.expect(case, "nothing is left beside it", sorted(os.listdir(folder)) == ["notes"])
    return 0


def reader_cases(player, builder, source, scratch, checks):
    """A player reading a project another process writes (the file is not its to write): a writer that
    holds readers off longer than the wait's limit makes the read answer error 70 and the player runs on;
    one that lets them in within it makes the read wait and answer."""
    folder = os.path.join(scratch, "reader")
    os.mkdir(folder)
    project = os.path.join(folder, "notes")
    subprocess.run([builder, source, project], check=True)
    writer = os.open(project, os.O_RDWR)
    os.chmod(project, 0o444)
    try:
        lock(writer, fcntl.F_WRLCK, LOCK_WRITER, 1)
        p = Player(player, project)
        answers = [p.ask("put the cantModify of this project")]
        lock(writer, fcntl.F_WRLCK, LOCK_PENDING, 2)  # a commit that does not end
        answers.append(p.ask("put the name of card 2"))
        answers.append(p.ask('find "nowhere"'))  # not "Not found": the other card could not be searched
        answers.append(p.ask("put the result"))
        answers.append(p.ask("put 1 + 1"))
        # Held off for a second, then let in: the read waits and answers.
        release = threading.Timer(1.0, lambda: lock(writer, fcntl.F_UNLCK, LOCK_PENDING, 2))
        start = time.time()
        release.start()
        answers.append(p.ask("put the name of card 2"))
        waited = time.time() - start
        release.join()
        status, err = p.finish()
    finally:
        os.close(writer)
    checks.expect("busy reader", "the reads answer, the busy one nothing",
                  answers == [["true"], [], [], [""], ["2"], ['card "second"']], answers)
    checks.expect("busy reader", "the busy reads answer error 70, not fatally",
                  err.count("Error Number 70") == 2 and "fatal" not in err and status == 0,
                  "%s %s" % (status, err))
    checks.expect("busy reader", "the read let in within the limit waited for the writer", waited >= 0.9,
                  "%.2f s" % waited)


def main():
    player, builder, source = (os.path.abspath(a) for a in sys.argv[1:4])
    scratch = tempfile.mkdtemp()
    os.chmod(scratch, 0o755)
    checks = Checks()
    skipped = []
    try:
        traced = shutil.which("strace") and subprocess.run(["strace", "-f", "-qq", "-o", os.devnull, "true"],
                                                            capture_output=True).returncode == 0
        if traced:
            crash_cases(player, builder, source, scratch, checks)
        else:
            skipped.append("no strace that may trace here, to cut the player's syncs")
        if folder_case(player, builder, source, scratch, checks) == 77:
            skipped.append("no unprivileged user whom the folder's mode holds back")
        reader_cases(player, builder, source, scratch, checks)
    finally:
        for root, dirs, _ in os.walk(scratch):
            for d in dirs:
                os.chmod(os.path.join(root, d), 0o755)
        shutil.rmtree(scratch, ignore_errors=True)
    for fault in checks.faults:
        print(fault)
    for why in skipped:
        print("skipped:", why)
    if checks.faults:
        return 1
    return 77 if skipped and len(skipped) == 2 else 0


if __name__ == "__main__":
    sys.exit(main())
