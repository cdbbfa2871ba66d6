"""What the display tests share: skipping, reading the player's output lines, and finding a window by
its title on the X display."""
import subprocess
import sys
import time

SKIP = 77  # CTest's skip code for these tests


def skip(why):
    print("skipped: " + why)
    sys.exit(SKIP)


def reader(stream, lines):
    """Puts each line of the stream on the queue, then None at its end."""
    for raw in iter(stream.readline, b""):
        lines.put(raw.decode("utf-8", "replace").rstrip("\n"))
    lines.put(None)


def findwindow(title, env, tries=300, last=False):
    """The id of the window of that title (the newest with `last`), waiting a tenth of a second a try
    (the first run may build the font cache); None when none appears."""
    for _ in range(tries):
        found = subprocess.run(["xdotool", "search", "--name", "^%s$" % title], env=env, capture_output=True,
                               text=True).stdout.split()
        if found:
            return found[-1] if last else found[0]
        time.sleep(0.1)
    return None
