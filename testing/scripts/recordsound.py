#!/usr/bin/env python3
"""The record command with the test source: TOLVANE_AUDIO_SOURCE=wav:FILE is the sound input. A
first run has no source to open, as on a machine without an input device, and answers its message at
once. A second records tone A at CD quality into the sound "Voice" of the project and plays it into
the WAV sink, where it must be tone A resampled to the mix rate; on the way the record command's other
forms answer their messages and errors, and the sound is opened and closed. A third records tone B under the same name with "better"
quality, and a fourth run, with no source, plays "Voice" from the saved project: it must be tone B at
the lower rate and 8 bits, so the second recording replaced the first.

    recordsound.py PLAYER PROJECTBUILDER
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
SOURCE_RATE, SOURCE_FRAMES = 22050, 6615  # 0.3 seconds
TONE_A = [round(9000 * math.cos(2 * math.pi * 440 * i / SOURCE_RATE)) for i in range(SOURCE_FRAMES)]
TONE_B = [round(9000 * math.cos(2 * math.pi * 660 * i / SOURCE_RATE)) for i in range(SOURCE_FRAMES)]

NO_DEVICE = [
    ('record sound "Voice"', None),
    ("the result", "There is no sound input device to record from."),
]
FIRST = [
    ('record sound file "Voice"', None),
    ("the result", "A sound is recorded into the project, not into a file."),
    ('record sound "Voice" with best quality at 10,10', None),
    ('record sound "Voice" with great', None),
    ("record pics", None),
    ("the result", "No picture sequence is open."),
    ("record frobnicate", None),
    ('record sound "Voice" at 10,10 with cd quality', None),
    ("the result", ""),
    ('play "Voice"', None),
    ("wait 40 ticks", None),
    ("the sound", "done"),
    # The open and close commands keep a sound loaded, once, by its name in any case.
    ('open sound "Voice"', None),
    ('open sound "voice"', None),
    ("the result", ""),
    ('open sound "Voice" now', None),
    ('close sound "VOICE"', None),
    ('close sound "Voice"', None),
    ('open sound "Nothing"', None),
    ("the result", "No such resource."),
]
FIRST_ERRORS = ["Vedudaz Error Number 19", "Vedudaz Error Number 145", "Vedudaz Error Number 2",
                "Vedudaz Error Number 19"]
SECOND = [
    ('record sound "Voice" with better', None),
    ("the result", ""),
]
REPLAY = [
    ('play "Voice"', None),
    ("wait 40 ticks", None),
    ("the sound", "done"),
]


def wav_file(samples, rate):
    data = b"".join(struct.pack("<h", s) for s in samples)
    fmt = struct.pack("<IHHIIHH", 16, 1, 1, rate, rate * 2, 2, 16)
    return b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt " + fmt + b"data" + struct.pack("<I", len(data)) + data


def resampled(source, rate, to):
    step, out, pos = rate / to, [], 0.0
    while pos < len(source):
        i = int(pos)
        a, b = source[i], source[min(i + 1, len(source) - 1)]
        out.append(a + (b - a) * (pos - i))
        pos += step
    return out


def run_player(player, project, scratch, sink, source, lines, errors=()):
    env = dict(os.environ, TOLVANE_AUDIO_SINK="wav:" + sink)
    env.pop("TOLVANE_AUDIO_SOURCE", None)
    if source is not None:
        env["TOLVANE_AUDIO_SOURCE"] = "wav:" + source
    stdin = "".join(line + "\n" for line, _ in lines)
    run = subprocess.run([player, "--headless", project], input=stdin.encode(), capture_output=True,
                         timeout=60, cwd=scratch, env=env)
    out = run.stdout.decode("utf-8", "replace").splitlines()
    err = [line.split(":")[0] for line in run.stderr.decode("utf-8", "replace").splitlines()]
    expected = [answer for _, answer in lines if answer is not None]
    if run.returncode == 0 and out == expected and err == list(errors):
        return True
    print("the player answered", out, "expected", expected, "stderr", run.stderr.decode(), "exit",
          run.returncode)
    return False


def heard(sink):
    """The frames of the sink from the first sound on."""
    with open(sink, "rb") as f:
        data = f.read()
    frames = list(struct.unpack("<%dh" % ((len(data) - 44) // 2), data[44:44 + (len(data) - 44) // 2 * 2]))
    first = next((i for i, f in enumerate(frames) if f != 0), len(frames))
    return frames[first:]


def compare(name, frames, want, tolerance):
    if len(frames) < len(want) - 2:
        print(name, "lasts", len(frames), "frames, not", len(want))
        return 1
    worst = max(abs(a - b) for a, b in zip(frames, want))
    if worst > tolerance:
        print(name, "differs from its source by", worst)
        return 1
    return 0


def main():
    player, builder = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as scratch:
        project = built(builder, scratch, "voices", "Voices",
                        {"project.txt": "window Voices\nbackground Back\ncard One background Back\n"})
        for name, tone in (("a.wav", TONE_A), ("b.wav", TONE_B)):
            with open(os.path.join(scratch, name), "wb") as f:
                f.write(wav_file(tone, SOURCE_RATE))
        sinks = [os.path.join(scratch, "sink%d.wav" % i) for i in range(4)]
        if not run_player(player, project, scratch, sinks[0], os.path.join(scratch, "missing.wav"), NO_DEVICE):
            return 1
        if not run_player(player, project, scratch, sinks[1], os.path.join(scratch, "a.wav"), FIRST, FIRST_ERRORS):
            return 1
        if not run_player(player, project, scratch, sinks[2], os.path.join(scratch, "b.wav"), SECOND):
            return 1
        if not run_player(player, project, scratch, sinks[3], None, REPLAY):
            return 1
        failures = compare("tone A at CD quality", heard(sinks[1]), resampled(TONE_A, SOURCE_RATE, MIX_RATE), 3)
        # Tone B recorded at 11025 frames a second in 8 bits, then played back at the mix rate.
        stored = [((round(s) >> 8) + 128 - 128) * 256 for s in resampled(TONE_B, SOURCE_RATE, 11025)]
        failures += compare("tone B at better quality", heard(sinks[3]), resampled(stored, 11025, MIX_RATE), 300)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
