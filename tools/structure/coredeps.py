#!/usr/bin/env python3
"""Share of a build's objects that depend on runtime/core's headers, from `ninja -t deps` (the
compiler's own dependency lists).  Usage: coredeps.py BUILD_DIR [HEADER ...]
Without HEADER it counts each header of runtime/core and any of them."""
import collections, os, re, subprocess, sys
build = sys.argv[1]
out = subprocess.run(["ninja", "-C", build, "-t", "deps"], capture_output=True, text=True).stdout
objs = collections.defaultdict(set)
cur = None
for line in out.splitlines():
    m = re.match(r"^(\S.*\.o): #deps", line)
    if m:
        cur = m.group(1); objs[cur]; continue
    if cur and line.startswith("    "):
        p = line.strip()
        m = re.search(r"(?:^|/)(runtime/core/[\w.]+\.h)$", os.path.normpath(p))
        if m: objs[cur].add(m.group(1))
n = len(objs)
headers = sorted({h for s in objs.values() for h in s}) if len(sys.argv) < 3 else sys.argv[2:]
print(f"objects {n}")
for h in headers:
    k = sum(1 for s in objs.values() if h in s)
    print(f"{h:36} {k:5}  {100.0 * k / n:5.1f}%")
k = sum(1 for s in objs.values() if s)
print(f"{'any runtime/core header':36} {k:5}  {100.0 * k / n:5.1f}%")
