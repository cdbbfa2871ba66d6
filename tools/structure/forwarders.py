#!/usr/bin/env python3
"""Lists the functions of the runtime's libraries (runtime/**, not tests) whose whole body only calls
one hook slot (`mainglobals.hooks.GROUP.SLOT(...)`, or through a local alias of a hook record), with at
most a `return` of its answer or of 0 after it.  A handler is such a function with the signature of a
built-in command, function, getter or setter (HierSlot*, Atom*, const uint8_t*, Handle ...).
Usage: forwarders.py TREE [--list]"""
import os, re, sys
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from checks import tracked  # noqa: E402
tree = sys.argv[1]
files = [f for f in tracked(tree, "runtime")
         if f.endswith(".cpp") and not re.search(r"_(test|testkit|fuzz)\.cpp$", f)]
strip = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)
head = re.compile(r"(?m)^(?:static\s+|inline\s+|extern \"C\"\s+)*[\w:<>*&\s]+?\b(\w+)\s*\(([^;{}]*)\)\s*(?:noexcept\s*)?\{")
HOOK = r"(?:mainglobals\.hooks\.\w+\.\w+|mainglobals\.hooks\.\w+\.\w+\.\w+)"
# Or the older form that fell back when the slot was empty: `const auto h = HOOK; return h ? h(...) : x;`.
fwd2 = re.compile(r"(?:const\s+)?auto\s+(\w+)\s*=\s*" + HOOK + r"\s*;\s*(?:return\s+\1\s*\?\s*\1\s*\([^;]*\)\s*:\s*[^;]*;|if\s*\(\s*\1\s*\)\s*return\s+\1\s*\([^;]*\)\s*;\s*return\s+[^;]*;)")
fwd = re.compile(r"(?:return\s+)?(?:\w+\s*\(\s*)?" + HOOK + r"\s*\((?:[^;]*)\)\s*\)?\s*;(?:\s*return\s+[\w:]+\s*;)?")
total = handlers = 0
out = []
for f in files:
    text = strip.sub("", open(f"{tree}/{f}", errors="replace").read())
    for m in head.finditer(text):
        i, depth = m.end(), 1
        while depth and i < len(text):
            depth += {"{": 1, "}": -1}.get(text[i], 0)
            i += 1
        body = text[m.end():i - 1].strip()
        if m.group(1) in ("if", "for", "while", "switch"):
            continue
        if fwd.fullmatch(body) or fwd2.fullmatch(body):
            total += 1
            ishandler = bool(re.match(r"\s*HierSlot\*[^,]*,\s*Atom\*[^,]*,\s*const uint8_t\*[^,]*,\s*Handle", m.group(2)))
            handlers += ishandler
            line = text.count("\n", 0, m.start()) + 1
            out.append(f"{'handler ' if ishandler else 'function'} {f}: {m.group(1)}: {' '.join(body.split())[:110]}")
if "--list" in sys.argv:
    print("\n".join(out))
print(f"functions that only call a hook slot {total}, of them handlers {handlers}")
