#!/usr/bin/env python3
"""For each field of the libraries' shared records (runtime/core/subsystems.h: `XState` reached as
`mainglobals.X`), the libraries whose code (runtime/**, platform/**, Loomwork/**; tests left out) names
it: through `mainglobals.X.field`, or through a local reference or pointer bound to `mainglobals.X`
(`XState& s = mainglobals.X; ... s.field`).  A field named by its owner library alone is that library's
own state by the rule of CONTRIBUTING.md, unless it is a global property or setting of the language.
Usage: sharedfields.py TREE [--all] [--documented DIR]   (prints the fields that one library alone names, or
every field; with --documented only those whose name, in any case, no backticked word of the Markdown files in DIR gives)"""
import glob
import collections, os, re, sys
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from checks import tracked  # noqa: E402
tree = sys.argv[1]
strip = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)
core = strip.sub("", open(f"{tree}/runtime/core/subsystems.h").read())
mg = strip.sub("", open(f"{tree}/runtime/core/mainglobals.h").read())
member = dict((t, n) for t, n in re.findall(r"\b(\w+State)\s+(\w+)\{\};", mg))  # XState -> X

def body(text, at):
    i = text.index("{", at); d = 0
    for j in range(i, len(text)):
        d += {"{": 1, "}": -1}.get(text[j], 0)
        if d == 0: return text[i + 1:j]

def toplevel(text):
    out, d = [], 0
    for c in text:
        if c in "({[<": d += 1
        elif c in ")}]>": d -= 1
        elif d == 0: out.append(c)
    return "".join(out)

fields = {}
for m in re.finditer(r"\bstruct\s+(\w+State)\s*\{", core):
    if m.group(1) not in member: continue
    names = []
    for decl in toplevel(body(core, m.start())).split(";"):
        decl = " ".join(decl.split())
        if not decl or decl.startswith(("using", "struct", "static", "enum")): continue
        for part in decl.split(","):
            w = re.findall(r"(\w+)\s*(?:=.*)?$", part.strip())
            if w: names.append(w[-1])
    fields[member[m.group(1)]] = names
files = [f for f in tracked(tree, "runtime", "platform", "Loomwork")
         if f.endswith((".cpp", ".h")) and not re.search(r"_(test|testkit|fuzz)\.(cpp|h)$", f)
         and f != "runtime/core/subsystems.h"]
users = collections.defaultdict(set)
for f in files:
    lib = "/".join(f.split("/")[:2])
    text = strip.sub("", open(f"{tree}/{f}", errors="replace").read())
    globs = set(re.findall(r"MainGlobals\s*&\s*(\w+)", text))
    for rec, names in fields.items():
        stype = [t for t, n in member.items() if n == rec][0]
        aliases = set(re.findall(r"[&*]\s*(\w+)\s*=\s*&?\s*mainglobals\." + rec + r"\s*;", text))
        aliases |= set(re.findall(r"\b" + stype + r"\s*[&*]\s*(\w+)\b", text))
        aliases |= {g + "." + rec for g in globs}
        aliases = {re.escape(a) for a in aliases}
        pat = r"(?:mainglobals\." + rec + (r"|(?<![\w.])(?:" + "|".join(aliases) + r")" if aliases else "") + r")\s*(?:\.|->)\s*(\w+)"
        for n in re.findall(pat, text):
            users[(rec, n)].add(lib)
documented = None
if "--documented" in sys.argv:
    documented = set()
    for md in glob.glob(sys.argv[sys.argv.index("--documented") + 1] + "/*.md"):
        documented |= {w.lower() for w in re.findall(r"`([A-Za-z_]\w*)`", open(md).read())}
alone = 0
for rec, names in fields.items():
    for n in names:
        libs = users.get((rec, n), set())
        if documented is not None and (n.lower() in documented or not libs):
            continue
        if "--all" in sys.argv or len(libs) <= 1:
            print(f"{rec}.{n}: {', '.join(sorted(libs)) or '(no code names it)'}")
        alone += len(libs) <= 1
print(f"fields {sum(len(v) for v in fields.values())}, named by one library or none {alone}")
