#!/usr/bin/env python3
"""Speech heard through the WAV sink, and phrases heard from a WAV source.

The player speaks with TOLVANE_AUDIO_SINK=wav:FILE: "hello world" lands in the file as speech (loud
enough, long enough); at 300 words a minute it lasts well under half as long as at 100; a high pitch
has a higher fundamental than a low one; two says queue one after the other; `the speechBusy` counts
what is queued while it speaks and 0 after; say stop and say stop all drop what the statement
says; an unknown voice answers its result message and queues nothing; say into puts phonemes; the
statement's errors. Then each of five phrases, spoken so into a file of its own, is joined into one
recording with pauses between, which the player hears with TOLVANE_AUDIO_SOURCE=wav:FILE: with the five
phrases as its recognitionPhrases it sends "speechHeard" for at least four of them, in order; the
recognition properties, states and errors answer as they should.

    speech.py PLAYER PROJECTBUILDER
"""
import math
import os
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scriptkit import built  # noqa: E402

MIX_RATE = 44100
NO_VOICE = "No installed voice has that name or gender."
RECOGNITION_OFF = "Speech recognition is off: set allowRecognition to true first."
PHRASES = ["close all windows", "open the door", "go to the next card", "play a sound", "show me the time"]
WAIT = "wait until the speechBusy is 0"

CARD_SCRIPT = """on speechHeard phrase
  global heard
  if heard is empty then put phrase into heard
  else put "," & phrase after heard
end speechHeard
"""


def run(player, project, scratch, lines, env):
    """Types the lines into the player: (stdout lines, stderr lines, exit status)."""
    stdin = "".join(line + "\n" for line in lines)
    done = subprocess.run([player, "--headless", project], input=stdin.encode(), capture_output=True,
                          timeout=120, cwd=scratch, env=dict(os.environ, **env))
    return (done.stdout.decode("utf-8", "replace").splitlines(),
            done.stderr.decode("utf-8", "replace").splitlines(), done.returncode)


def frames_of(path):
    with open(path, "rb") as f:
        data = f.read()
    n = (len(data) - 44) // 2
    return list(struct.unpack("<%dh" % n, data[44:44 + 2 * n]))


def spoken(frames):
    """The frames from the first to the last one louder than a whisper."""
    loud = [i for i, f in enumerate(frames) if abs(f) > 300]
    return frames[loud[0]:loud[-1] + 1] if loud else []


def rms(frames):
    return math.sqrt(sum(f * f for f in frames) / len(frames)) if frames else 0


def spans(frames, gap=2000):
    """The runs of speech, split where 2000 frames or more stay below a whisper."""
    found, start, quiet = 0, None, 0
    for i, f in enumerate(frames):
        if abs(f) > 300:
            if start is None:
                start, found = i, found + 1
            quiet = 0
        elif start is not None:
            quiet += 1
            if quiet >= gap:
                start = None
    return found


def fundamental(frames):
    """The median fundamental frequency of the loud 40 ms windows, by autocorrelation at a quarter rate."""
    low = frames[::4]
    rate, size = MIX_RATE / 4, 441
    found = []
    for at in range(0, len(low) - size - 300, size):
        w = low[at:at + size + 300]
        if rms(w[:size]) < 2000:
            continue
        best, lag_best = 0, 0
        for lag in range(int(rate / 400), int(rate / 60)):
            c = sum(w[i] * w[i + lag] for i in range(size))
            if c > best:
                best, lag_best = c, lag
        if lag_best:
            found.append(rate / lag_best)
    found.sort()
    return found[len(found) // 2] if found else 0


def speak(player, project, scratch, name, lines):
    """Runs the lines with the WAV sink; the spoken frames, or None after reporting a failure."""
    sink = os.path.join(scratch, name + ".wav")
    out, err, status = run(player, project, scratch, lines + [WAIT], {"TOLVANE_AUDIO_SINK": "wav:" + sink})
    if status != 0 or err or not os.path.exists(sink):
        print(name, ": the player answered", out, err, status)
        return None
    return frames_of(sink)


def wav(frames, path):
    data = b"".join(struct.pack("<h", f) for f in frames)
    fmt = struct.pack("<IHHIIHH", 16, 1, 1, MIX_RATE, MIX_RATE * 2, 2, 16)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt " + fmt + b"data" +
                struct.pack("<I", len(data)) + data)


def check(failures, ok, what):
    if not ok:
        print("FAILED:", what)
        failures.append(what)


def main():
    player, builder = sys.argv[1], sys.argv[2]
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        project = built(builder, scratch, "speech", "Speech", {
            "project.txt": "window Speech\nbackground Back\ncard One background Back script card.txt\n",
            "card.txt": CARD_SCRIPT})

        # The rate sets the length; the speech is loud and long enough to be speech.
        text = '"hello world, this is a test"'
        slow = speak(player, project, scratch, "slow", ["say %s at 100 words per minute" % text])
        fast = speak(player, project, scratch, "fast", ["say %s at 300 wpm" % text])
        if slow is None or fast is None:
            return 1
        slow, fast = spoken(slow), spoken(fast)
        check(failures, rms(slow) > 1000 and rms(fast) > 1000, "speech is loud enough: %d %d" % (rms(slow), rms(fast)))
        check(failures, len(fast) > MIX_RATE // 2 and 2 * len(fast) < len(slow),
              "300 wpm (%d frames) is well under half of 100 wpm (%d)" % (len(fast), len(slow)))
        # The pitch sets the fundamental.
        low = speak(player, project, scratch, "low", ['say "hello world" with "Adam" voice pitch 10'])
        high = speak(player, project, scratch, "high", ['say "hello world" with "Adam" pitch 90'])
        if low is None or high is None:
            return 1
        f_low, f_high = fundamental(spoken(low)), fundamental(spoken(high))
        check(failures, f_low > 0 and f_high > 1.3 * f_low, "pitch 90 (%.0f Hz) above pitch 10 (%.0f Hz)" % (f_high, f_low))

        # Two says queue one after the other: the count while they wait and speak, 0 after, two spans.
        sink = os.path.join(scratch, "queue.wav")
        lines = ["the speechBusy", 'say "one"', 'say "two" with female voice', "the speechBusy", WAIT,
                 "the speechBusy",
                 'say "nobody speaks" with "No Such Voice" voice', "the result", "the speechBusy",
                 'say "a text long enough to be stopped while it is spoken"', 'say "two"', 'say "three"',
                 "wait 10 ticks", "say stop", "the speechBusy", "say stop all", "the speechBusy",
                 "say stop all", "the speechBusy",
                 'say "hello world" into ph', "ph is not empty and ph is not \"hello world\"",
                 "the speechBusy",
                 'say "x" at 200 words minute', 'say "x" at 200 words per hour', 'say "x" using words',
                 "say stop now", 'say "x" loudly']
        out, err, status = run(player, project, scratch, lines, {"TOLVANE_AUDIO_SINK": "wav:" + sink})
        want = ["0", "2", "0", NO_VOICE, "0", "2", "0", "0", "true", "0"]
        check(failures, out == want and status == 0, "the queue's answers %s, not %s" % (out, want))
        want_err = ["Vedudaz Error Number %d: " % n for n in (155, 156, 157, 19, 2)]
        check(failures, len(err) == len(want_err) and all(e.startswith(w) for e, w in zip(err, want_err)),
              "the errors: %s" % err)
        check(failures, os.path.exists(sink) and spans(frames_of(sink)) >= 3,
              "the queued texts are spoken one after the other")

        # Each phrase spoken into a file of its own, joined with a second of silence between.
        recording = []
        for i, phrase in enumerate(PHRASES):
            frames = speak(player, project, scratch, "phrase%d" % i, ['say "%s" with "English (America)" voice' % phrase])
            if frames is None:
                return 1
            recording += [0] * MIX_RATE + frames
        source = os.path.join(scratch, "phrases.wav")
        wav(recording + [0] * MIX_RATE, source)

        phrases = " & return & ".join('"%s"' % p for p in [PHRASES[0], ""] + PHRASES[1:])
        lines = ["the recognitionState", "start listening", "the result", "the allowRecognition",
                 "set the allowRecognition to true", "the recognitionState", "the recognitionPhrases",
                 "set the recognitionPhrases to " + phrases, "the recognitionPhrases is \"%s\"" % "\" & return & \"".join(PHRASES),
                 "start listening", "start listening", "wait 4 seconds", "heard",
                 "stop listening", "the recognitionState", "start listening now",
                 "set the allowRecognition to false", "the recognitionState", "the recognitionPhrases"]
        out, err, status = run(player, project, scratch, lines, {"TOLVANE_AUDIO_SOURCE": "wav:" + source})
        want = ["off", RECOGNITION_OFF, "false", "on", "close all windows", "true", None, "on", "off", ""]
        heard = out[6].split(",") if len(out) == len(want) else []
        same = len(out) == len(want) and all(w is None or o == w for o, w in zip(out, want))
        check(failures, same and status == 0, "the recognition answers %s, not %s" % (out, want))
        check(failures, err == ["Vedudaz Error Number 19: Expected the end of the line, not \"now\"."] or
              (len(err) == 1 and err[0].startswith("Vedudaz Error Number 19: ")), "the errors: %s" % err)
        right = sum(1 for h in heard if h in PHRASES) if len(heard) <= 5 else 0
        check(failures, right >= 4 and heard == [p for p in PHRASES if p in heard],
              "at least four of the five phrases heard, in order: %s" % heard)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
