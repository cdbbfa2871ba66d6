#!/usr/bin/env python3
"""The backdrop on a real display: under Xvfb, the player on a project is told through its standard
input to set the backDrop to a fill of colour 5 (yellow); a window named "Backdrop" then covers the
screen (1024 by 768) behind the card window, in that colour; set the backDrop to none takes it away.

    backdrop.py PLAYER PROJECT TITLE

Exits 77 (skipped) with a message when Xvfb, xdotool or xwd is missing.
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from displaykit import WINDOW_SECONDS, playertest, waitfor, xwdheader  # noqa: E402


def search(name, env, want=True, seconds=30):
    """The windows of that name once there are some (or, without `want`, once there are none, as an
    empty list), looking until the deadline by the clock; None when that never comes."""
    def look():
        found = subprocess.run(["xdotool", "search", "--name", "^%s$" % name], env=env, capture_output=True,
                               text=True).stdout.split()
        return (found,) if bool(found) == want else None
    seen = waitfor(look, seconds)
    return seen[0] if seen else None


YELLOW = b"\x33\xff\xff"  # colour 5, 255,255,51, as blue, green, red in the root image's bytes


def painted(env):
    """The root image once its bottom-right corner (away from the card window) shows the backdrop's
    yellow: a backdrop window is listed before it is painted."""
    shot = subprocess.run(["xwd", "-root", "-silent"], env=env, capture_output=True).stdout
    return shot if len(shot) >= 4 and shot[-4:-1] == YELLOW else None


def main():
    player, project, title = playertest(("xdotool", "xwd"))
    env = dict(os.environ)
    scratch = tempfile.TemporaryDirectory()
    copy = os.path.join(scratch.name, os.path.basename(project))
    shutil.copyfile(project, copy)
    # The player's own messages are kept, to be shown when its window does not come.
    log = open(os.path.join(scratch.name, "player.log"), "w+")
    proc = subprocess.Popen([player, copy], env=env, stdin=subprocess.PIPE, stdout=log, stderr=log,
                            cwd=scratch.name)
    problems = []
    try:
        if not search(title, env, seconds=WINDOW_SECONDS):
            problems.append("the card window did not open")
        proc.stdin.write(b"set the backDrop to fillFore 5 and fillBack 5\n")
        proc.stdin.flush()
        found = search("Backdrop", env)
        if not found:
            problems.append("no backdrop window")
        else:
            geometry = subprocess.run(["xdotool", "getwindowgeometry", found[0]], env=env, capture_output=True,
                                      text=True).stdout
            if "1024x768" not in geometry:
                problems.append("the backdrop does not cover the screen: %r" % geometry)
            # The root image's last pixel (the bottom-right corner, away from the card window) is the yellow
            # of colour 5 once the backdrop is painted.
            shot = waitfor(lambda: painted(env), 30)
            if not shot:
                problems.append("the screen's corner is not the backdrop's yellow")
            else:
                # The card window (at 100,60) stays in front of it: a point inside it is not yellow.
                size, _, _, _, bpl, ncolors, _ = xwdheader(shot)
                at = size + ncolors * 12 + 150 * bpl + 250 * 4
                if shot[at:at + 3] == YELLOW:
                    problems.append("the backdrop covers the card window")
        proc.stdin.write(b"set the backDrop to none\n")
        proc.stdin.flush()
        if search("Backdrop", env, want=False) is None:
            problems.append("the backdrop stayed after none")
    finally:
        exited = proc.poll()
        proc.kill()
        proc.wait()
    for p in problems:
        print(p)
    if problems:
        print("the player %s" % ("was still running" if exited is None else "had ended with %d" % exited))
        log.seek(0)
        print(log.read()[-2000:])
    log.close()
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
