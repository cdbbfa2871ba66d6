#!/usr/bin/env python3
"""Events from other programs over the session bus, sent with gdbus, a client this project did not write.

The headless player owns org.tolvane.Player.p<pid> while its terminal waits for lines. An 'eval' event
answers the value of an expression; a 'dosc' runs a line (a put into a variable that a later 'eval'
and a typed line read back); the card's "appleEvent" handler hears class, id and sender and passes the
message to the default handling, or answers "hold" itself. Backquotes are quotes in class 'misc' only.
A script error comes back as an error reply ('errn', 'errs'); a class no one handles, wrong types, bad
codes and a text over the size limit are refused with their error numbers, a dosc line over a
script line's limit answers that limit's error, and an empty text evaluates to an empty text; 'aevt'/'quit' ends the player.
Run under dbus-run-session (the test's registration does), so that the bus is the test's own. With
"display" the player runs with its windows on an X server of its own (Xvfb), where the main loop's wait takes the events.

    appleevents.py PLAYER PROJECTBUILDER PROJECTFOLDER [display]
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

try:
    from gi.repository import Gio, GLib
except ImportError:
    # The system's Python has GIO's binding of the packages (python3-gi); another Python first on the
    # path may not: run this script again under the system's.
    if sys.executable != "/usr/bin/python3" and os.path.exists("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    raise

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "display"))
from displaykit import xserver  # noqa: E402

PATH = "/org/tolvane/Player"
METHOD = "org.tolvane.Player.Event"


def gdbus(dest, *args, timeout=20):
    run = subprocess.run(["gdbus", "call", "--session", "--dest", dest, "--object-path", PATH, "--method", METHOD]
                         + list(args), capture_output=True, timeout=timeout)
    return run.returncode, run.stdout.decode().strip(), run.stderr.decode().strip()


def owned(name):
    run = subprocess.run(["gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                          "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.NameHasOwner", name],
                         capture_output=True, timeout=20)
    return run.stdout.decode().strip() == "(true,)"


def player_name():
    """The bus name a player owns, or None."""
    run = subprocess.run(["gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                          "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.ListNames"],
                         capture_output=True, timeout=20)
    found = re.findall(r"'(org\.tolvane\.Player\.p\d+)'", run.stdout.decode())
    return found[0] if found else None


def huge_text_call(dest, size, event="eval"):
    """A call whose direct object is a text of `size` bytes, through GIO from Python (a text that big
    does not fit a command line). The D-Bus error's message, or None when the call succeeded; with
    `event` "dosc", the reply's parameters when it succeeded."""
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    params = GLib.Variant("(ssa{sv})", ("misc", event, {"----": GLib.Variant("s", "x" * size)}))
    try:
        reply = bus.call_sync(dest, PATH, "org.tolvane.Player", "Event", params, None, Gio.DBusCallFlags.NONE,
                              60000, None)
        return reply.unpack()[0] if event == "dosc" else None
    except GLib.Error as e:
        return e.message


def main():
    player, builder, folder = (os.path.abspath(a) for a in sys.argv[1:4])
    display = sys.argv[4:5] == ["display"]
    if display and not shutil.which("Xvfb"):
        print("no Xvfb")
        return 77
    env, server = os.environ, None
    if display:
        server, number = xserver()
        if not server:
            print("the X server (Xvfb) did not start")
            return 77
        env = dict(os.environ, DISPLAY=":" + number)
    try:
        return events(player, builder, folder, display, env)
    finally:
        if server:
            server.terminate()
            server.wait()


def events(player, builder, folder, display, env):
    problems = []

    def expect(what, got, want):
        if got != want:
            problems.append("%s: %r, expected %r" % (what, got, want))

    with tempfile.TemporaryDirectory() as tmp:
        project = os.path.join(tmp, "Events")
        subprocess.run([builder, folder, project], check=True)
        command = [player, project] if display else [player, "--headless", project]
        proc = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                cwd=tmp, env=env)
        dest = None
        deadline = time.time() + 30
        while not dest and time.time() < deadline and proc.poll() is None:
            dest = player_name()
            time.sleep(0.05)
        if not dest or not (display or dest == "org.tolvane.Player.p%d" % proc.pid):
            proc.kill()
            print("the player did not own its name: %r" % dest)
            return 1

        expect("eval 1 + 2", gdbus(dest, "misc", "eval", "{'----': <'1 + 2'>}")[1], "({'----': <'3'>},)")
        expect("dosc put", gdbus(dest, "misc", "dosc", "{'----': <'put 5 * 7 into total'>}")[1], "(@a{sv} {},)")
        expect("eval of the put", gdbus(dest, "misc", "eval", "{'----': <'total + 1'>}")[1], "({'----': <'36'>},)")
        expect("the handler heard", gdbus(dest, "misc", "eval", "{'----': <'seen'>}")[1],
               "({'----': <'misc/eval/gdbus'>},)")
        # Two lines, the first an error: the second does not run, and the reply carries the error.
        code, out, _ = gdbus(dest, "misc", "dosc", "{'----': <'put 1 into alpha\rfoo bar\rput 2 into beta'>}")
        if not re.fullmatch(r"\(\{'errn': <int16 \d+>, 'errs': <(['\"]).+\1>\},\)", out):
            problems.append("dosc with an error: %r" % out)
        # An error inside a handler names its line and the object whose script failed.
        code, out, _ = gdbus(dest, "misc", "dosc", "{'----': <'failinscript'>}")
        if not re.fullmatch(r"\(\{'errn': <int16 1>, 'errs': <(['\"]).+\\rline 24 in script of card ID 1000 of window ID 100 of project .+\1>\},\)", out):
            problems.append("an error in a handler must name its line and object: %r" % out)
        expect("the line before the error ran", gdbus(dest, "misc", "eval", "{'----': <'alpha'>}")[1],
               "({'----': <'1'>},)")
        if "errn" not in gdbus(dest, "misc", "eval", "{'----': <'beta'>}")[1]:
            problems.append("the line after the error must not run")
        expect("backquotes in misc", gdbus(dest, "misc", "eval", "{'----': <'`a b` & `c`'>}")[1],
               "({'----': <'a bc'>},)")
        # The bus carries UTF-8: a text the player's encoding holds is one character a letter there, and
        # one it cannot hold comes back as it went.
        expect("a text outside Mac OS Roman", gdbus(dest, "misc", "eval", "{'----': <'\"\u65e5\u672c\"'>}")[1],
               "({'----': <'\u65e5\u672c'>},)")
        expect("an accented letter", gdbus(dest, "misc", "eval", "{'----': <'\"caf\u00e9\" && length(\"caf\u00e9\")'>}")[1],
               "({'----': <'caf\u00e9 4'>},)")
        tvget = os.path.join(os.path.dirname(player), "tvget")
        run = subprocess.run([tvget, '"\u65e5\u672c" & "\u00e9"'], capture_output=True, timeout=20,
                             env=dict(os.environ, TVPSN="0:%X" % int(dest.rsplit(".p", 1)[1])))
        expect("tvget of a text outside Mac OS Roman", run.stdout.decode(), "\u65e5\u672c\u00e9")
        # A 'dosc' takes lines ended by a line feed, a return or both.
        expect("dosc of LF, CRLF and CR lines",
               gdbus(dest, "misc", "dosc", "{'----': <'put 1 into lf1\\nput 2 into lf2\\r\\nput 3 into lf3\\rput 4 into lf4'>}")[1],
               "(@a{sv} {},)")
        expect("every line ran", gdbus(dest, "misc", "eval", "{'----': <'lf1 & lf2 & lf3 & lf4'>}")[1],
               "({'----': <'1234'>},)")
        # Each sender's first call has the same serial number on its own connection; the return ids
        # differ all the same.
        for n in (1, 2):
            gdbus(dest, "misc", "dosc", "{'----': <'request appleEvent return id\\rput it into rid%d'>}" % n)
        expect("return ids of two senders", gdbus(dest, "misc", "eval", "{'----': <'rid1 is not rid2 and rid1 > 0'>}")[1],
               "({'----': <'true'>},)")
        code, out, _ = gdbus(dest, "syso", "eval", "{'----': <'`a`'>}")
        if "errn" not in out:
            problems.append("backquotes in syso must stay: %r" % out)
        # A text the sender names reaches the handler as a value, not as script.
        expect("held by the handler", gdbus(dest, "misc", "hold", "{}")[1], "(@a{sv} {},)")
        expect("without a direct object", gdbus(dest, "misc", "eval", "{}")[1], "(@a{sv} {},)")
        for args, number in [(("abcd", "eval", "{'----': <'1'>}"), "-1708"),
                             (("mis", "eval", "{'----': <'1'>}"), "-1703"),
                             (("misc", "eval", "{'----': <('a', 1)>}"), "-1703"),
                             (("misc", "eval", "{'--': <'1'>}"), "-1703"),
                             (("misc", "eval", "{'----': <objectpath '/a'>}"), "-1703")]:
            code, out, err = gdbus(dest, *args)
            if code == 0 or "org.tolvane.Player.Error: %s" % number not in err:
                problems.append("%s must be refused with %s: %r %r" % (args, number, out, err))
        code, out, err = gdbus(dest, "misc", "eval", "'1'")
        if code == 0:
            problems.append("parameters of the wrong type must be refused: %r" % out)
        # An event over the bus's size limit is refused for its size (-1790), not for want of memory; a
        # line within it but over the limit of a script line answers that limit's error, 14.
        message = huge_text_call(dest, (16 << 20) + 1)
        if message is None or not message.endswith("-1790"):
            problems.append("a text over the limit must be refused with -1790: %r" % message)
        message = huge_text_call(dest, 50 << 20, "dosc")
        if not isinstance(message, str) or not message.endswith("-1790"):
            problems.append("a 50 MB dosc must be refused with -1790: %r" % message)
        reply = huge_text_call(dest, 5 << 20, "dosc")
        if not isinstance(reply, dict) or reply.get("errn") != 14:
            problems.append("a dosc line of 5 MB must answer error 14: %r" % (reply,))
        if huge_text_call(dest, 1000) is not None:
            problems.append("a text of 1000 bytes must be taken")
        expect("eval of an empty text", gdbus(dest, "misc", "eval", "{'----': <''>}")[1], "({'----': <''>},)")
        expect("eval of blanks", gdbus(dest, "misc", "eval", "{'----': <'  '>}")[1], "({'----': <''>},)")
        # The other events of the default handling: a message with "it", a handler called by name as a
        # command and as a function, documents (a missing one answers nothing; a desktop search's
        # words reach "spotlightRequest" as a value, quotes and all), and the activations.
        expect("ANSR/MARI", gdbus(dest, "ANSR", "MARI", "{'----': <'noteit\rhello there'>}")[1], "(@a{sv} {},)")
        expect("the message heard it", gdbus(dest, "misc", "eval", "{'----': <'noted'>}")[1],
               "({'----': <'hello there'>},)")
        expect("psbr docommand", gdbus(dest, "ascr", "psbr", "{'snam': <'DoCommand'>, '----': <['noteit', '`a b`']>}")[1],
               "(@a{sv} {},)")
        expect("the command ran", gdbus(dest, "misc", "eval", "{'----': <'noted'>}")[1], "({'----': <'a b'>},)")
        expect("psbr function", gdbus(dest, "ascr", "psbr", "{'snam': <'sum'>, '----': <[<'1'>, <int32 2>]>}")[1],
               "({'----': <'3'>},)")
        # A file that is not there is a system error: no error reply, and the window stays.
        expect("odoc of a missing file", gdbus(dest, "aevt", "odoc", "{'----': <['%s']>}" % os.path.join(tmp, "missing"))[1],
               "(@a{sv} {},)")
        words = 'x" & quote & "y'
        expect("odoc with search words", gdbus(dest, "aevt", "odoc",
                                               "{'----': <['%s']>, 'stxt': <'%s'>}" % (project, words))[1],
               "(@a{sv} {},)")
        expect("the words as a value", gdbus(dest, "misc", "eval", "{'----': <'searched'>}")[1],
               "({'----': <'%s'>},)" % words)
        for event in (("aevt", "rapp"), ("misc", "actv")):
            code, out, err = gdbus(dest, event[0], event[1], "{}")
            if code != 0:
                problems.append("%s/%s: %r %r" % (event[0], event[1], out, err))
        # The terminal goes on between the events, with what they changed.
        proc.stdin.write(b"put total\n")
        proc.stdin.flush()
        line = proc.stdout.readline().decode().strip()
        expect("a typed line after the events", line, "35")
        expect("the quit answered", gdbus(dest, "aevt", "quit", "{}")[1], "(@a{sv} {},)")
        try:
            rc = proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            proc.kill()
            rc = None
        expect("the player ended by the quit event", rc, 0)
        err = proc.stderr.read().decode()
    if problems:
        for p in problems:
            print(p)
        print("stderr:", err)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
