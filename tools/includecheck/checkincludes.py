#!/usr/bin/env python3
"""Checks that every #include "..." of a source tree points down the layer table (layers.txt).

  python3 tools/includecheck/checkincludes.py [ROOT [LAYERS]]
    ROOT    the tree to check (default: the repository); include paths are read from ROOT
    LAYERS  the layer table (default: ROOT/tools/includecheck/layers.txt)

Prints one line per upward include (file:line: the include, both layers) and per source file or include
that no layer holds, and exits 1 when there is any; exits 0 and prints a count otherwise.
"""

import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from checks import tree, verdict  # noqa: E402
from tables import table_rows  # noqa: E402
SOURCES = (".h", ".hpp", ".c", ".cc", ".cpp")
TEST_SUFFIXES = ("_test.cpp", "_testkit.h", "_testkit.cpp", "_fuzz.cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def read_layers(path, problems=None):
    """Answers (entries, skips): entries maps a path prefix to its layer's rank from 0 at the bottom.
    Under "folders only", an entry that names a file, or no folder, of the table's tree (its root two
    levels up, or the table's own folder for a fixture's table) is added to problems."""
    entries, skips, rank = {}, [], 0
    folders_only = False
    for lineno, line in table_rows(path, "utf-8"):
        if line.startswith("skip "):
            skips.append(line[5:].strip().rstrip("/"))
            continue
        if line == "folders only":
            folders_only = True
            continue
        for entry in line.split(","):
            entry = entry.strip().rstrip("/")
            if entry in entries:
                sys.exit(f"{path}:{lineno}: {entry} is listed twice")
            if folders_only and problems is not None and names_a_file(path, entry):
                problems.append(f"{path}:{lineno}: {entry} names a file, not a folder")
            elif folders_only and problems is not None and not names_a_folder(path, entry):
                problems.append(f"{path}:{lineno}: {entry} names no folder of the tree")
            entries[entry] = rank
        rank += 1
    if "testing" not in entries:
        sys.exit(f"{path}: the table must list testing")
    return entries, skips


def names_a_file(table, entry):
    """Whether the entry names a source file (without its extension) next to the table's tree."""
    here = os.path.dirname(os.path.abspath(table))
    for root in (here, os.path.abspath(os.path.join(here, "..", ".."))):
        base = os.path.join(root, entry)
        if os.path.isdir(base):
            return False
        if os.path.isfile(base) or any(os.path.isfile(base + ext) for ext in SOURCES):
            return True
    return False


def names_a_folder(table, entry):
    """Whether the entry is a folder of the table's tree (as names_a_file finds it)."""
    here = os.path.dirname(os.path.abspath(table))
    return any(os.path.isdir(os.path.join(root, entry))
               for root in (here, os.path.abspath(os.path.join(here, "..", ".."))))


def layer_of(path, entries):
    """The rank and entry of the longest entry that is a prefix of path (by components), or None."""
    best = None
    for entry, rank in entries.items():
        if path == entry or path.startswith(entry + "/") or os.path.splitext(path)[0] == entry:
            if best is None or len(entry) > len(best[1]):
                best = (rank, entry)
    return best


def is_test_code(path):
    return path.endswith(TEST_SUFFIXES)


def source_files(root, skips):
    for folder, dirs, files in os.walk(root):
        rel_folder = os.path.relpath(folder, root).replace(os.sep, "/")
        rel_folder = "" if rel_folder == "." else rel_folder
        dirs[:] = sorted(d for d in dirs if not d.startswith(".") and
                         (rel_folder + "/" + d).lstrip("/") not in skips)
        for name in sorted(files):
            if name.endswith(SOURCES):
                yield (rel_folder + "/" + name).lstrip("/")


def check(root, layers_path):
    problems, count = [], 0
    entries, skips = read_layers(layers_path, problems)
    testing_rank = entries["testing"]
    for path in source_files(root, skips):
        own = layer_of(path, entries)
        if own is None:
            problems.append(f"{path}: in no layer of the table")
            continue
        ceiling = max(own[0], testing_rank) if is_test_code(path) else own[0]
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for lineno, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                count += 1
                target = m.group(1)
                theirs = layer_of(target, entries)
                if theirs is None:
                    problems.append(f"{path}:{lineno}: \"{target}\" is in no layer of the table")
                elif theirs[0] > ceiling:
                    problems.append(f"{path}:{lineno}: \"{target}\" points upward "
                                    f"({own[1]} may not include {theirs[1]})")
    return problems, count


def main():
    root = tree(HERE)
    layers = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "tools", "includecheck", "layers.txt")
    problems, count = check(root, layers)
    return verdict(problems, f"{len(problems)} include problem(s)", f"{count} includes point down")


if __name__ == "__main__":
    sys.exit(main())
