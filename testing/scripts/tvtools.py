#!/usr/bin/env python3
"""tvget and tvdo as tasks of a running player, and tvrl waiting for its standard input to end.

The headless player runs shell() lines whose commands call tvget and tvdo, which find the player
through TVPSN and send it 'eval' and 'dosc' over the session bus while the task runs; the answers come
back as the tasks' output, and what tvdo did shows in the player's variables. TVPSN that is missing or
malformed, no arguments and an expression in error give no output. tvdo sends without waiting: to a
player that is stopped it ends at once, and the player does the script once it goes on. tvrl exits with 255 when no path is
given and reads nothing; given one, it starts the program only once its standard input ends. Run under
dbus-run-session.

    tvtools.py PLAYER PROJECTBUILDER PROJECTFOLDER
"""
import os
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scriptkit import notedargs, notingstandin, verdict  # noqa: E402

CASES = [
    # (lines typed, the output line of the last)
    (['put shell("tvget 1 + 2")'], "3"),
    ([r'''get shell("tvget the number of words of '`a b c`'")'''], None),
    (["put it"], "3"),
    (['get shell("tvdo put 5 into x")', "put x"], "5"),
    # A blank-holding argument is quoted again by tvdo, not by tvget (which sends its words as they are).
    ([r'''get shell("tvdo put 'hello world' into y")''', "put y"], "hello world"),
    ([r'''put shell("tvget '`a b`' '&' '`c`'")'''], "a bc"),
    # An argument with a tab but no blank is not quoted: the tab separates the words of the put.
    ([r'''get shell("tvdo put 6 $'\t' into z")''', "put z"], "6"),
    # Nothing is sent, or the answer has no value: no output.
    (['put "[" & shell("tvget") & "]"'], "[]"),
    (['put "[" & shell("TVPSN=zz tvget 1 + 2") & "]"'], "[]"),
    (['put "[" & shell("TVPSN= tvget 1 + 2") & "]"'], "[]"),
    (['put "[" & shell("TVPSN=0:1 tvget 1 + 2") & "]"'], "[]"),
    (['put "[" & shell("tvget foo bar baz") & "]"'], "[]"),
    # Status 0 and nothing on the standard error, whatever happens.
    (['put shell("tvget 1 + 2 2>&1; echo -n :$?; TVPSN=zz tvget 1 2>&1; echo -n :$?")'], "3:0:0"),
    (["set the allowUnixCallbacks to false", 'put "[" & shell("tvget 1 + 2") & "]"'], "[]"),
    (["set the allowUnixCallbacks to true", 'put shell("tvget 2 + 2")'], "4"),
]


def tvrl_problems(folder):
    problems = []
    tvrl = os.path.join(folder, "tvrl")
    run = subprocess.run([tvrl], stdin=subprocess.PIPE, capture_output=True, timeout=10)
    if run.returncode != 255:
        problems.append("tvrl with no path: status %d" % run.returncode)
    with tempfile.TemporaryDirectory() as tmp:
        noted = os.path.join(tmp, "args.txt")
        standin = os.path.join(tmp, "standin")
        notingstandin(standin, noted)
        proc = subprocess.Popen([tvrl, standin, "-a", "b c"], stdin=subprocess.PIPE)
        time.sleep(0.3)
        if proc.poll() is not None or os.path.exists(noted):
            problems.append("tvrl did not wait for its standard input")
        proc.stdin.close()
        if proc.wait(timeout=10) != 0:
            problems.append("tvrl's status after the open: %d" % proc.returncode)
        got = notedargs(noted)
        if got != "-a|b c|":
            problems.append("tvrl started the program with %r" % got)
    return problems


def answered(proc, line, want, got, seconds=20):
    """The answer to `line`, asked again until it is `want` or the time is over."""
    end = time.time() + seconds
    while got != want and time.time() < end:
        time.sleep(0.1)
        proc.stdin.write((line + "\n").encode())
        proc.stdin.flush()
        got = proc.stdout.readline().decode("mac_roman").rstrip("\n")
    return got


def stopped_problems(proc, tvdo):
    """tvdo to a stopped player ends at once; the player does the script when it goes on."""
    problems = []
    env = dict(os.environ, TVPSN="0:%X" % proc.pid)
    os.kill(proc.pid, signal.SIGSTOP)
    try:
        start = time.time()
        subprocess.run([tvdo, "put", "7", "into", "w"], env=env, timeout=15)
        if time.time() - start > 3:
            problems.append("tvdo to a stopped player took %.1f s" % (time.time() - start))
    except subprocess.TimeoutExpired:
        problems.append("tvdo waited for a stopped player")
    finally:
        os.kill(proc.pid, signal.SIGCONT)
    proc.stdin.write(b"put w\n")
    proc.stdin.flush()
    got = answered(proc, "put w", "7", proc.stdout.readline().decode("mac_roman").rstrip("\n"))
    if got != "7":
        problems.append("the player did not do tvdo's script once it went on: %r" % got)
    return problems


def main():
    player, builder, folder = (os.path.abspath(a) for a in sys.argv[1:4])
    problems = tvrl_problems(os.path.dirname(player))
    with tempfile.TemporaryDirectory() as tmp:
        project = os.path.join(tmp, "Events")
        subprocess.run([builder, folder, project], check=True)
        proc = subprocess.Popen([player, "--headless", project], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, cwd=tmp)
        try:
            # A task run by another program's event calls back while that event is being handled: the
            # inner event is answered, then the outer one with its own reply.
            name = "org.tolvane.Player.p%d" % proc.pid
            for _ in range(300):
                call = subprocess.run(["gdbus", "call", "--session", "--dest", name, "--object-path",
                                       "/org/tolvane/Player", "--method", "org.tolvane.Player.Event", "misc",
                                       "eval", "{'----': <'shell(\"tvget 1 + 2\") & 4'>}"],
                                      capture_output=True, timeout=30)
                if b"ServiceUnknown" not in call.stderr:
                    break
                time.sleep(0.05)
            if call.stdout.decode().strip() != "({'----': <'34'>},)":
                problems.append("an eval whose task calls back: %r %r" % (call.stdout, call.stderr))
            for lines, want in CASES:
                start = time.time()
                proc.stdin.write(("\n".join(lines) + "\n").encode())
                proc.stdin.flush()
                if want is None:
                    continue
                got = proc.stdout.readline().decode("mac_roman").rstrip("\n")
                # tvdo does not wait for the script to be done: it may come after the line that looks.
                if any("tvdo" in line for line in lines):
                    got = answered(proc, lines[-1], want, got)
                if got != want:
                    problems.append("%s: %r, expected %r" % (lines, got, want))
                # The event is answered while the task runs, not when the shell's timeout ends it.
                if time.time() - start > 10:
                    problems.append("%s took %.1f s" % (lines, time.time() - start))
            problems += stopped_problems(proc, os.path.join(os.path.dirname(player), "tvdo"))
        finally:
            proc.kill()
            proc.wait()
    return verdict(problems)


if __name__ == "__main__":
    sys.exit(main())
