#!/usr/bin/env python3
"""Learned and ignored words through the player, read back by another client of Enchant.

The player learns one word and ignores another in its spell document. Enchant's own command-line
checker (enchant-2 -l, which lists the misspelled words of its input) then no longer lists the learned
word, since it went into Enchant's personal word list, but still lists the ignored one, which lasted
only for the player's session; a second run of the player reports the ignored word again and still
knows the learned one. Skipped (77) without enchant-2.

    spellinglists.py PLAYER
"""
import os
import shutil
import subprocess
import sys
import tempfile


def player(binary, home, lines):
    env = dict(os.environ, HOME=home, LANG="en_US.UTF-8", LANGUAGE="", LC_ALL="", LC_MESSAGES="")
    env.pop("XDG_CONFIG_HOME", None)
    env.pop("ENCHANT_CONFIG_DIR", None)
    run = subprocess.run([binary, "--headless"], input="".join(l + "\n" for l in lines).encode(),
                         capture_output=True, timeout=60, cwd=home, env=env)
    if run.returncode != 0 or run.stderr:
        sys.exit(f"the player failed ({run.returncode}): {run.stderr.decode()}")
    return run.stdout.decode().splitlines()


def misspelled(home, text):
    env = dict(os.environ, HOME=home)
    env.pop("XDG_CONFIG_HOME", None)
    env.pop("ENCHANT_CONFIG_DIR", None)
    run = subprocess.run(["enchant-2", "-l", "-d", "en_US"], input=text.encode(), capture_output=True,
                         timeout=60, env=env, check=True)
    return run.stdout.decode().split()


def main():
    if not shutil.which("enchant-2"):
        print("enchant-2 is not installed")
        return 77
    binary = sys.argv[1]
    home = tempfile.TemporaryDirectory()
    words = "quuxzorbian flimflamzo"
    ok = True

    def expect(what, got, want):
        nonlocal ok
        if got != want:
            ok = False
            print(f"{what}: expected {want!r}, got {got!r}")

    expect("before", misspelled(home.name, words), ["quuxzorbian", "flimflamzo"])
    out = player(binary, home.name, [
        'put "[" & spellCheck(spelling, "quuxzorbian", 1, "en_US") & "]"',
        'spellCheck(learn, "quuxzorbian")',
        'spellCheck(ignore, "flimflamzo")',
        'put "[" & spellCheck(spelling, "' + words + '", 1, "en_US") & "]"',
    ])
    expect("first run", [l for l in out if l.startswith("[")], ["[1,11]", "[]"])
    expect("Enchant's checker", misspelled(home.name, words), ["flimflamzo"])
    out = player(binary, home.name, [
        'put "[" & spellCheck(spelling, "' + words + '", 1, "en_US") & "]"',
        'put "[" & spellCheck(hasLearned, "quuxzorbian") & "]"',
        'put "[" & spellCheck(ignoredWords) & "]"',
    ])
    expect("second run", out, ["[13,22]", "[true]", "[]"])
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
