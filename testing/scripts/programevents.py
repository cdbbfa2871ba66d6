#!/usr/bin/env python3
"""Scripts of one player sending events to another player on the same session bus.

Player B waits with a card whose "appleEvent" handler notes class, id and sender, answers some ids
itself (request appleEvent …, reply, reply error) and passes the others to the default handling. The
terminal of player A types send … to program and request … from program lines, naming B by its bus
name, by its process name and by a URL of this machine, and reads back "it" and the result: the
answers, the error replies, and the result texts of each failure (no such program, an event refused, a
program that does not answer in time, no event being handled). Run under dbus-run-session.

    programevents.py PLAYER PROJECTBUILDER PROJECTFOLDER
"""
import os
import re
import subprocess
import sys
import tempfile
import time

# A program that owns a bus name and exports the players' method but never answers: the timeout.
SILENT = r"""
import sys
from gi.repository import Gio, GLib
XML = ("<node><interface name='org.tolvane.Player'><method name='Event'><arg type='s' direction='in'/>"
       "<arg type='s' direction='in'/><arg type='a{sv}' direction='in'/><arg type='a{sv}' direction='out'/>"
       "</method></interface></node>")
held = []
def call(conn, sender, path, iface, method, params, invocation):
    held.append(invocation)
def acquired(conn, name):
    print("ready", flush=True)
def bus(conn, name):
    conn.register_object("/org/tolvane/Player", Gio.DBusNodeInfo.new_for_xml(XML).interfaces[0], call, None, None)
Gio.bus_own_name(Gio.BusType.SESSION, "org.tolvane.Test.Silent", 0, bus, acquired, None)
GLib.timeout_add_seconds(60, lambda: sys.exit(0))
GLib.MainLoop().run()
"""


def names():
    run = subprocess.run(["gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                          "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.ListNames"],
                         capture_output=True, timeout=20)
    return re.findall(r"'(org\.tolvane\.Player\.p\d+)'", run.stdout.decode())


def waitname(name, proc):
    deadline = time.time() + 30
    while time.time() < deadline and proc.poll() is None:
        if name in names():
            return True
        time.sleep(0.05)
    return False


def main():
    player, builder, folder = (os.path.abspath(a) for a in sys.argv[1:4])
    problems = []
    python = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable
    with tempfile.TemporaryDirectory() as tmp:
        # Each player opens its own copy: a project open in one is busy for another.
        projects = [os.path.join(tmp, "Events" + n) for n in "AB"]
        for project in projects:
            subprocess.run([builder, folder, project], check=True)
        b = subprocess.Popen([player, "--headless", projects[1]], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, cwd=tmp)
        a = subprocess.Popen([player, "--headless", projects[0]], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, cwd=tmp)
        silent = subprocess.Popen([python, "-c", SILENT], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        bname, aname = "org.tolvane.Player.p%d" % b.pid, "org.tolvane.Player.p%d" % a.pid
        try:
            if not waitname(bname, b) or not waitname(aname, a) or silent.stdout.readline() != b"ready\n":
                print("a player or the silent program did not own its name")
                return 1

            def ask(lines):
                """Types the lines into A; the last one puts a value: its line of output."""
                a.stdin.write(("\n".join(lines) + "\n").encode())
                a.stdin.flush()
                return a.stdout.readline().decode("mac_roman").rstrip("\n")

            def expect(what, lines, want):
                got = ask(lines)
                if got != want:
                    problems.append("%s: %r, expected %r" % (what, got, want))

            to = 'to program "%s"' % bname
            src = 'from program "%s"' % bname
            expect("request eval", ['request "1 + 2" %s' % src, "put it"], "3")
            expect("send dosc then request", ['send "put 5 * 7 into total" %s' % to, 'request "total" %s' % src,
                                              "put it"], "35")
            expect("the handler saw class, id and sender", ['request "seen" %s' % src, "put it"],
                   "misc/eval/TolvanePlayer")
            expect("request and reply in the handler", ['send "hello" %s with "miscrqst"' % to, "put the result"],
                   "got:hello,misc,rqst,TolvanePlayer,rqst,,Not found.")
            expect("reply error", ['send "x" %s with "miscfail"' % to, "put the result"], "it failed")
            expect("reply with keyword leaves the direct object", ['send "x" %s with "misckwrd"' % to,
                                                                    "put the result"], "plain")
            got = ask(['request "foo bar" %s' % src, 'put it & "|" & the result'])
            if not re.fullmatch(r"\|Got error number \d+ from AppleEvent -> .+", got):
                problems.append("an error reply: %r" % got)
            expect("without reply", ['send "put 9 into w" %s without reply' % to, 'request "w" %s' % src,
                                     "put it"], "9")
            expect("by process name", ['request "2 * 4" from program "tolvaneplayer"', "put it"], "8")
            expect("by a URL of this machine", ['request "3 * 4" from program "eppc://127.0.0.1/TolvanePlayer"',
                                                "put it"], "12")
            expect("a name no program owns", ['request "1" from program "org.tolvane.Player.p1"',
                                              "put the result"], "No such program is running.")
            expect("a process name no program has", ['send "1" to program "NoSuchProgram"', "put the result"],
                   "No such program is running.")
            expect("a class no one handles", ['send "1" %s with "abcdeval"' % to, "put the result"],
                   "The other program did not handle the event.")
            expect("no answer in time", ["set the appleEventTimeout to 20",
                                         'request "1" from program "org.tolvane.Test.Silent"',
                                         "put the result"],
                   "The other program did not answer in time.")
            expect("no event being handled", ["request appleEvent class", "put the result"],
                   "No event from another program is being handled.")
            expect("reply with no event being handled", ['reply "x"', "put the result"],
                   "No event from another program is being handled.")
            # A script of A sends to itself: the event is taken while A waits for its answer.
            expect("to itself", ['request "5 + 5" from program "%s"' % aname, "put it"], "10")
            # The script errors of malformed lines, read from A's standard error once its input ends.
            cases = [('request "1" %s extra' % src, 19), ('request "1" of program "x"', 46),
                     ('request "1" from "x"', 127),
                     ('send "1" to program "x" with "miscdosc" extra', 19)]
            a.stdin.write("".join(line + "\n" for line, _ in cases).encode())
            a.stdin.close()
            a.wait(timeout=20)
            errors = [l for l in a.stderr.read().decode().splitlines() if "Error Number" in l]
            got = [int(re.search(r"Number (-?\d+):", l).group(1)) for l in errors]
            if got != [n for _, n in cases]:
                problems.append("script errors %r, expected %r: %r" % (got, [n for _, n in cases], errors))
        finally:
            for p in (a, b, silent):
                p.kill()
                p.wait()
    if problems:
        for p in problems:
            print(p)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
