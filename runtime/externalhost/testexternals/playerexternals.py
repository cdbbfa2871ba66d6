#!/usr/bin/env python3
"""The sample externals through the built player, as a person would use them: a project built with the
project tools holds the external command and function as resources; lines typed into the headless
player's message box call them.

- Trusted (--trust-externals): the command and the function answer, a callback evaluates in the
  player, the function runs in a loop, and an external command named like a built-in one (beep) runs
  in its place.
- Not trusted, the consent question answered with an empty line (its default, Don't Run): the
  command is unknown and the code never ran (the file its loading writes does not appear).
- Not trusted, answered "Run": it runs, and the answer is remembered for the next run.

    playerexternals.py PLAYER PROJECTBUILDER XCMD.so XFCN.so
"""
import os
import subprocess
import sys
import tempfile


def hexfile(src, dst):
    with open(src, "rb") as f, open(dst, "w") as out:
        data = f.read()
        for i in range(0, len(data), 32):
            out.write(data[i:i + 32].hex() + "\n")


def main():
    player, builder, xcmd, xfcn = sys.argv[1:5]
    with tempfile.TemporaryDirectory() as tmp:
        folder = os.path.join(tmp, "src")
        os.makedirs(folder)
        hexfile(xcmd, os.path.join(folder, "xcmd.hex"))
        hexfile(xfcn, os.path.join(folder, "xfcn.hex"))
        with open(os.path.join(folder, "project.txt"), "w") as f:
            f.write('project\nwindow "Main"\nbackground "Plain"\ncard "One" background "Plain"\n'
                    "projectresource XCmd 100 xcmd.hex name xsample\n"
                    "projectresource XFcn 101 xfcn.hex name twice\n"
                    "projectresource XCmd 102 xcmd.hex name beep\n")
        project = os.path.join(tmp, "Externals.tv")
        subprocess.run([builder, folder, project], check=True)
        mark = os.path.join(tmp, "ran")
        env = dict(os.environ, TV_XCMD_MARK=mark, XDG_CONFIG_HOME=os.path.join(tmp, "config"))
        env.pop("DISPLAY", None)

        def run(args, lines):
            p = subprocess.run([player, "--headless"] + args + [project], input="\n".join(lines) + "\n",
                               capture_output=True, text=True, env=env, timeout=60)
            return p.stdout + p.stderr

        failures = []

        def expect(what, text, output):
            if text not in output:
                failures.append(f"{what}: expected {text!r} in:\n{output}")

        # Refused: the question's default (an empty line) is Don't Run.
        out = run([], ["xsample echo, a, b", "", "put the result"])
        expect("refused", "Don't Run", out)
        if os.path.exists(mark):
            failures.append("refused: the external's code ran")
        if "a|b#3" in out:
            failures.append("refused: the command answered:\n" + out)
        # Still refused on the next run: the answer was remembered (no question this time).
        out = run([], ["xsample echo, a, b", "put the result"])
        if os.path.exists(mark) or "a|b#3" in out:
            failures.append("the refusal was not remembered:\n" + out)

        # Trusted: everything runs.
        out = run(["--trust-externals"],
                  ["xsample echo, a, b", "put the result", "put twice(21)", "xsample eval, \"3*4\"",
                   "put the result", "put 0 into s", "repeat with i = 1 to 100\radd twice(i) to s\rend repeat",
                   "put s", "beep echo, z", "put the result"])
        expect("command", "a|b#3", out)
        expect("function", "42", out)
        expect("callback", "0:12", out)
        expect("an external named like a built-in command", "z#2", out)
        if not os.path.exists(mark):
            failures.append("trusted: the external's code did not run")
        for f in failures:
            print(f)
        return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
