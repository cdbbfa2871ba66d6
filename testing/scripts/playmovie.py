#!/usr/bin/env python3
"""Movies through the headless player: play movie without a controller runs to the movie's end inside
the command (its segment, its repeat count, backwards); missing, damaged and unknown files answer their
result message; with a controller the command returns at once with the movie's number in `it`, the
movie function reads and sets its properties (a table of them), starts and stops it, copies its frame
to a picture file and to the clipboard, and the card's
script hears "movieCallBack" when the callback time passes; remove, remove movies and the closing of
the window free every movie; a spot's outline shapes a movie, and a reference to anything else answers
its error. The movies are made by the test sources (tvmakemovie): 6 frames of green
at 30 a second, 32 by 24 pixels. A movie with a sound track, made by ffmpeg, is played with the WAV
sink set, and its tone must be in the mix.

    playmovie.py PLAYER PROJECTBUILDER MAKEMOVIE
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scriptkit import built  # noqa: E402

CARD_SCRIPT = """on movieCallBack ref, t
  global heard
  put "callback" && (ref > 0) && t into heard
end movieCallBack
function heardcallback
  global heard
  return heard
end heardcallback
"""

ERROR_2 = "Vedudaz Error Number 2: "
NOT_FOUND = "The file cannot be opened."
NO_VR = "QuickTime VR movies cannot be played on this machine."

# (line, what it prints, or None); the stderr lines the run must print come after, in order.
LINES = [
    # Without a controller: the command returns once the movie has played (0.2 s of it).
    ('put the ticks into t0', None),
    ('play movie "green.mov"', None),
    ('put the ticks - t0 >= 10 and the result is empty', "true"),
    ('put the ticks into t0', None),
    ('play movie "green.mov" repeat 3 times', None),
    ('put the ticks - t0 >= 30', "true"),
    ('put the ticks into t0', None),
    ('play movie "green.mov" repeat 0', None),
    ('put the ticks - t0 < 10', "true"),
    ('play movie "green.mov" speed -1 at 40,40', None),
    ('put the result is empty', "true"),
    ('play movie "green.mov" from "2" to "4" very fast', None),
    ('play movie "green.mov" show poster', None),
    ('play movie "green.mov" show "3"', None),
    ('play movie file "green.mov" show "x"', None),
    ('play movie "nothing.mov"', None),
    ('put the result', NOT_FOUND),
    ('play movie "damaged.mov"', None),
    ('put the result', NOT_FOUND),
    ('play movie "notes.txt"', None),
    ('put the result', NOT_FOUND),
    ('play movie "green.mov" until nothing', None),
    ('play movie "green.mov" with controller and stop', None),
    ('put the number of movies', "0"),
    # With a controller: it stays in the table.
    ('play movie "green.mov" with controller', None),
    ('put it into m', None),
    ('put (m > 0) & the number of movies', "true1"),
    ('put movie(m, get, duration)', "00:00:00:06"),
    ('put movie(m, get, rect)', "0,0,32,24"),
    ('put movie(m, get, playRate)', "0.00"),
    ('put movie(m, get, isDone) && movie(m, get, isQTVRMovie)', "false false"),
    ('put movie(m, get, showController)', "true"),
    ('get movie(m, set, rect, "10,20,42,44")', None),
    ('put movie(m, get, topLeft) & "/" & movie(m, get, botRight) & "/" & movie(m, get, width)', "10,20/42,44/32"),
    ('get movie(m, set, loc, "100,100")', None),
    ('put movie(m, get, rect)', "84,88,116,112"),
    ('get movie(m, set, width, 0)', None),
    ('put movie(m, get, rect)', "84,88,116,112"),
    ('get movie(m, set, looping, true)', None),
    ('put movie(m, get, looping) && movie(m, get, loopIsPalindrome)', "true false"),
    ('get movie(m, set, loopIsPalindrome, true)', None),
    ('put movie(m, get, loopIsPalindrome)', "true"),
    ('get movie(m, set, looping, false)', None),
    ('put movie(m, get, volume)', "256"),
    ('get movie(m, set, volume, 4096)', None),
    ('put movie(m, get, volume)', "0"),
    ('get movie(m, set, volume, 100)', None),
    ('put movie(m, get, volume)', "100"),
    ('get movie(m, set, rotation, 450)', None),
    ('put movie(m, get, rotation)', "90"),
    ('get movie(m, set, rotation, -450)', None),
    ('put movie(m, get, rotation)', "-90"),
    ('get movie(m, set, showStepButtons, false)', None),
    ('put movie(m, get, showStepButtons) && movie(m, get, showSpeakerButton)', "false true"),
    ('get movie(m, set, currentTime, "3")', None),
    ('put movie(m, get, currentTime)', "00:00:00:03"),
    ('get movie(m, set, currentTime, "1:00")', None),
    ('put movie(m, get, currentTime)', "00:00:00:06"),
    ('get movie(m, set, editSelection, "1", "4")', None),
    ('put movie(m, get, editSelection)', "00:00:00:01,00:00:00:04"),
    ('get movie(m, set, duration, "1")', None),
    ('get movie(m, get, clip)', None),
    ('get movie(m, set, frobnicate, 1)', None),
    ('put movie(m, get, panAngle)', NO_VR),
    ('put movie(m, set, panAngle, 10)', NO_VR),
    ('put movie(m, nudge, upLeft)', NO_VR),
    ('get movie(m, nudge, sideways)', None),
    ('get movie(m, get, duration, 3)', None),
    ('get movie(m, jump)', None),
    ('put movie(99999, get, duration)', "Invalid movie reference"),
    ('put movie(99999, set, rect, "1,2,3,4")', "Invalid movie reference"),
    # Started, it plays to its end and stops there.
    ('get movie(m, set, currentTime, 0)', None),
    ('get movie(m, start)', None),
    ('put movie(m, get, playRate)', "1.00"),
    ('wait 30 ticks', None),
    ('put movie(m, get, isDone) && movie(m, get, currentTime)', "true 00:00:00:06"),
    # The callback: once the time passes 3 frames, the card's script hears it.
    ('get movie(m, set, currentTime, 0)', None),
    ('get movie(m, set, callbackTime, "3")', None),
    ('get movie(m, set, allowCallbacks, true)', None),
    ('get movie(m, set, allowCallbacks, true)', None),
    ('put movie(m, get, allowCallbacks) && movie(m, get, callbackTime)', "true 00:00:00:03"),
    ('get movie(m, start)', None),
    ('wait 30 ticks', None),
    ('put word 1 to 2 of heardcallback()', "callback true"),
    ('get movie(m, stop)', None),
    ('put movie(m, get, playRate)', "0.00"),
    # The current frame copied to a picture file and to the clipboard.
    ('get movie(m, copy, "~/frame.pict")', None),
    ('get movie(m, copy)', None),
    # Closing: remove, then remove movies for several at once.
    ('get movie(m, remove)', None),
    ('put the number of movies && movie(m, get, duration)', "0 Invalid movie reference"),
    ('play movie "green.mov" with invisible controller and start', None),
    ('put movie(it, get, showController)', "false"),
    ('play movie "green.mov" with controller and loop', None),
    ('put it into looped', None),
    ('get movie(looped, idle)', None),
    ('put movie(looped, get, looping)', "true"),
    ('play movie "green.mov" with controller and palindrome', None),
    ('put the number of movies', "3"),
    ('remove movies', None),
    ('put the number of movies', "0"),
    ('play movie "green.mov" with controller', None),
    ('show controllers', None),
    ('hide controllers', None),
    ('put movie(it, get, showController)', "false"),
    ('show movie controllers', None),
    ('put movie(it, get, showController)', "true"),
    ('hide movie controllers', None),
    ('put movie(it, get, showController)', "false"),
    # Shaped by a spot's outline: the spot must be one.
    ('remove movies', None),
    ('play movie "green.mov" show poster within "100,100,164,148" using card graphic "Oval"', None),
    ('put the result is empty', "true"),
    ('play movie "green.mov" with controller within "100,100,164,148" using card graphic "Oval" centered at 9,9', None),
    ('put the number of movies', "1"),
    ('play movie "green.mov" using this card', None),
    ('play movie "green.mov" using card graphic "Oval" and frob', None),
    ('play movie "green.mov" using card graphic "Nope"', None),
]
ERRORS = [
    "Vedudaz Error Number 140: ",  # show "x"
    ERROR_2,  # play ... until nothing
    ERROR_2,  # with controller and stop
    "Vedudaz Error Number 66: ",  # width 0
    "Vedudaz Error Number 65: ",  # duration is read-only
    ERROR_2,  # clip cannot be read
    ERROR_2,  # no such property
    ERROR_2,  # no such direction
    "Vedudaz Error Number 88: ",  # an operand too many
    ERROR_2,  # no such verb
    "Vedudaz Error Number 11: ",  # a card is no spot
    "Vedudaz Error Number 160: ",  # "and" without "scale"
    "Vedudaz Error Number 11: ",  # no such graphic
]


def movie_sound(player, project, scratch):
    """A movie with a sound track, made by ffmpeg (a second of green with a second of a 440 Hz tone),
    played with the WAV sink set: its sound must be in the mix, about a second of the tone. 0 when it
    is, or when there is no ffmpeg to make the movie."""
    movie = os.path.join(scratch, "tone.mov")
    made = subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                           "color=c=green:s=32x24:r=30:d=1", "-f", "lavfi", "-i",
                           "sine=frequency=440:sample_rate=44100:duration=1", "-c:v", "qtrle", "-c:a",
                           "pcm_s16le", "-shortest", movie], capture_output=True) if shutil.which("ffmpeg") else None
    if not made or made.returncode != 0:
        print("no ffmpeg to make a movie with sound: its part is skipped")
        return 0
    sink = os.path.join(scratch, "moviesound.wav")
    run = subprocess.run([player, "--headless", project], input=b'play movie "tone.mov"\nput the result\n',
                         capture_output=True, timeout=60, cwd=scratch,
                         env=dict(os.environ, TOLVANE_AUDIO_SINK="wav:" + sink))
    if run.returncode != 0 or run.stdout.decode().strip() or not os.path.exists(sink):
        print("the movie with sound:", run.stdout, run.stderr, run.returncode)
        return 1
    with open(sink, "rb") as f:
        data = f.read()[44:]
    frames = struct.unpack("<%dh" % (len(data) // 2), data[: len(data) // 2 * 2])
    loud = [i for i, v in enumerate(frames) if abs(v) > 1000]
    if not loud:
        print("the movie's sound never reached the mix")
        return 1
    heard = frames[loud[0]:loud[-1] + 1]
    rises = sum(1 for a, b in zip(heard, heard[1:]) if a < 0 <= b)
    seconds = len(heard) / 44100
    if not 0.9 <= seconds <= 1.1 or abs(rises / seconds - 440) > 10:
        print("the movie's sound in the mix: %.2f s at %.0f Hz" % (seconds, rises / seconds))
        return 1
    return 0


def main():
    player, builder, makemovie = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as scratch:
        project = built(builder, scratch, "src", "Movies", {
            "project.txt": "window Movies\nbackground Back\ncard One background Back script card.txt\n"
                           "graphic oval Oval rect 10,10,30,50\n",
            "card.txt": CARD_SCRIPT})
        # The movies lie beside the project, where a bare name finds them.
        subprocess.run([makemovie, os.path.join(scratch, "green.mov"), "6", "00C000", "32", "24"], check=True)
        with open(os.path.join(scratch, "green.mov"), "rb") as f:
            whole = f.read()
        with open(os.path.join(scratch, "damaged.mov"), "wb") as f:
            f.write(whole[: len(whole) // 2])
        with open(os.path.join(scratch, "notes.txt"), "w") as f:
            f.write("no movie here\n")
        stdin = "".join(line + "\n" for line, _ in LINES)
        home = os.path.join(scratch, "home")
        os.mkdir(home)
        env = dict(os.environ, HOME=home)
        run = subprocess.run([player, "--headless", project], input=stdin.encode(), capture_output=True,
                             timeout=120, cwd=scratch, env=env)
        out = run.stdout.decode("utf-8", "replace").splitlines()
        err = run.stderr.decode("utf-8", "replace").splitlines()
        expected = [answer for _, answer in LINES if answer is not None]
        errors_ok = len(err) == len(ERRORS) and all(e.startswith(w) for e, w in zip(err, ERRORS))
        frame = os.path.join(home, "frame.pict")
        picture = os.path.exists(frame) and os.path.getsize(frame) > 512
        if not picture:
            print("the copied frame is no picture file at", frame)
        if run.returncode == 0 and out == expected and errors_ok and picture:
            return movie_sound(player, project, scratch)
        for i, (got, want) in enumerate(zip(out, expected)):
            if got != want:
                print("line", i, "answered", repr(got), "expected", repr(want))
                break
        print("the player answered", out, "expected", expected)
        print("stderr", err, "expected", ERRORS, "exit", run.returncode)
        return 1


if __name__ == "__main__":
    sys.exit(main())
