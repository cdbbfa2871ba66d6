#!/usr/bin/env python3
"""Sound playback heard through the WAV sink: the player plays a 'snd ' resource of its project and a
WAV file with TOLVANE_AUDIO_SINK=wav:FILE, and what the file holds must be each source resampled to the
mix rate (within the interpolation's rounding), one after the other. `the sound` names each while it
plays and answers "done" after; `play stop` cuts a sound short; a damaged resource, a damaged file, a
missing sound and a missing file each answer their result message. A second run plays the queue's
edges: a stop with nothing playing, a background sound that `the sound` does not name (and a second
one that is ignored), a long name cut to 31 characters, a full queue of 20, the stop form's
"resources", and the sound volume at 0. A third run has no sink to open, as on a machine without a
sound device. A fourth queues sound files while a handler runs a loop of its own and while a wait holds
the script: each file follows the one before it within the poll's few ticks, not once the script ends.
A fifth reads the play time of a sound file of two seconds while it plays, and after.

    playsound.py PLAYER PROJECTBUILDER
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
BEEP_RATE, BEEP_FRAMES = 22050, 8820  # 0.4 seconds of 8-bit samples
TONE_RATE, TONE_FRAMES = 11025, 3308  # 0.3 seconds of 16-bit samples

# The beep's samples are 8-bit offset binary, the tone's 16-bit; both start away from 0, so that the
# first frame of each span marks where it begins in the mix.
BEEP = [128 + round(100 * math.cos(2 * math.pi * 440 * i / BEEP_RATE)) for i in range(BEEP_FRAMES)]
TONE = [round(12000 * math.cos(2 * math.pi * 660 * i / TONE_RATE)) for i in range(TONE_FRAMES)]

LINES = [
    ("the sound", "done"),
    ('play "Beep"', None),
    ("the sound", "Beep"),
    ("wait 60 ticks", None),
    ("the sound", "done"),
    ('play file "tone.wav"', None),
    ("the sound", "tone.wav"),
    ("wait 60 ticks", None),
    ("the sound", "done"),
    ('play "broken"', None),
    ("the result", "The sound cannot be played."),
    ('play file "bad.wav"', None),
    ("the result", "The file cannot be opened."),
    ('play "nothing"', None),
    ("the result", "No such sound, or no sound device to play it."),
    ('play file "nothing.wav"', None),
    ("the result", "The sound file was not found."),
    ('play "beep"', None),
    ("wait 6 ticks", None),
    ("play stop", None),
    ("the sound", "done"),
    ("play stop", None),
]


LONG_NAME = "A sound whose name runs to forty letters"
# Lines of the second run: every sound here lasts two seconds, so that what is queued stays queued.
QUEUE_LINES = [
    ("play stop", None),
    ("the sound", "done"),
    ('play forever "Long"', None),
    ('play forever "' + LONG_NAME + '"', None),
    ("the sound", "done"),
    ('play "' + LONG_NAME + '"', None),
    ("the sound", LONG_NAME[:31]),
] + [('play "Long"', None)] * 19 + [
    ('play "Long"', None),
    ("the result", "Too many sounds are queued."),
    ("play stop resources", None),
    ("the sound", "done"),
    ("set the soundVolume to 0", None),
    ('play "Long"', None),
    ("the result", "The sound volume is off."),
    ("the sound", "done"),
]

# Lines of the fourth run: two tones queued while a handler runs a loop of its own, and two more while a
# wait holds the script: each queue moves on while the script still runs, so the sound is done after it.
BUSY_SCRIPT = """on busy n
  put the ticks + n into t
  repeat until the ticks > t
  end repeat
end busy
"""
BUSY_LINES = [
    ('play file "tone.wav"', None),
    ('play file "tone.wav"', None),
    ("busy 90", None),
    ("the sound", "done"),
    ('play file "tone.wav"', None),
    ('play file "tone.wav"', None),
    ("wait 90 ticks", None),
    ("the sound", "done"),
]
# The longest silence between two queued tones: the poll's few ticks and a block of the mix, with room.
QUEUE_GAP_FRAMES = MIX_RATE // 4

# Lines of the fifth run: the play time of a sound file of two seconds while it plays, for both names
# of the function, in 30ths of a second from its movie time text; empty before and after.
PLAY_TIME_FRAMES = "(item 1 of t * 3600 + item 2 of t * 60 + item 3 of t) * 30 + item 4 of t"
PLAY_TIME_LINES = [
    ('put "[" & the filePlayTime & "]"', "[]"),
    ('play file "long.wav"', None),
    ("wait 30 ticks", None),
    ("set the itemDelimiter to colon", None),
    ("put the filePlayTime into t", None),
    ("put " + PLAY_TIME_FRAMES + " into f", None),
    ("put the number of items of t && (f >= 12 and f <= 30)", "4 true"),
    ("wait 30 ticks", None),
    ("put qtFilePlayTime() into t", None),
    ("put (" + PLAY_TIME_FRAMES + ") - f >= 12", "true"),
    ("wait 90 ticks", None),
    ('put "[" & the filePlayTime & "|" & the sound & "]"', "[|done]"),
]

NO_DEVICE_LINES = [
    ('play "Beep"', None),
    ("the result", "No such sound, or no sound device to play it."),
    ("the sound", "done"),
]

def snd_resource(samples, rate):
    """A format 2 'snd ' resource: one buffer command, a standard header and its 8-bit samples."""
    header = struct.pack(">IIIIIBB", 0, len(samples), rate << 16, 0, 0, 0, 60)
    return struct.pack(">hhhHhI", 2, 0, 1, 0x8051, 0, 20) + header + bytes(samples)


def wav_file(samples, rate):
    data = b"".join(struct.pack("<h", s) for s in samples)
    fmt = struct.pack("<IHHIIHH", 16, 1, 1, rate, rate * 2, 2, 16)
    return b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt " + fmt + b"data" + struct.pack("<I", len(data)) + data


def resampled(source, rate):
    """The source at the mix rate, as the mixer interpolates it."""
    step, out, pos = rate / MIX_RATE, [], 0.0
    while pos < len(source):
        i = int(pos)
        a, b = source[i], source[min(i + 1, len(source) - 1)]
        out.append(int(a + (b - a) * (pos - i)))
        pos += step
    return out


def bounds(frames):
    """Where the runs of sound in the mix begin and end, split at 50 or more frames of silence."""
    found, start, quiet = [], None, 0
    for i, f in enumerate(frames + [0] * 50):
        if f != 0:
            if start is None:
                start = i
            quiet = 0
        elif start is not None:
            quiet += 1
            if quiet == 50:
                found.append((start, i - 49))
                start = None
    return found


def spans(frames):
    """The runs of sound in the mix."""
    return [frames[start:end] for start, end in bounds(frames)]


def run_player(player, project, scratch, sink, lines):
    """Types the lines into the player; true when it answers the expected ones and exits 0."""
    env = dict(os.environ, TOLVANE_AUDIO_SINK="wav:" + sink)
    stdin = "".join(line + "\n" for line, _ in lines)
    run = subprocess.run([player, "--headless", project], input=stdin.encode(), capture_output=True,
                         timeout=60, cwd=scratch, env=env)
    out = run.stdout.decode("utf-8", "replace").splitlines()
    expected = [answer for _, answer in lines if answer is not None]
    if run.returncode == 0 and out == expected and not run.stderr:
        return True
    print("the player answered", out, "expected", expected, "stderr", run.stderr.decode(), "exit",
          run.returncode)
    return False


def main():
    player, builder = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as scratch:
        # A second project whose card runs a busy loop, for the fourth run.
        busyproject = built(builder, scratch, "busy", "Busy", {
            "project.txt": "window Busy\nbackground Back\ncard One background Back script card.txt\n",
            "card.txt": BUSY_SCRIPT})
        project = built(builder, scratch, "sounds", "Sounds", {
            "project.txt": 'window Sounds\nbackground Back\ncard One background Back\n'
                           'projectresource "snd " 128 beep.hex name Beep\n'
                           'projectresource "snd " 129 broken.hex name broken\n'
                           'projectresource "snd " 130 long.hex name Long\n'
                           'projectresource "snd " 131 long.hex name "%s"\n' % LONG_NAME,
            "long.hex": snd_resource([128 + 60 * (i % 2) for i in range(22050)], 11025).hex(),
            "beep.hex": snd_resource(BEEP, BEEP_RATE).hex(),
            "broken.hex": snd_resource(BEEP, BEEP_RATE)[:30].hex()})  # its samples cut off
        with open(os.path.join(scratch, "tone.wav"), "wb") as f:
            f.write(wav_file(TONE, TONE_RATE))
        with open(os.path.join(scratch, "bad.wav"), "wb") as f:
            f.write(wav_file(TONE, TONE_RATE)[:40])
        sink = os.path.join(scratch, "mix.wav")
        if not run_player(player, project, scratch, os.path.join(scratch, "queue.wav"), QUEUE_LINES):
            return 1
        if not run_player(player, project, scratch, sink, LINES):
            return 1
        # A sink that cannot be opened (a WAV sink without a file) stands for a machine without a
        # sound device: the play command answers its message at once and nothing is queued.
        if not run_player(player, project, scratch, "", NO_DEVICE_LINES):
            return 1
        with open(os.path.join(scratch, "long.wav"), "wb") as f:
            f.write(wav_file([8000 * (i % 2) for i in range(2 * TONE_RATE)], TONE_RATE))
        if not run_player(player, project, scratch, os.path.join(scratch, "time.wav"), PLAY_TIME_LINES):
            return 1
        busysink = os.path.join(scratch, "busy.wav")
        if not run_player(player, busyproject, scratch, busysink, BUSY_LINES):
            return 1
        with open(busysink, "rb") as f:
            busy = f.read()
        with open(sink, "rb") as f:
            data = f.read()
    # The four tones, each queued one following the one before it within the poll's few ticks.
    busyframes = list(struct.unpack("<%dh" % ((len(busy) - 44) // 2), busy[44:44 + (len(busy) - 44) // 2 * 2]))
    starts = bounds(busyframes)
    if len(starts) != 4:
        print("expected four tones while the script ran; heard", len(starts))
        return 1
    for first, second in ((0, 1), (2, 3)):
        gap = starts[second][0] - starts[first][1]
        if gap > QUEUE_GAP_FRAMES:
            print("the queued tone", second + 1, "began", gap, "frames after the one before it ended")
            return 1
    rate, bits = struct.unpack("<I", data[24:28])[0], struct.unpack("<H", data[34:36])[0]
    if data[:4] != b"RIFF" or rate != MIX_RATE or bits != 16:
        print("the sink's file is not mono 16-bit at the mix rate")
        return 1
    frames = list(struct.unpack("<%dh" % ((len(data) - 44) // 2), data[44:44 + (len(data) - 44) // 2 * 2]))
    heard = spans(frames)
    if len(heard) != 3:
        print("expected three spans of sound (the beep, the tone, the beep cut short); heard", len(heard))
        return 1
    failures = 0
    for name, span, source, rate in (("beep", heard[0], [(s - 128) * 256 for s in BEEP], BEEP_RATE),
                                     ("tone", heard[1], TONE, TONE_RATE)):
        want = resampled(source, rate)
        if abs(len(span) - len(want)) > 2:
            print(name, "lasts", len(span), "frames, not", len(want))
            failures += 1
            continue
        worst = max(abs(a - b) for a, b in zip(span, want))
        if worst > 2:
            print(name, "differs from its source by", worst)
            failures += 1
    # The beep stopped after about a tenth of a second: well short of its whole length.
    if not 0 < len(heard[2]) < len(resampled(BEEP, BEEP_RATE)) // 2:
        print("the stopped beep lasts", len(heard[2]), "frames")
        failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
