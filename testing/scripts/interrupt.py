#!/usr/bin/env python3
"""The interrupt key on the terminal: Ctrl-C (SIGINT) stops the running script with error 48 and the
player goes on with the next line. The driver types a line that runs a handler's repeat forever, a
wait of 100 seconds and endless loops of JavaScript (the javaScript function and the script
function's do), interrupting each until its error line appears, and checks that the lines after them
still run and that the player ends with status 0 at the end of its input.

    interrupt.py PLAYER PROJECTBUILDER PROJECTFOLDER
"""
import os
import queue
import signal
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scriptkit import verdict  # noqa: E402

ABORTED = "Vedudaz Error Number 48: The script was stopped."


def reader(stream, lines):
    for raw in iter(stream.readline, b""):
        lines.put(raw.decode("utf-8", "replace").rstrip("\n"))
    lines.put(None)


def interrupt(proc, errors, within):
    """Sends SIGINT every 0.3 seconds until the abort's error line comes (an interrupt while no script
    runs is dropped); the line, or None after `within` seconds."""
    end = time.time() + within
    while time.time() < end:
        time.sleep(0.3)  # the line runs first
        proc.send_signal(signal.SIGINT)
        try:
            line = errors.get(timeout=0.3)
        except queue.Empty:
            continue
        return line
    return None


def main():
    player, builder, folder = (os.path.abspath(a) for a in sys.argv[1:4])
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        project = os.path.join(tmp, "control")
        subprocess.run([builder, folder, project], check=True)
        proc = subprocess.Popen([player, "--headless", project], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, cwd=tmp)
        out, err = queue.Queue(), queue.Queue()
        for stream, lines in ((proc.stdout, out), (proc.stderr, err)):
            threading.Thread(target=reader, args=(stream, lines), daemon=True).start()
        try:
            proc.stdin.write(b'put "ready"\n')
            proc.stdin.flush()
            if out.get(timeout=60) != "ready":
                problems.append("the player did not answer its first line")
            # Nothing runs now: the key is dropped and the player stays.
            proc.send_signal(signal.SIGINT)
            time.sleep(0.2)
            loops = (b"spin\n", b"wait 100 seconds\n", b'put javaScript("while(true){}")\n',
                     b'put script(do, "JavaScript", "for(;;){}")\n')
            for line in loops:
                proc.stdin.write(line)
                proc.stdin.flush()
                got = interrupt(proc, err, 30)
                if got != ABORTED:
                    problems.append("%r: expected %r on standard error, got %r" % (line, ABORTED, got))
                    break
            proc.stdin.write(b"put turns > 0\nput \"after\"\nput javaScript(\"6 * 7\")\n")
            proc.stdin.close()
            rest = []
            while True:
                line = out.get(timeout=60)
                if line is None:
                    break
                rest.append(line)
            if rest != ["true", "after", "42"]:
                problems.append("after the interrupts standard output was %r" % rest)
            code = proc.wait(timeout=60)
            if code != 0:
                problems.append("the player exited with %d" % code)
        except (queue.Empty, subprocess.TimeoutExpired, BrokenPipeError) as e:
            problems.append("the player stopped answering (%s)" % type(e).__name__)
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
    return verdict(problems)


if __name__ == "__main__":
    sys.exit(main())
