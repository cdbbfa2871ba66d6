#!/usr/bin/env python3
"""Checks that every #include "..." of a library's sources names a header of a library it uses.

  python3 tools/includecheck/checkdeps.py ROOT LIBRARIES [--graph]
    ROOT       the tree to check
    LIBRARIES  libraries.txt of a configured build: a line per library ("lib") or test program ("test"):
               its name, its folder (spaces as %20) and the libraries it declares in CMake; and a line
               ("headers") per library that includes headers of others without linking them
    --graph    prints each library with the libraries it declares instead, one line a library
    --doc FILE also checks that the graph between the file's markers "<!-- library graph -->" and
               "<!-- end of library graph -->" (in a fenced block) is the graph of LIBRARIES

A library's folder holds its sources (the files directly in it). A source of it may include the headers
of its own folder and of every library it uses: those it declares and, since CMake passes them on,
theirs. Test code (files ending in _test.cpp, _testkit.h, _testkit.cpp or _fuzz.cpp) may also include
the headers of what its folder's test programs declare, and of theirs. A header of a folder that holds
no library (fixtures, programs' folders) is not checked, nor are the sources of such a folder.

Prints one line per include of a library that is not used, and exits 1 when there is any; exits 0 and
prints a count otherwise.
"""

import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from checks import verdict  # noqa: E402

SOURCES = (".h", ".hpp", ".c", ".cc", ".cpp")
TEST_SUFFIXES = ("_test.cpp", "_testkit.h", "_testkit.cpp", "_fuzz.cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def read_libraries(path):
    """Answers (libraries, tests, headers): name -> (folder, declared names) for libraries and test
    programs, and name -> the libraries whose headers it includes without linking them."""
    libraries, tests, headers = {}, {}, {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            words = line.split()
            if len(words) < 3:
                continue
            kind, name = words[0], words[1]
            if kind == "headers":
                headers.setdefault(name, []).extend(words[2:])
            else:
                (libraries if kind == "lib" else tests)[name] = (words[2].replace("%20", " "), words[3:])
    return libraries, tests, headers


def used(names, libraries):
    """The libraries named and every library they use, as far as the table knows them."""
    seen, stack = set(), list(names)
    while stack:
        name = stack.pop()
        if name in seen or name not in libraries:
            continue
        seen.add(name)
        stack.extend(libraries[name][1])
    return seen


def source_files(root):
    try:
        out = subprocess.run(["git", "-C", root, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                             capture_output=True, text=True, check=True).stdout
        return sorted(f for f in out.split("\0") if f.endswith(SOURCES))
    except (OSError, subprocess.CalledProcessError):
        found = []
        for folder, dirs, files in os.walk(root):
            rel = os.path.relpath(folder, root).replace(os.sep, "/")
            dirs[:] = sorted(d for d in dirs if not d.startswith("."))
            found += [(name if rel == "." else rel + "/" + name) for name in files if name.endswith(SOURCES)]
        return sorted(found)


def check(root, libraries_path):
    libraries, tests, headers = read_libraries(libraries_path)
    library_of = {}
    for name, (folder, _) in libraries.items():
        library_of.setdefault(folder, name)
    folder_tests = {}
    for name, (folder, _) in tests.items():
        folder_tests.setdefault(folder, []).append(name)
    problems, count = [], 0
    for path in source_files(root):
        folder = os.path.dirname(path)
        own = library_of.get(folder)
        if own is None:
            continue
        names = [own]
        if path.endswith(TEST_SUFFIXES):
            for test in folder_tests.get(folder, []):
                names += [test] + tests[test][1]
        allowed = used(names, libraries)
        for name in names:
            allowed |= set(headers.get(name, []))
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for lineno, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target_folder = os.path.dirname(m.group(1))
                theirs = library_of.get(target_folder)
                if theirs is None or target_folder == folder:
                    continue
                count += 1
                if theirs not in allowed:
                    problems.append(f"{path}:{lineno}: \"{m.group(1)}\" is of {theirs}, which {own} does not use")
    return problems, count


def graph(libraries_path):
    libraries, _, _ = read_libraries(libraries_path)
    lines = []
    for name, (folder, declared) in sorted(libraries.items(), key=lambda kv: kv[1][0]):
        known = sorted(d for d in declared if d in libraries)
        lines.append(f"{folder} ({name}): {' '.join(known) if known else '-'}")
    return lines


def documented(path):
    """The lines of the fenced block between the graph's markers of a file; None without them."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    start, end = text.find("<!-- library graph -->"), text.find("<!-- end of library graph -->")
    if start < 0 or end < start:
        return None
    return [line for line in text[start:end].splitlines()[1:] if line and not line.startswith("```")]


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    if "--graph" in sys.argv[3:]:
        print("\n".join(graph(sys.argv[2])))
        return 0
    problems, count = check(os.path.abspath(sys.argv[1]), sys.argv[2])
    if "--doc" in sys.argv[3:-1]:
        doc = sys.argv[sys.argv.index("--doc") + 1]
        if documented(doc) != graph(sys.argv[2]):
            problems.append(f"{doc}: the library graph differs from the libraries' declarations (print it "
                            f"anew with --graph)")
    return verdict(problems, f"{len(problems)} include(s) of a library not used",
                   f"{count} includes of other libraries, each of a library used")


if __name__ == "__main__":
    sys.exit(main())
