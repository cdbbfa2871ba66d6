#!/usr/bin/env python3
"""Lists the mutable objects of the built libraries that live outside their layer's record.

Runs `objdump -t -C` over the static libraries of every layer and reports each object symbol in a
writable data section (.data, .bss, .tdata, .tbss and their subsections, common symbols) but not in the
read-only ones (.data.rel.ro, .rodata). The libraries and the one record each may hold:

  BUILD/runtime/**/libtv_*.a              mainglobals (runtime/core/mainglobals.h)
  BUILD/platform/**/libplat_NAME.a        platNAME, and platNAMEthread for its per-thread state
                                          (platform/NAME/LayerState.h)
  BUILD/Loomwork/**/libloomworkV_core.a   loomworkV, and loomworkVthread (the bundle V's record,
                                          Loomwork/LayerState.h); the bundle is this library whole and
                                          the platform's libraries, checked on their own
  BUILD/editor/**/libed_*.a               pellamy::editorglobals, the editor's record
                                          (editor/core/mainglobalsMP.h)

Two classes more are allowed by a rule, each justified once below (LAZY_SLOTS, CF_CONSTANTS); the
artefacts of the compiler, the sanitizers and the standard library are left out. Any other symbol
fails the check unless the allow-list names it.

The allow-list has one `library symbol` a line (the library's file name, then the demangled symbol as
the report prints it), with a comment after ` #` that says why it stays; blank lines and comment lines
are ignored.

  checkglobals.py BUILD [--allowed FILE] [--objdump PROGRAM] [--list]

exits 0 when every symbol found is allowed, 1 otherwise (and when no library is found). --list prints
every symbol found with its class, and the count of each class by library.
"""

import argparse
import collections
import glob
import os
import re
import subprocess
import sys

# The libraries checked (globs under the build folder) and how each one's record is named.
LIBRARY_GLOBS = (
    os.path.join("runtime", "**", "libtv_*.a"),
    os.path.join("platform", "**", "libplat_*.a"),
    os.path.join("Loomwork", "**", "libloomwork*_core.a"),
    os.path.join("editor", "**", "libed_*.a"),
)
RUNTIME_RECORD = "mainglobals"
EDITOR_RECORD = "pellamy::editorglobals"
PLATFORM_LIBRARY = re.compile(r"^libplat_(\w+)\.a$")
BUNDLE_LIBRARY = re.compile(r"^libloomwork(\w+)_core\.a$")

# The line that begins an archive member's table: `name.o:     file format ...`.
MEMBER_LINE = re.compile(r"^(\S+):\s+file format ")
# `address flags section<TAB>size name`: the flags are seven columns, the seventh is O for an object
# (and blank for a thread-local one, which objdump marks by its section only).
SYMBOL_LINE = re.compile(r"^[0-9a-fA-F]+ (.{7}) (\S+)\t[0-9a-fA-F]+\s+(.*)$")
WRITABLE = re.compile(r"^(\.(data|bss|tdata|tbss|ldata|lbss)(\..*)?|\*COM\*)$")
THREAD_LOCAL = re.compile(r"^\.(tdata|tbss)(\..*)?$")
READ_ONLY = re.compile(r"^\.data\.rel\.ro(\..*)?$")
VISIBILITY = re.compile(r"^\.(hidden|protected|internal) ")

# Objects the compiler, the sanitizers and the standard library make: never a layer's own state.
ARTEFACT_PREFIXES = (
    "__asan", "__ubsan", "__odr_asan", "__sancov", ".L", "_GLOBAL__", "guard variable for ", "DW.ref.",
    "std::", "__gnu_cxx::", "__tls_guard",
)

# The lazy libraries' call slots (platform/lazylibs, written by tools/lazycalls/makecalls.py into its
# *Calls.cpp files): each forwarding function's `call`, and each library's handle `library()::lib`. A
# slot is bound on its first call by the loader (dlopen, dlsym) and is the only way to reach a library
# that is not linked; it is written once, under the guard of a function's static, and never again.
LAZY_SLOTS = "lazy slot"
LAZY_LIBRARY = "libplat_lazylibs.a"
# (clang's builds name a member by its archive path and the object in parentheses.)
LAZY_MEMBER = re.compile(r"(^|[(/])\w+Calls\.cpp\.o\)?$")
LAZY_NAME = re.compile(r"^(\w+::call|\(anonymous namespace\)::library\(\)::lib)$")

# The named string constants of the Core Foundation interfaces (`const CFStringRef kCFLocaleIdentifier
# = CFSTR("...")`, platform/cf): const objects whose value, a constant string, is made when the program
# starts, so they sit in .bss; nothing writes them after.
CF_CONSTANTS = "CF constant"
CF_LIBRARY = "libplat_cf.a"
CF_NAME = re.compile(r"^kCF\w+$")

RECORD = "layer record"
OTHER = "other"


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
        if not WRITABLE.match(section) or READ_ONLY.match(section):
            continue
        # A thread-local object has no O: anything in its section but the section's own symbol.
        if flags[6] != "O" and not (THREAD_LOCAL.match(section) and flags[5] == " " and flags[6] == " "):
            continue
        found.append((member, section, VISIBILITY.sub("", name).strip()))
    return found


def records(lib):
    """The names of the records the library may hold: its layer's, and the per-thread one of a platform
    or bundle layer."""
    if lib.startswith("libtv_"):
        return {RUNTIME_RECORD}
    if lib.startswith("libed_"):
        return {EDITOR_RECORD}
    m = PLATFORM_LIBRARY.match(lib)
    if m:
        return {"plat" + m.group(1), "plat" + m.group(1) + "thread"}
    m = BUNDLE_LIBRARY.match(lib)
    if m:
        return {"loomwork" + m.group(1), "loomwork" + m.group(1) + "thread"}
    return set()


def classify(lib, member, name):
    """The class of an object found: a layer's record, a lazy slot, a CF constant, or other."""
    if name in records(lib):
        return RECORD
    if lib == LAZY_LIBRARY and LAZY_MEMBER.search(member) and LAZY_NAME.match(name):
        return LAZY_SLOTS
    if lib == CF_LIBRARY and CF_NAME.match(name):
        return CF_CONSTANTS
    return OTHER


def is_artefact(name):
    return name.startswith(ARTEFACT_PREFIXES)


def libraries(build):
    paths = []
    for pattern in LIBRARY_GLOBS:
        paths += glob.glob(os.path.join(build, pattern), recursive=True)
    return sorted(paths)


def scan(paths, objdump="objdump"):
    """Every (library, member, section, name) found, sorted, without repeats."""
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
            # A comment begins at a `#` at the start or after a blank (a lambda's name holds `#1`).
            entry = re.split(r"(?:^|\s)#", line, maxsplit=1)[0].strip()
            if entry:
                lib, _, symbol = entry.partition(" ")
                allowed.add((lib, symbol.strip()))
    return allowed


def check(found, allowed):
    """The symbols found that neither a rule nor the list allows, and the list's entries nothing
    matched."""
    others = [f for f in found if classify(f[0], f[1], f[3]) == OTHER]
    pairs = {(lib, name) for lib, _, _, name in others}
    return [f for f in others if (f[0], f[3]) not in allowed], sorted(allowed - pairs)


def counts(found, allowed):
    """The count of each class (the allow-list's entries as `allowed`, the rest as `other`) by
    library."""
    table = collections.defaultdict(collections.Counter)
    for lib, member, _, name in found:
        kind = classify(lib, member, name)
        if kind == OTHER and (lib, name) in allowed:
            kind = "allowed"
        table[lib][kind] += 1
    return table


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
        print(f"no libraries under {args.build} (runtime/, platform/, Loomwork/)")
        return 1
    found = scan(paths, args.objdump)
    allowed = read_allowed(args.allowed)
    bad, unused = check(found, allowed)
    if args.list:
        for lib, member, section, name in found:
            kind = classify(lib, member, name)
            if kind == OTHER and (lib, name) in allowed:
                kind = "allowed"
            print(f"{lib}({member}) {section} {name}  [{kind}]")
        kinds = (RECORD, LAZY_SLOTS, CF_CONSTANTS, "allowed", OTHER)
        table = counts(found, allowed)
        print("library " + " ".join(f"[{k}]" for k in kinds))
        total = collections.Counter()
        for lib in sorted(table):
            total.update(table[lib])
            print(lib + " " + " ".join(str(table[lib][k]) for k in kinds))
        print("total " + " ".join(str(total[k]) for k in kinds))
        print(f"{len(found)} mutable objects in {len(paths)} libraries")
    for lib, member, section, name in bad:
        print(f"{lib}({member}): {name} ({section}) is mutable state outside the layer's record "
              f"({' or '.join(sorted(records(lib))) or 'none'})")
    for lib, name in unused:
        print(f"{os.path.basename(args.allowed)}: {lib} {name} is no longer found (remove the line)")
    if bad:
        print(f"{len(bad)} mutable objects outside their layers' records: move each into its record or make "
              "it const")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
