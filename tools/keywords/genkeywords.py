#!/usr/bin/env python3
"""Generates the keyword dictionary of the Vedudaz language from tools/keywords/vocabulary.txt.

Writes
  runtime/interpreter/tokenRT_table.cpp   the letter tables tab_a .. tab_z and the letter index vect
                                          (checked in)
  runtime/types/atomids.h                 a named constant for every atom id, and each range's first and
                                          last id with its predicate (written into the build tree by
                                          the build: --atomids PATH)

and prints every difference between the vocabulary and the dictionary's published figures (entries per
letter table, spellings, ids, synonyms, longest spellings, ids without a spelling). Differences are
reported, not fatal: the vocabulary file is the authority.

Run by hand from the repository root after editing the vocabulary:
  python3 tools/keywords/genkeywords.py            write the table, print differences
  python3 tools/keywords/genkeywords.py --check    write nothing; exit 1 when the committed table is stale
  python3 tools/keywords/genkeywords.py --atomids PATH
                                                   write only the atom ids header to PATH (when changed)
"""

import collections
import os
import re
import sys

sys.dont_write_bytecode = True  # nothing is written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from generated import write_if_changed  # noqa: E402
from tables import table_rows  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
VOCABULARY = os.path.join(ROOT, "tools", "keywords", "vocabulary.txt")
TABLE_CPP = os.path.join(ROOT, "runtime", "interpreter", "tokenRT_table.cpp")

# The constant names of the vocabulary's ranges: atom_firstNAME, atom_lastNAME and isatomNAME(id).
RANGE_NAMES = {
    "Word operators": "operator", "Commands": "command", "Functions": "function", "Properties": "property",
    "Constants": "constant", "Ordinals": "ordinal", "Chunk types": "chunk", "Name forms": "nameform",
    "Control words": "control", "Object words and other nouns": "object",
}

# The hash table's shape is fixed whatever the vocabulary holds: ElfHash modulo 1,597, groups of 8 slots,
# 12,840 slots of which 0 .. 12,775 are probed.
HASH_MODULUS = 1597
GROUP = 8
LAST_SLOT = HASH_MODULUS * GROUP - 1
TOKENTEXT_SIZE = 51360

# The dictionary's published figures.
STATED_PER_LETTER = dict(a=114, b=60, c=153, d=103, e=75, f=65, g=26, h=47, i=62, j=5, k=6, l=79, m=106,
                         n=37, o=36, p=142, q=16, r=81, s=168, t=99, u=43, v=24, w=38, x=4, y=3, z=5)
STATED_ENTRIES = 1597
STATED_IDS = 1421
STATED_MULTI = 146
STATED_MAX_SPELLINGS = 4
STATED_LONGEST = ("machineProcessorInterconnectSpeed", 33)
STATED_NEXT_LONGEST = ("contactsDisplayedPropertyChanged", 32)
STATED_DOUBLE_ENTRY = ("slow", 11369)
STATED_UNSPELLED = [3280, 4109, 11009, 11012, 11079, 11080, 11132, 11161, 11189, 11194, 11195, 11218, 11219,
                    11256, 11262, 11357, 11407, 11408, 11409, 11410, 11411]
# Filing exceptions: a spelling filed under another letter than its first.
FILED_UNDER = {"smartPrecision": "a"}
# The spelling that closes tab_u and stands for every id without a spelling of its own.
LAST_OF_U = ("unknown", 4)

# Names of the ids that the lexer makes from characters (and of the word-sequence operators), as the
# generated header spells them. They must not clash with a spelling's constant.
CHARACTER_IDS = [
    ("endofline", 0), ("endofhand", 1), ("strdata", 2), ("numdata", 3), ("leftparn", 5), ("rightparn", 6),
    ("variable", 7), ("minus", 1001), ("power", 1003), ("mult", 1004), ("dividedby", 1005), ("plus", 1008),
    ("concat", 1009), ("catspace", 1010), ("lessthan", 1011), ("greathan", 1012), ("lessequal", 1013),
    ("greatequal", 1014), ("isnotin", 1016), ("isin", 1017), ("iswithin", 1022), ("notwithin", 1023),
    ("thereis", 1025), ("thereisnot", 1026),
]

WORD_CHARS = re.compile(r"^[A-Za-z][A-Za-z0-9._]*$")


def elfhash(data):
    h = 0
    for b in data:
        h = ((h << 4) + b) & 0xFFFFFFFF
        g = h & 0xF0000000
        if g:
            h ^= g >> 24
            h &= ~g & 0xFFFFFFFF
    return h


def read_vocabulary(path):
    """Answers (ranges, entries): ranges are (first, last, stated ids, name); entries (spelling, id) in
    file order."""
    ranges, entries, problems = [], [], []
    current = None
    for number, line in table_rows(path, "ascii"):
        if line.startswith("@"):
            parts = line[1:].split(None, 3)
            current = (int(parts[0]), int(parts[1]), int(parts[2]), parts[3])
            ranges.append(current)
            continue
        parts = line.split()
        ident = int(parts[0])
        if current is None or not current[0] <= ident <= current[1]:
            problems.append(f"line {number}: id {ident} outside its range")
        if len(parts) < 2:
            problems.append(f"line {number}: id {ident} without a spelling")
        for spelling in parts[1:]:
            entries.append((spelling, ident))
    if problems:
        sys.exit("vocabulary errors:\n  " + "\n  ".join(problems))
    return ranges, entries


def file_entries(entries):
    """The letter tables: each spelling under its first letter (or its filing exception), in file order,
    with the closing entry of tab_u moved to its end."""
    tables = collections.OrderedDict((chr(c), []) for c in range(ord("a"), ord("z") + 1))
    closing = None
    for spelling, ident in entries:
        if (spelling, ident) == LAST_OF_U:
            closing = (spelling, ident)
            continue
        tables[FILED_UNDER.get(spelling, spelling[0].lower())].append((spelling, ident))
    if closing:
        tables["u"].append(closing)
    return tables


def differences(ranges, entries, tables):
    out = []
    walk = [e for t in tables.values() for e in t]

    for spelling, ident in entries:
        if not WORD_CHARS.match(spelling):
            out.append(f"spelling {spelling!r} ({ident}) is not a word that begins with a letter")
        if len(spelling) > 255:
            out.append(f"spelling {spelling!r} is longer than 255 bytes")
    lowered = collections.defaultdict(set)
    for spelling, ident in entries:
        lowered[spelling.lower()].add(ident)
    for spelling, ids in sorted(lowered.items()):
        if len(ids) > 1:
            out.append(f"spelling {spelling!r} names several ids: {sorted(ids)}")

    for letter, stated in STATED_PER_LETTER.items():
        if len(tables[letter]) != stated:
            out.append(f"tab_{letter}: {len(tables[letter])} entries, stated {stated}")
    if len(walk) != STATED_ENTRIES:
        out.append(f"{len(walk)} entries, stated {STATED_ENTRIES} "
                   f"({len(lowered)} distinct spellings)")
    spelling, ident = STATED_DOUBLE_ENTRY
    twice = sum(1 for s, i in entries if s == spelling and i == ident)
    if twice != 2:
        out.append(f"{spelling!r} ({ident}) is entered {twice} time(s), stated twice")

    by_id = collections.OrderedDict()
    for spelling, ident in entries:
        by_id.setdefault(ident, []).append(spelling)
    if len(by_id) != STATED_IDS:
        out.append(f"{len(by_id)} ids, stated {STATED_IDS}")
    multi = sum(1 for s in by_id.values() if len(set(s)) > 1)
    if multi != STATED_MULTI:
        out.append(f"{multi} ids with more than one spelling, stated {STATED_MULTI}")
    most = max(len(s) for s in by_id.values())
    if most != STATED_MAX_SPELLINGS:
        out.append(f"at most {most} spellings per id, stated {STATED_MAX_SPELLINGS}")

    by_length = sorted({s for s, _ in entries}, key=len, reverse=True)
    for place, (name, length) in ((0, STATED_LONGEST), (1, STATED_NEXT_LONGEST)):
        got = by_length[place] if len(by_length) > place else ""
        if got != name or len(got) != length:
            out.append(f"spelling {place + 1} by length is {got!r} ({len(got)}), stated {name!r} ({length})")

    for first, last, stated, name in ranges:
        ids = [i for i in by_id if first <= i <= last]
        if len(ids) != stated:
            out.append(f"{name}: {len(ids)} ids, stated {stated}")
    spelled = set(by_id)
    dictionary = [(f, l) for f, l, _, _ in ranges if f >= 2001]  # commands onwards
    unspelled = sorted(i for f, l in dictionary for i in range(f, l + 1) if i not in spelled)
    if unspelled != STATED_UNSPELLED:
        out.append(f"ids without a spelling: {unspelled}, stated {STATED_UNSPELLED}")

    # The first spelling of an id in the walk is what tokentostring answers: it must be the one the
    # vocabulary lists first.
    first_in_walk = {}
    for spelling, ident in walk:
        first_in_walk.setdefault(ident, spelling)
    for ident, spellings in by_id.items():
        if first_in_walk[ident] != spellings[0]:
            out.append(f"id {ident}: the walk finds {first_in_walk[ident]!r} before {spellings[0]!r}")

    text = sum(1 + len(s) for s, _ in walk)
    if text > TOKENTEXT_SIZE:
        out.append(f"lowered spellings need {text} bytes, more than the {TOKENTEXT_SIZE} of tokentext")
    return out


def hash_report(tables):
    """Places every entry as hashtokens does; answers (deepest probe within a group, overflow, filed):
    filed is (slot, word) for each entry in dictionary order, the word being the offset one past where
    its lowered copy begins in the text, shifted up 16 bits, with its id below."""
    slots = [None] * (LAST_SLOT + 1)
    deepest = 0
    filed = []
    offset = 0
    for spelling, ident in (e for t in tables.values() for e in t):
        start = GROUP * (elfhash(spelling.lower().encode("ascii")) % HASH_MODULUS)
        slot = start
        while slot <= LAST_SLOT and slots[slot] is not None:
            slot += 1
        if slot > LAST_SLOT:
            return deepest, True, filed
        slots[slot] = spelling
        filed.append((slot, ((offset + 1) << 16) | (ident & 0xFFFF)))
        offset += 1 + len(spelling)
        deepest = max(deepest, slot - start + 1)
    return deepest, False, filed


def c_string(spelling):
    return '"\\x%02x" "%s"' % (len(spelling), spelling)


def table_source(tables, filed):
    lines = [
        "// The keyword dictionary: every spelling of the language with its atom id, filed in one table per",
        "// letter. Generated by tools/keywords/genkeywords.py from tools/keywords/vocabulary.txt; do not edit.",
        "// The tables are constant: hashtokens files lower-cased copies of the spellings in the record.",
        "// clang-format off",
        '#include "runtime/interpreter/tokenRT.h"',
        "",
        "#define KW(text) reinterpret_cast<const uint8_t*>(text)",
        "",
    ]
    for letter, entries in tables.items():
        lines.append(f"const TokenEntry tab_{letter}[{max(len(entries), 1)}] = {{")
        for spelling, ident in entries:
            lines.append(f"    {{KW({c_string(spelling)}), {ident}}},")
        lines.append("};")
        lines.append("")
    lines.append("const LetterIndex vect[27] = {")
    for letter, entries in tables.items():
        lines.append(f"    {{tab_{letter}, {len(entries)}}},")
    lines.append("    {nullptr, 0},")
    lines.append("};")
    lines.append("")
    # What hashtokens files, worked out here once: the lowered spellings one after the other, and the
    # hash slot and slot word of each.
    spellings = [spelling for t in tables.values() for spelling, _ in t]
    size = sum(1 + len(spelling) for spelling in spellings)
    lines.append("// The lowered spellings in dictionary order, each after its length, as hashtokens files them.")
    lines.append(f"extern const int32_t tokentextfiledsize = {size};")
    lines.append(f"static_assert({size} <= tokentextsize);")
    lines.append(f"extern const uint8_t tokentextfiled[{size + 1}] =")
    for spelling in spellings:
        lines.append(f"    {c_string(spelling.lower())}")
    lines.append(";")
    lines.append("")
    lines.append("// Each spelling's hash slot and the word it holds: the offset one past its lowered copy in the")
    lines.append("// text, shifted up 16 bits, with its id below.")
    lines.append(f"extern const int32_t tokenslotsfiledcount = {len(filed)};")
    lines.append(f"extern const uint32_t tokenslotsfiled[{max(len(filed), 1)}][2] = {{")
    for slot, word in filed:
        lines.append(f"    {{{slot}, 0x{word:08x}u}},")
    lines.append("};")
    lines.append("")
    return "\n".join(lines)


def atomids_source(ranges, entries):
    lines = [
        "// Named atom ids: one constant per keyword spelling (atom_ and the spelling in lower case) and one",
        "// per id the lexer makes from characters; the first and last id of each range of the vocabulary",
        "// with a predicate. Generated by tools/keywords/genkeywords.py from tools/keywords/vocabulary.txt",
        "// into the build tree; do not edit.",
        "#pragma once",
        "#include <cstdint>",
        "",
        "// The ranges of ids: atom_firstNAME .. atom_lastNAME, and isatomNAME(id) true inside.",
    ]
    for first, last, _, title in ranges:
        short = RANGE_NAMES.get(title)
        if short is None:
            continue
        lines.append(f"inline constexpr int16_t atom_first{short} = {first};")
        lines.append(f"inline constexpr int16_t atom_last{short} = {last};")
        lines.append(f"constexpr bool isatom{short}(int32_t id) {{")
        lines.append(f"    return id >= atom_first{short} && id <= atom_last{short};")
        lines.append("}")
    lines += [
        "",
        "// Ids made from characters, and the operators the evaluator forms from word sequences.",
    ]
    names = {}
    for name, ident in CHARACTER_IDS:
        names[name] = ident
        lines.append(f"inline constexpr int16_t atom_{name} = {ident};")
    lines.append("")
    lines.append("// Keyword spellings.")
    clashes = []
    for spelling, ident in entries:
        name = re.sub(r"[^a-z0-9_]", "_", spelling.lower())
        if name in names:
            if names[name] != ident:
                clashes.append(f"constant atom_{name} would be both {names[name]} and {ident}")
            continue
        names[name] = ident
        lines.append(f"inline constexpr int16_t atom_{name} = {ident};")
    lines.append("")
    return "\n".join(lines), clashes


def main():
    args = sys.argv[1:]
    check = "--check" in args
    ranges, entries = read_vocabulary(VOCABULARY)
    if "--atomids" in args:
        atomids, clashes = atomids_source(ranges, entries)
        if clashes:
            sys.exit("\n".join(clashes))
        write_if_changed(args[args.index("--atomids") + 1], atomids)
        return 0
    tables = file_entries(entries)
    diffs = differences(ranges, entries, tables)
    deepest, overflow, filed = hash_report(tables)
    if overflow:
        diffs.append("the hash table overflows")
    elif deepest > GROUP:
        diffs.append(f"a lookup probes {deepest} slots, past its group of {GROUP}")
    table = table_source(tables, filed)
    atomids, clashes = atomids_source(ranges, entries)
    if clashes:
        sys.exit("\n".join(clashes))

    print(f"{sum(len(t) for t in tables.values())} entries in 26 letter tables; "
          f"deepest probe {deepest} of {GROUP} slots")
    if diffs:
        print("differences from the dictionary's stated figures:")
        for d in diffs:
            print("  " + d)

    outputs = ((TABLE_CPP, table),)
    if check:
        stale = []
        for path, text in outputs:
            try:
                with open(path, encoding="ascii") as f:
                    if f.read() != text:
                        stale.append(path)
            except FileNotFoundError:
                stale.append(path)
        for path in stale:
            print(f"stale: {os.path.relpath(path, ROOT)} (run tools/keywords/genkeywords.py)")
        return 1 if stale else 0
    for path, text in outputs:
        with open(path, "w", encoding="ascii") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
