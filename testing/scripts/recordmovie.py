#!/usr/bin/env python3
"""Recording a movie of the card through the headless player: open movie, 30 record movie commands and
close movie write a file that ffprobe reads as the animation codec ('rle ') at the recorded rectangle's
size with 30 frames, and that the player plays back. The commands' refusals: an empty rectangle, a word
other than dialog after with, a second open, play movie while recording, close movie with a word after
it, record and close with nothing open; a recording with no frames holds no movie; a script error
finishes an open recording.

    recordmovie.py PLAYER PROJECTBUILDER
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scriptkit import built  # noqa: E402

CARD_SCRIPT = """on recordframes n
  repeat n times
    record movie
  end repeat
end recordframes
on failwhilerecording
  open movie file "%s"
  record movie
  put 1 + into x
end failwhilerecording
"""

NOT_RECORDING = "No movie is being recorded."


def lines(scratch):
    card = os.path.join(scratch, "card.mov")
    empty = os.path.join(scratch, "empty.mov")
    return [
        ('record movie', None),
        ('put the result', NOT_RECORDING),
        ('close movie', None),
        ('put the result', NOT_RECORDING),
        ('open movie file "%s" at "0,0,0,0"' % card, None),
        ('open movie file "%s" with frobnicate' % card, None),
        ('open movie file "%s" at "10,10,74,58"' % card, None),
        ('put the result is empty', "true"),
        ('open movie file "%s"' % card, None),
        ('put the result', "Too many files are open."),
        ('play movie file "%s"' % card, None),
        ('put the result', "A movie cannot be played while one is being recorded."),
        ('recordframes 30', None),
        # A word after close movie is an error, and the error's close of what scripts opened finishes
        # the recording all the same.
        ('close movie now', None),
        ('close movie', None),
        ('put the result', NOT_RECORDING),
        ('play movie file "%s"' % card, None),
        ('put the result is empty', "true"),
        ('open movie "%s"' % empty, None),
        ('close movie file', None),
        ('put the result is empty', "true"),
        ('play movie file "%s"' % empty, None),
        ('put the result', "The file cannot be opened."),
        # A script error finishes the recording: nothing is open after it.
        ('failwhilerecording', None),
        ('record movie', None),
        ('put the result', NOT_RECORDING),
    ]


ERRORS = [
    "Vedudaz Error Number 66: ",
    "Vedudaz Error Number 137: ",
    "Vedudaz Error Number 19: ",
    "Vedudaz Error Number ",  # the script error of failwhilerecording
]


def probe(path):
    run = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-count_frames", "-show_entries",
                          "stream=codec_name,codec_tag_string,width,height,nb_read_frames", "-of", "csv=p=0",
                          path], capture_output=True, text=True)
    return run.stdout.strip()


def main():
    player, builder = sys.argv[1:3]
    with tempfile.TemporaryDirectory() as scratch:
        project = built(builder, scratch, "src", "Record", {
            "project.txt": "window Record\nbackground Back\ncard One background Back script card.txt\n",
            "card.txt": CARD_SCRIPT % os.path.join(scratch, "failed.mov")})
        script = lines(scratch)
        stdin = "".join(line + "\n" for line, _ in script)
        run = subprocess.run([player, "--headless", project], input=stdin.encode(), capture_output=True,
                             timeout=120, cwd=scratch)
        out = run.stdout.decode("utf-8", "replace").splitlines()
        err = run.stderr.decode("utf-8", "replace").splitlines()
        expected = [answer for _, answer in script if answer is not None]
        ok = run.returncode == 0 and out == expected
        ok = ok and len(err) == len(ERRORS) and all(e.startswith(w) for e, w in zip(err, ERRORS))
        if not ok:
            print("the player answered", out, "expected", expected)
            print("stderr", err, "expected", ERRORS, "exit", run.returncode)
            return 1
        found = probe(os.path.join(scratch, "card.mov"))
        if found != "qtrle,rle ,64,48,30":
            print("ffprobe read the recording as", repr(found))
            return 1
        # The window's interior, one frame: finished by the error's close of what scripts opened.
        cut = probe(os.path.join(scratch, "failed.mov"))
        if not (cut.startswith("qtrle,rle ,") and cut.endswith(",1")):
            print("the recording cut short by the error was read as", repr(cut))
            return 1
        return 0


if __name__ == "__main__":
    sys.exit(main())
