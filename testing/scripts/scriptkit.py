"""What the tests of testing/scripts that run the built programs share: a project built from files
written for it, a stand-in program that notes how it was started, and the report of a test's problems."""
import os
import stat
import subprocess
import time


def built(builder, scratch, folder, name, files):
    """The project SCRATCH/NAME built by the builder from the folder SCRATCH/FOLDER, made of the files
    (each name with its text)."""
    source = os.path.join(scratch, folder)
    os.mkdir(source)
    for file, text in files.items():
        with open(os.path.join(source, file), "w") as f:
            f.write(text)
    project = os.path.join(scratch, name)
    subprocess.run([builder, source, project], check=True)
    return project


def notingstandin(path, noted):
    """A program at `path` that writes the arguments it is started with, each followed by "|", into
    the file `noted` (whole at once, so that a reader never sees half of it)."""
    with open(path, "w") as f:
        f.write("#!/bin/sh\nprintf '%%s|' \"$@\" > '%s.part'\nmv '%s.part' '%s'\n" % (noted, noted, noted))
    os.chmod(path, stat.S_IRWXU)


def notedargs(noted):
    """What the stand-in noted (see notingstandin), waiting up to five seconds for it; None when it noted
    nothing."""
    for _ in range(500):
        if os.path.exists(noted):
            break
        time.sleep(0.01)
    return open(noted).read() if os.path.exists(noted) else None


def verdict(problems):
    """Prints each problem, one a line; the test's exit code (1 when there is one)."""
    for p in problems:
        print(p)
    return 1 if problems else 0


class Failures(list):
    """The failures a test finds, in the order it finds them."""

    def check(self, ok, what):
        """Notes `what` when `ok` is false."""
        if not ok:
            self.append(what)

    def verdict(self):
        """Prints each failure ("FAIL: ..."), one a line; the test's exit code (1 when there is one)."""
        for f in self:
            print("FAIL:", f)
        return 1 if self else 0
