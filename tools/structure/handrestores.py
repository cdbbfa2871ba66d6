#!/usr/bin/env python3
"""Counts, in the tree's test code (*_test.cpp, *_testkit.*, *_fuzz.cpp, testing/**), the assignments
to fields of the global record (`mainglobals.X... = ...`) and, among them, the hand restores: an
assignment of a field from a local that the same file copied out of that very field
(`T v = mainglobals.P; ... mainglobals.P = v;`), or a write back of the whole record or a sub-record
from a copy.  Usage: handrestores.py TREE [--list]"""
import os, re, sys
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from checks import tracked  # noqa: E402
tree = sys.argv[1]
files = tracked(tree)
tests = [f for f in files if re.search(r"(_test|_testkit)\.(cpp|h)$|_fuzz\.cpp$", f)
         or (f.startswith("testing/") and f.endswith((".cpp", ".h")))]
PATH = r"mainglobals(?:\.[A-Za-z_]\w*(?:\[[^\]]*\])?)*"
assign = re.compile(r"(?<![\w.])(" + PATH + r")\s*(?:=(?!=)|[-+|&]=)\s*([^;]*);")
copyout = re.compile(r"(?:auto|[A-Za-z_][\w:<>,\s]*?)[\s&]+(\w+)\s*(?:=\s*|\{\s*)(" + PATH + r")\s*[;}]")
nassign = nrestore = 0
listing = []
for f in tests:
    text = open(f"{tree}/{f}", errors="replace").read()
    saved = {}
    for m in copyout.finditer(text):
        if "&" in text[max(0, m.start()):m.start(2)].split("=")[0]:
            continue  # a reference, not a copy
        saved.setdefault(m.group(2), set()).add(m.group(1))
    for ln, line in enumerate(text.splitlines(), 1):
        for m in assign.finditer(line):
            nassign += 1
            target, value = m.group(1), m.group(2).strip()
            if value in saved.get(target, ()) or re.fullmatch(r"(saved|old|keep|prev)\w*", value):
                nrestore += 1
                listing.append(f"{f}:{ln}: {line.strip()}")
        if re.search(r"static_cast<SharedGlobals&>\(mainglobals\)\s*=|(?<![\w.])mainglobals\s*=\s*std::move", line):
            nrestore += 1
            listing.append(f"{f}:{ln}: {line.strip()}")
if "--list" in sys.argv:
    print("\n".join(listing))
print(f"test files {len(tests)}  field assignments {nassign}  hand restores {nrestore}")
