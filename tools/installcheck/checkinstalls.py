#!/usr/bin/env python3
"""Checks that hooks and seams are installed in runtime/player alone.

  python3 tools/installcheck/checkinstalls.py [ROOT]

An install is a write to the global record's hook or seam records (`mainglobals.hooks…` or
`mainglobals.seams…` on the left of an assignment) or a call of a setter named set…hook, set…hooks or
set…seam. The check reads the sources of runtime/, platform/, Loomwork/ and editor/ under ROOT,
skipping runtime/player (which wires the subsystems), the editor's start-up table
(editor/pellamy/startupMP.cpp, which wires the editor's libraries and the runtime's it links), the
authoring program's (authoring/startupAU.cpp, the player's wiring with its editing windows) and test code (files ending in _test.cpp, _testkit.h,
_testkit.cpp or _fuzz.cpp). It prints one line per install found elsewhere and exits 1 when there is
any; otherwise it prints a count of the files read and exits 0.
"""

import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from checks import tree, verdict  # noqa: E402
SOURCES = (".h", ".hpp", ".c", ".cc", ".cpp")
TEST_SUFFIXES = ("_test.cpp", "_testkit.h", "_testkit.cpp", "_fuzz.cpp")
CHECKED = ("runtime", "platform", "Loomwork", "editor", "authoring")
WIRING = "runtime/player"
EDITOR_WIRING = "editor/pellamy/startupMP.cpp"
AUTHORING_WIRING = "authoring/startupAU.cpp"

# A write to a field of the hook or seam records: `mainglobals.hooks.eval = …`, `….seams.field = …`.
RECORD_WRITE = re.compile(r"\bmainglobals\s*\.\s*(hooks|seams)\b[\w.\[\]\s]*?(?<![=!<>])=(?!=)")
# A call of a setter: `setlexhook(f)`, `setevalhooks(&h)`, `setlistseam(p)`.
SETTER_CALL = re.compile(r"\bset\w*(hooks?|seam)\s*\(")
# A declaration or definition of such a setter (a return type before the name) is not a call.
SETTER_DECL = re.compile(r"^\s*(?:[\w:]+[\s*&]+)+set\w*(hooks?|seam)\s*\(")
COMMENT = re.compile(r"//.*$")


def checked_files(root):
    for top in CHECKED:
        base = os.path.join(root, top)
        for folder, dirs, files in os.walk(base):
            rel = os.path.relpath(folder, root).replace(os.sep, "/")
            if rel == WIRING or rel.startswith(WIRING + "/"):
                dirs[:] = []
                continue
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCES) and not name.endswith(TEST_SUFFIXES) and rel + "/" + name not in (EDITOR_WIRING, AUTHORING_WIRING):
                    yield rel + "/" + name


def check(root):
    problems, count = [], 0
    for path in checked_files(root):
        count += 1
        wiring = EDITOR_WIRING if path.startswith("editor/") else WIRING
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for lineno, line in enumerate(f, 1):
                code = COMMENT.sub("", line)
                if RECORD_WRITE.search(code):
                    problems.append(f"{path}:{lineno}: writes a hook or seam record outside {wiring}")
                elif SETTER_CALL.search(code) and not SETTER_DECL.search(code):
                    problems.append(f"{path}:{lineno}: calls an install setter outside {wiring}")
    return problems, count


def main():
    root = tree(HERE)
    problems, count = check(root)
    return verdict(problems, f"{len(problems)} install(s) outside {WIRING}",
                   f"{count} files install nothing outside {WIRING}")


if __name__ == "__main__":
    sys.exit(main())
