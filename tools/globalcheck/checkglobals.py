#!/usr/bin/env python3
"""Lists the mutable objects of the runtime's static libraries that live outside the global record.

Runs `objdump -t -C` over every BUILD/runtime/**/libtv_*.a and reports each object symbol in a writable
data section (.data, .bss, .tdata, .tbss and their subsections, common symbols) but not in the
read-only ones (.data.rel.ro, .rodata). The record itself (`mainglobals`) is the one object allowed
there; the artefacts of the compiler, the sanitizers and the standard library are left out. Any other
symbol fails the check unless the allow-list names it.

The allow-list has one `library symbol` a line (the library's file name, then the demangled symbol as
the report prints it), with a comment after `#` that says why it stays; blank lines and comment lines
are ignored.

  checkglobals.py BUILD [--allowed FILE] [--objdump PROGRAM] [--list]

exits 0 when every symbol found is allowed, 1 otherwise (and when no library is found). --list prints
every symbol found, allowed or not, with the count.
"""

import argparse
import glob
import os
import re
import subprocess
import sys

# The one mutable object the runtime may have.
RECORD = "mainglobals"

# The line that begins an archive member's table: `name.o:     file format ...`.
MEMBER_LINE = re.compile(r"^(\S+):\s+file format ")
# `address flags section<TAB>size name`: the flags are seven columns, the seventh is O for an object.
SYMBOL_LINE = re.compile(r"^[0-9a-fA-F]+ (.{7}) (\S+)\t[0-9a-fA-F]+\s+(.*)$")
WRITABLE = re.compile(r"^(\.(data|bss|tdata|tbss|ldata|lbss)(\..*)?|\*COM\*)$")
READ_ONLY = re.compile(r"^\.data\.rel\.ro(\..*)?$")
VISIBILITY = re.compile(r"^\.(hidden|protected|internal) ")

# Objects the compiler, the sanitizers and the standard library make: never the runtime's own state.
ARTEFACT_PREFIXES = (
    "__asan", "__ubsan", "__odr_asan", "__sancov", ".L", "_GLOBAL__", "guard variable for ", "DW.ref.",
    "std::", "__gnu_cxx::",
)


def writable_objects(lines):
    """The (member, section, name) of every object symbol in a writable section of objdump -t -C output;
    the member is the archive's object file the symbol is defined in."""
    found = []
    member = ""
    for line in lines:
        line = line.rstrip("\n")
        m = MEMBER_LINE.match(line)
        if m:
            member = m.group(1)
            continue
        m = SYMBOL_LINE.match(line)
        if not m:
            continue
        flags, section, name = m.groups()
        if flags[6] != "O" or not WRITABLE.match(section) or READ_ONLY.match(section):
            continue
        found.append((member, section, VISIBILITY.sub("", name).strip()))
    return found


def is_artefact(name):
    return name == RECORD or name.startswith(ARTEFACT_PREFIXES)


def libraries(build):
    return sorted(glob.glob(os.path.join(build, "runtime", "**", "libtv_*.a"), recursive=True))


def scan(paths, objdump="objdump"):
    """Every (library, member, section, name) outside the record, sorted, without repeats."""
    found = set()
    for path in paths:
        out = subprocess.run([objdump, "-t", "-C", path], check=True, capture_output=True, text=True).stdout
        lib = os.path.basename(path)
        for member, section, name in writable_objects(out.splitlines()):
            if not is_artefact(name):
                found.add((lib, member, section, name))
    return sorted(found)


def read_allowed(path):
    """The allow-list's (library, symbol) pairs."""
    allowed = set()
    if not path or not os.path.exists(path):
        return allowed
    with open(path, encoding="utf-8") as f:
        for line in f:
            entry = line.split("#", 1)[0].strip()
            if entry:
                lib, _, symbol = entry.partition(" ")
                allowed.add((lib, symbol.strip()))
    return allowed


def check(found, allowed):
    """The symbols found that the list does not allow, and the list's entries nothing matched."""
    pairs = {(lib, name) for lib, _, _, name in found}
    return [f for f in found if (f[0], f[3]) not in allowed], sorted(allowed - pairs)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--allowed", default=os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                          "allowed.txt"))
    parser.add_argument("--objdump", default="objdump")
    parser.add_argument("--list", action="store_true")
    args = parser.parse_args(argv)
    paths = libraries(args.build)
    if not paths:
        print(f"no runtime libraries under {os.path.join(args.build, 'runtime')}")
        return 1
    found = scan(paths, args.objdump)
    bad, unused = check(found, read_allowed(args.allowed))
    if args.list:
        for lib, member, section, name in found:
            print(f"{lib}({member}) {section} {name}")
        print(f"{len(found)} mutable objects outside {RECORD} in {len(paths)} libraries")
    for lib, member, section, name in bad:
        print(f"{lib}({member}): {name} ({section}) is mutable state outside {RECORD}")
    for lib, name in unused:
        print(f"{os.path.basename(args.allowed)}: {lib} {name} is no longer found (remove the line)")
    if bad:
        print(f"{len(bad)} mutable objects outside {RECORD}: move each into the record or make it const")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
