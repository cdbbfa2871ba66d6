#!/usr/bin/env python3
"""Tunes heard through the WAV sink: the player plays "c4q d e f g" with the ocarina (an instrument
whose notes are nearly pure tones) and then, queued behind it, "c5 g4" at tempo 240; the spectrum of
each note's stretch of the WAV file must peak at the note's frequency, at the times the note lengths
give (a quarter note is half a second at the default tempo, a quarter of a second at tempo 240), and the
queued tune must start once the first has ended. `the sound` answers "Tune Player" while a tune plays
and "done" after; `play stop instrument` cuts a tune short; an instrument that no tone fits and a
missing note text answer their result message and error.

    playtune.py PLAYER
"""
import cmath
import math
import os
import struct
import subprocess
import sys
import tempfile

MIX_RATE = 44100
OCARINA = 80

LINES = [
    ("the sound", "done"),
    ('play instrument %d "c4q d e f g"' % OCARINA, None),
    ('play instrument %d tempo 240 "c5" "g4"' % OCARINA, None),
    ("the sound", "Tune Player"),
    ("wait 240 ticks", None),
    ("the sound", "done"),
    ('play instrument %d "c4h"' % OCARINA, None),
    ("wait 6 ticks", None),
    ("play stop instrument", None),
    ("the sound", "done"),
    ('play instrument 20000 "c"', None),
    ("the result", "No instrument of that number can play the tune."),
    ("the sound", "done"),
    ("play instrument %d" % OCARINA, None),
]
STDERR = "Vedudaz Error Number 2: "

# The notes of the first tune (half a second each) and of the second (a quarter of a second each).
FIRST = [261.63, 293.66, 329.63, 349.23, 392.00]
SECOND = [523.25, 392.00]
FIRST_LENGTH = 5 * 0.5 + 100 / 600  # the notes and the closing rest of 100 units


def fft(x):
    n = len(x)
    if n == 1:
        return x
    even, odd = fft(x[0::2]), fft(x[1::2])
    t = [cmath.exp(-2j * math.pi * k / n) * odd[k] for k in range(n // 2)]
    return [even[k] + t[k] for k in range(n // 2)] + [even[k] - t[k] for k in range(n // 2)]


def peak(frames, start, seconds):
    """The frequency at which the spectrum of that stretch peaks (between 100 Hz and 2 kHz)."""
    size = 16384  # zero-padded: bins of 2.7 Hz
    a = int(start * MIX_RATE)
    seg = frames[a:a + int(seconds * MIX_RATE)]
    window = [s * (0.5 - 0.5 * math.cos(2 * math.pi * i / len(seg))) for i, s in enumerate(seg)]
    spectrum = fft([complex(v) for v in window + [0.0] * (size - len(window))])
    low, high = int(100 * size / MIX_RATE), int(2000 * size / MIX_RATE)
    best = max(range(low, high), key=lambda k: abs(spectrum[k]))
    return best * MIX_RATE / size


def main():
    player = sys.argv[1]
    with tempfile.TemporaryDirectory() as scratch:
        sink = os.path.join(scratch, "mix.wav")
        env = dict(os.environ, TOLVANE_AUDIO_SINK="wav:" + sink)
        stdin = "".join(line + "\n" for line, _ in LINES)
        run = subprocess.run([player, "--headless"], input=stdin.encode(), capture_output=True, timeout=60,
                             cwd=scratch, env=env)
        out = run.stdout.decode("utf-8", "replace").splitlines()
        expected = [answer for _, answer in LINES if answer is not None]
        err = run.stderr.decode("utf-8", "replace")
        if run.returncode != 0 or out != expected or not err.startswith(STDERR):
            print("the player answered", out, "expected", expected, "stderr", err, "exit", run.returncode)
            return 1
        with open(sink, "rb") as f:
            data = f.read()
    frames = list(struct.unpack("<%dh" % ((len(data) - 44) // 2), data[44:44 + (len(data) - 44) // 2 * 2]))
    failures = 0
    # Each note's stretch, away from its edges, in its first and its second half.
    for k, hz in enumerate(FIRST):
        for part in (0.03, 0.26):
            heard = peak(frames, k * 0.5 + part, 0.2)
            if abs(heard - hz) > hz * 0.02:
                print("note", k + 1, "of the first tune peaks at", round(heard, 1), "Hz, not", hz)
                failures += 1
    # The queued tune begins with the first sound after the first tune's end.
    begin = next((i for i in range(int(FIRST_LENGTH * MIX_RATE), len(frames)) if abs(frames[i]) > 300), None)
    if begin is None or not 0 <= begin / MIX_RATE - FIRST_LENGTH < 0.3:
        print("the queued tune starts at", begin and begin / MIX_RATE, "seconds, not right after", FIRST_LENGTH)
        return 1
    for k, hz in enumerate(SECOND):
        heard = peak(frames, begin / MIX_RATE + k * 0.25 + 0.03, 0.18)
        if abs(heard - hz) > hz * 0.02:
            print("note", k + 1, "of the queued tune peaks at", round(heard, 1), "Hz, not", hz)
            failures += 1
    # The half note stopped after about a tenth of a second: what follows the queued tune is short.
    third = next((i for i in range(begin + int(0.7 * MIX_RATE), len(frames)) if abs(frames[i]) > 300), None)
    if third is None or len(frames) - third > 0.5 * MIX_RATE:
        print("the stopped tune lasts", third and (len(frames) - third) / MIX_RATE, "seconds")
        failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
