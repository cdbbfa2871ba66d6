#!/usr/bin/env python3
"""Lists every slot of the hook records and whether the program that owns them fills it: the runtime's
records (runtime/core/hooks*.h, struct Hooks) by the player's start-up (runtime/player), and the editor's
(editor/core/hooksMP.h, struct EditorHooks) by the editor's (editor/pellamy).

A slot is filled when a source file of the program's folder builds its record with it (a designated
initializer `.slot = ...` in `mainglobals.hooks.RECORD = Type{...}`) or assigns it
(`mainglobals.hooks.RECORD.slot = ...`; `editorglobals` for the editor's records). Prints the unfilled
slots, then the counts of each program; with --check it fails (exit 1) when any slot is unfilled (the
CTest hook_slots_filled).

    python3 tools/hookslots/hookslots.py [--all] [--check]
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
# Each program's hook records: its name, the headers that declare them, the record of records and its
# header, the folder of its start-up and the name of its global record.
PROGRAMS = [
    ("player", sorted((ROOT / "runtime" / "core").glob("hooks*.h")), "Hooks", ROOT / "runtime" / "core" / "hooks.h",
     ROOT / "runtime" / "player", "mainglobals"),
    ("editor", [ROOT / "editor" / "core" / "hooksMP.h"], "EditorHooks", ROOT / "editor" / "core" / "hooksMP.h",
     ROOT / "editor" / "pellamy", "editorglobals"),
]


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def body(text, start):
    """The text between the brace at or after `start` and its match."""
    i = text.index("{", start)
    depth = 0
    for j in range(i, len(text)):
        if text[j] == "{":
            depth += 1
        elif text[j] == "}":
            depth -= 1
            if depth == 0:
                return text[i + 1:j]
    raise ValueError("unbalanced braces")


def toplevel(text):
    """The text with every nested (), {} and [] group removed."""
    out, depth = [], 0
    for c in text:
        if c in "({[":
            depth += 1
        elif c in ")}]":
            depth -= 1
        elif depth == 0:
            out.append(c)
    return "".join(out)


def records(headers, top, tophdr):
    """{struct name: [slot names]} of every hook record, and {field of the top record: struct name}."""
    structs = {}
    for path in headers:
        text = strip_comments(path.read_text())
        for m in re.finditer(r"\bstruct\s+(\w+)\s*\{", text):
            slots = []
            for decl in body(text, m.start()).split(";"):
                decl = " ".join(decl.split())
                if not decl or decl.startswith("using "):
                    continue
                # A function pointer `ret (*name)(...)`, or a plain field `type name = ...`.
                fp = re.search(r"\(\s*\*\s*(?:const\s*\*\s*)?(\w+)\s*\)", decl)
                plain = re.match(r"(?:const\s+)?[\w:<>]+\s+(\w+)\s*(?:=.*)?$", decl)
                if fp:
                    slots.append(fp.group(1))
                elif plain and not re.match(r"(?:const\s+)?u?int\d+_t\b|bool\b", decl):
                    slots.append(plain.group(1))  # a pointer under an alias; a number is no slot
            structs[m.group(1)] = slots
    structs.pop(top)
    text = strip_comments(tophdr.read_text())
    fields = {}
    for m in re.finditer(r"\n\s*(\w+)\s+(\w+)\s*(?:\{\}|=[^;]*)?;", body(text, text.index(f"struct {top} "))):
        fields[m.group(2)] = m.group(1)
    return structs, fields


def filled(folder, record):
    """{field of the top record: set of slots} the folder's sources fill in the global record named."""
    out = {}
    own = r"(?<![:\w])" + record + r"\.hooks\."
    for path in sorted(folder.glob("*.cpp")):
        if path.name.endswith("_test.cpp"):
            continue
        text = strip_comments(path.read_text())
        for m in re.finditer(own + r"(\w+)\s*=\s*\w+\s*\{", text):
            names = re.findall(r"\.(\w+)\s*=", toplevel(body(text, m.end() - 1)))
            out.setdefault(m.group(1), set()).update(names)
        for m in re.finditer(own + r"(\w+)\.(\w+)\s*=(?!=)", text):
            out.setdefault(m.group(1), set()).add(m.group(2))
        for m in re.finditer(own + r"(\w+)\s*=(?!=)(?![\s\w]*\{)", text):
            out.setdefault(m.group(1), set()).add("*")
    return out


def report(program, headers, top, tophdr, folder, record):
    """Prints the program's unfilled slots (every slot with --all) and its counts; the unfilled count."""
    structs, fields = records(headers, top, tophdr)
    done = filled(folder, record)
    total = unfilled = recs = 0
    for field, struct in fields.items():
        slots = structs.get(struct, [field])  # a plain pointer field of Hooks is one slot
        if struct not in structs:
            slots = [field]
        recs += 1
        have = done.get(field, set())
        for slot in slots:
            total += 1
            ok = "*" in have or slot in have or (slots == [field] and field in done)
            if not ok:
                unfilled += 1
            if "--all" in sys.argv or not ok:
                print(f"{'filled  ' if ok else 'unfilled'} {program} {field}.{slot} ({struct})")
    print(f"{program}: records {recs}, slots {total}, unfilled {unfilled}")
    return unfilled


def main():
    unfilled = sum(report(*program) for program in PROGRAMS)
    return 1 if "--check" in sys.argv and unfilled else 0


if __name__ == "__main__":
    sys.exit(main())
