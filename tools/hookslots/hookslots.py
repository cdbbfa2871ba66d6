#!/usr/bin/env python3
"""Lists every slot of the hook records (runtime/core/hooks*.h) and whether the player fills it.

A slot is filled when a source file of runtime/player builds its record with it (a designated
initializer `.slot = ...` in `mainglobals.hooks.RECORD = Type{...}`) or assigns it
(`mainglobals.hooks.RECORD.slot = ...`). Prints the unfilled slots, then the counts; with --check
it fails (exit 1) when any slot is unfilled (the CTest hook_slots_filled).

    python3 tools/hookslots/hookslots.py [--all] [--check]
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
CORE = ROOT / "runtime" / "core"
PLAYER = ROOT / "runtime" / "player"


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


def records():
    """{struct name: [slot names]} of every hook record, and {field of Hooks: struct name}."""
    structs = {}
    for path in sorted(CORE.glob("hooks*.h")):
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
    hooks = structs.pop("Hooks")
    text = strip_comments((CORE / "hooks.h").read_text())
    fields = {}
    for m in re.finditer(r"\n\s*(\w+)\s+(\w+)\s*(?:=[^;]*)?;", body(text, text.index("struct Hooks"))):
        fields[m.group(2)] = m.group(1)
    return structs, fields


def filled():
    """{field of Hooks: set of slots} the player's sources fill."""
    out = {}
    for path in sorted(PLAYER.glob("*.cpp")):
        if path.name.endswith("_test.cpp"):
            continue
        text = strip_comments(path.read_text())
        for m in re.finditer(r"mainglobals\.hooks\.(\w+)\s*=\s*\w+\s*\{", text):
            names = re.findall(r"\.(\w+)\s*=", toplevel(body(text, m.end() - 1)))
            out.setdefault(m.group(1), set()).update(names)
        for m in re.finditer(r"mainglobals\.hooks\.(\w+)\.(\w+)\s*=(?!=)", text):
            out.setdefault(m.group(1), set()).add(m.group(2))
        for m in re.finditer(r"mainglobals\.hooks\.(\w+)\s*=(?!=)(?![\s\w]*\{)", text):
            out.setdefault(m.group(1), set()).add("*")
    return out


def main():
    structs, fields = records()
    done = filled()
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
                print(f"{'filled  ' if ok else 'unfilled'} {field}.{slot} ({struct})")
    print(f"records {recs}, slots {total}, unfilled {unfilled}")
    return 1 if "--check" in sys.argv and unfilled else 0


if __name__ == "__main__":
    sys.exit(main())
