#!/usr/bin/env python3
"""Lists the functions of the libraries (the runtime's, the editor's and the authoring program's) that
nothing calls or takes the address of.

Run by hand over a built tree (the quick build; configure it with -DTV_BUILD_BENCH=ON so that the
benchmarks' objects are read too):

  nocallers.py BUILD [--source DIR] [--brief]

Every object file of the build is read as ELF: its symbols and the relocations of its loaded sections
(the debugging information, the unwind tables and the exception tables are left out, as they name
every function without calling it). A relocation is a reference from the function or data object that
holds it to the function at its target; a reference of a function to itself does not count, and a
reference to a place inside a function (a landing pad, a label) is no reference to the function. A
virtual function is referenced by its class's virtual table, a function of a table by the table.

The libraries' functions are the defined function symbols of the objects of the libraries of runtime/,
editor/ and authoring/ (their non-test sources), but not the inline functions and templates emitted where they are used (their
weak symbols), nor what the compiler makes (static initialisers, the standard library's templates).
Each one is then

  without caller  when no other function or data object of any object refers to it;
  dead            when it cannot be reached: the roots are every function and data object of the
                  objects outside those libraries that are not tests (the programs and their mains, the
                  bridge bundles, tools, benchmarks, the platform) and every data object of the
                  libraries' own (virtual tables, tables of functions, static initialisers); a dead
                  function is only referred to by other dead ones (or by none);
  test-only       when it is not dead by the roots above but is reached from the tests' objects
                  (test programs, test kits, testing/ libraries) through other test-only functions.

The inline functions defined in the libraries' headers are not emitted where nothing uses them, so they
are counted from the sources: a function defined `inline` or `constexpr` at namespace scope in a header
of runtime/, editor/ or authoring/ whose name appears nowhere else in the tree has no caller; one whose
name appears only in tests is test-only.

The report prints each list (demangled, with the object that defines the function) and the counts, each
split by the folder of the library (runtime, editor, authoring).
"""

import argparse
import concurrent.futures
import os
import re
import struct
import subprocess
import sys
from collections import defaultdict

SHT_SYMTAB, SHT_RELA, SHT_SYMTAB_SHNDX = 2, 4, 18
SHF_ALLOC = 2
STT_OBJECT, STT_FUNC, STT_SECTION = 1, 2, 3
STB_LOCAL, STB_GLOBAL, STB_WEAK = 0, 1, 2
SHN_UNDEF, SHN_LORESERVE, SHN_XINDEX = 0, 0xFF00, 0xFFFF
# PC-relative relocations of x86-64 whose addend is the target less the four bytes of the field.
PC_RELATIVE = {2, 4}  # R_X86_64_PC32, R_X86_64_PLT32

# The folders whose libraries are measured.
LIBRARY_TOPS = ("runtime/", "editor/", "authoring/")
# The folders whose sources may name a library's inline function.
SOURCE_TOPS = ("runtime", "editor", "authoring", "platform", "Loomwork", "plugins", "Command Line Tools",
               "tools", "bench", "testing")

# Sections whose relocations name functions without referring to them.
IGNORED_SECTIONS = re.compile(r"^\.(eh_frame|gcc_except_table|debug_|note|comment)")
# Symbols the compiler makes; never the libraries' own functions.
COMPILER_MADE = re.compile(r"^(_GLOBAL__sub_I_|_GLOBAL__N_|__static_initialization|__cxx_global|"
                           r"_Z41__static_initialization|__tcf_|_ZN9__gnu_cxx|_ZNSt|_ZSt|_ZNKSt)")


def cstr(blob, at):
    end = blob.index(b"\0", at)
    return blob[at:end].decode("utf-8", "replace")


class Object:
    """One ELF object: its sections, symbols (each with its section index, value, size, type and
    binding) and, per loaded section, the sorted starts of the functions and data objects in it."""

    def __init__(self, path):
        self.path = path
        with open(path, "rb") as f:
            blob = f.read()
        self.blob = blob
        if blob[:4] != b"\x7fELF" or blob[4] != 2 or blob[5] != 1:
            raise ValueError("not a 64-bit little-endian ELF object")
        shoff, = struct.unpack_from("<Q", blob, 0x28)
        shentsize, shnum, shstrndx = struct.unpack_from("<HHH", blob, 0x3A)
        self.sections = []
        for i in range(shnum):
            name, stype, flags, _addr, off, size, link, info, _align, entsize = struct.unpack_from(
                "<IIQQQQIIQQ", blob, shoff + i * shentsize)
            self.sections.append(dict(name=name, type=stype, flags=flags, off=off, size=size, link=link,
                                      info=info, entsize=entsize))
        strtab = self.sections[shstrndx]
        for s in self.sections:
            s["name"] = cstr(blob, strtab["off"] + s["name"])
        self.symbols = []
        symtab = next((i for i, s in enumerate(self.sections) if s["type"] == SHT_SYMTAB), None)
        if symtab is None:
            return
        st = self.sections[symtab]
        names = self.sections[st["link"]]
        xindex = None
        for s in self.sections:
            if s["type"] == SHT_SYMTAB_SHNDX and s["link"] == symtab:
                xindex = s
        for i in range(st["size"] // 24):
            sname, sinfo, _other, shndx, value, size = struct.unpack_from("<IBBHQQ", blob, st["off"] + i * 24)
            if shndx == SHN_XINDEX and xindex:
                shndx, = struct.unpack_from("<I", blob, xindex["off"] + i * 4)
            elif shndx >= SHN_LORESERVE:
                shndx = -shndx  # absolute or common: in no section
            self.symbols.append((cstr(blob, names["off"] + sname), shndx, value, size, sinfo & 0xF, sinfo >> 4))
        self.starts = defaultdict(list)  # section index -> [(start, end, symbol index)]
        for i, (name, shndx, value, size, stype, _bind) in enumerate(self.symbols):
            if shndx > 0 and stype in (STT_FUNC, STT_OBJECT) and name:
                self.starts[shndx].append((value, value + max(size, 1), i))
        for v in self.starts.values():
            v.sort()

    def holder(self, shndx, offset):
        """The symbol index of the function or data object holding the offset of a section, or None."""
        best = None
        for start, end, i in self.starts.get(shndx, ()):
            if start <= offset < end:
                best = i
            elif start > offset:
                break
        return best

    def function_at(self, shndx, offset):
        for start, _end, i in self.starts.get(shndx, ()):
            if start == offset and self.symbols[i][4] == STT_FUNC:
                return i
        return None

    def relocations(self):
        """(section index referred from, offset there, symbol index, type, addend) of every relocation
        of a loaded section."""
        for s in self.sections:
            if s["type"] != SHT_RELA:
                continue
            target = self.sections[s["info"]]
            if not (target["flags"] & SHF_ALLOC) or IGNORED_SECTIONS.match(target["name"]):
                continue
            for k in range(s["size"] // 24):
                off, info, addend = struct.unpack_from("<QQq", self.blob, s["off"] + k * 24)
                yield s["info"], off, info >> 32, info & 0xFFFFFFFF, addend


def classify(build, path):
    """'library' for an object of a library of the runtime, the editor or the authoring program, 'test'
    for test code, 'other' for the rest, None for
    objects that are not the tree's (the compiler's checks, fetched dependencies)."""
    rel = os.path.relpath(path, build).replace(os.sep, "/")
    if rel.startswith("_deps/") or "/CompilerId" in rel or rel.startswith("CMakeFiles/"):
        return None
    m = re.search(r"CMakeFiles/([^/]+)\.dir/", rel)
    target = m.group(1) if m else ""
    if rel.startswith("testing/") or re.search(r"_(test|fuzz)$", target) or "gtest" in target or \
            "gmock" in target:
        return "test"
    if rel.startswith(LIBRARY_TOPS) and re.match(r"(tv|ed)_[a-z0-9_]+$", target):
        return "library"
    return "other"


def demangle(names):
    if not names:
        return {}
    out = subprocess.run(["c++filt"], input="\n".join(names), capture_output=True, text=True, check=True)
    return dict(zip(names, out.stdout.splitlines()))


def stale(build, source, path):
    """True for an object whose source file is gone (left in the build after the source was removed)."""
    rel = os.path.relpath(path, build).replace(os.sep, "/")
    m = re.match(r"(.*?)/?CMakeFiles/[^/]+\.dir/(.*)\.o$", rel)
    if not m:
        return False
    name = os.path.join(m.group(1), m.group(2).replace("__/", "../"))
    return not os.path.exists(os.path.join(source, name)) and not os.path.exists(os.path.join(build, name))


def analyse(build, source):
    """The libraries' functions (unit -> (object, name)), the references (unit -> set of referring units)
    and the kind of each unit's object."""
    kind = {}
    defined = {}  # library function unit -> (object path, mangled name)
    refs = defaultdict(set)
    datas = set()  # data units of the libraries' objects
    todis = []  # the libraries' objects, to be disassembled
    parent = {}

    def find(u):
        while parent.get(u, u) != u:
            u = parent[u]
        return u

    def union(a, b):
        a, b = find(a), find(b)
        if a != b:
            parent[b] = a
    for root, _dirs, files in os.walk(build):
        for f in files:
            if not f.endswith(".o"):
                continue
            path = os.path.join(root, f)
            k = classify(build, path)
            if k is None or stale(build, source, path):
                continue
            try:
                obj = Object(path)
            except (ValueError, struct.error):
                continue

            def unit(i):
                name, shndx, value, _size, _stype, bind = obj.symbols[i]
                if bind in (STB_GLOBAL, STB_WEAK):
                    return ("G", name)
                return ("L", path, shndx, value)

            # The symbols of one place are one function: a constructor's complete and base forms, a
            # function and its local alias.
            at = {}
            for i, (name, shndx, value, _size, stype, _bind) in enumerate(obj.symbols):
                if shndx > 0 and stype == STT_FUNC and name:
                    u = unit(i)
                    if (shndx, value) in at:
                        union(at[(shndx, value)], u)
                    else:
                        at[(shndx, value)] = u

            for i, (name, shndx, value, size, stype, bind) in enumerate(obj.symbols):
                if shndx <= 0 or stype not in (STT_FUNC, STT_OBJECT) or not name:
                    continue
                u = unit(i)
                kind.setdefault(u, k)
                if k == "other" or (k == "library" and stype == STT_OBJECT):
                    kind[u] = k  # a definition outside the tests wins over the tests' copies
                if k == "library" and stype == STT_OBJECT:
                    datas.add(u)
                if k == "library" and stype == STT_FUNC and bind != STB_WEAK and size > 0 and \
                        not COMPILER_MADE.match(name):
                    defined[u] = (path, name)
            for shndx, off, symi, rtype, addend in obj.relocations():
                h = obj.holder(shndx, off)
                src = unit(h) if h is not None else ("S", path, obj.sections[shndx]["name"])
                if h is None:
                    kind[src] = k
                    if k == "library":
                        datas.add(src)  # a static initialiser's list and the like
                name, tshndx, _value, _size, tstype, tbind = obj.symbols[symi]
                if tstype == STT_SECTION or (tbind == STB_LOCAL and tstype != STT_FUNC):
                    base = obj.symbols[symi][2]
                    cands = [base + addend] + ([base + addend + 4] if rtype in PC_RELATIVE else [])
                    target = None
                    for c in cands:
                        target = obj.function_at(tshndx, c)
                        if target is not None:
                            break
                    if target is None:
                        continue
                    tu = unit(target)
                elif tbind == STB_LOCAL:
                    tu = unit(symi)
                else:
                    tu = ("G", name)
                if tu != src:
                    refs[tu].add(src)
            if k == "library":
                todis.append((path, obj, unit))
    # The assembler resolves a call or an address of a function of the same section itself, leaving no
    # relocation: those references are read from the disassembly.
    with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
        for (path, obj, unit), text in zip(todis, pool.map(lambda t: disassemble(t[0]), todis)):
            byname = {}
            for i, sym in enumerate(obj.symbols):
                if sym[4] == STT_FUNC and sym[1] > 0:
                    byname.setdefault(sym[0], i)
            src = None
            for line in text.splitlines():
                m = FUNCTION_LINE.match(line)
                if m:
                    i = byname.get(m.group(1))
                    src = unit(i) if i is not None else None
                    continue
                m = TARGET.search(line)
                if m and src is not None:
                    i = byname.get(m.group(1))
                    if i is not None:
                        tu = unit(i)
                        if tu != src:
                            refs[tu].add(src)
    kind = {find(u): k for u, k in sorted(kind.items(), key=lambda x: x[1] == "other")}
    defined = {find(u): v for u, v in defined.items()}
    merged = defaultdict(set)
    for tu, srcs in refs.items():
        for src in srcs:
            if find(src) != find(tu):
                merged[find(tu)].add(find(src))
    return kind, defined, merged, {find(u) for u in datas}


FUNCTION_LINE = re.compile(r"^[0-9a-f]+ <([^>]+)>:$")
# An instruction naming the start of a function: `call 0 <name>`, `lea ...(%rip) # 20 <name>`.
TARGET = re.compile(r"\s<([^>+]+)>$")


def disassemble(path):
    return subprocess.run(["objdump", "-d", "--no-show-raw-insn", path], capture_output=True, text=True,
                          check=True).stdout


def reach(roots, edges):
    seen = set(roots)
    todo = list(roots)
    while todo:
        u = todo.pop()
        for v in edges.get(u, ()):
            if v not in seen:
                seen.add(v)
                todo.append(v)
    return seen


HEADER_INLINE = re.compile(
    r"^(?:template\s*<[^>]*>\s*)?(?:\[\[[^\]]*\]\]\s*)?(?:static\s+)?(?:inline|constexpr|inline\s+constexpr|"
    r"constexpr\s+inline)\s+[\w:<>,\s\*&]+?[\s\*&](\w+)\s*\([^;]*$")


def header_inlines(source):
    """(header, line, name) of every function defined inline at the start of a line in the libraries'
    headers."""
    found = []
    for root, _dirs, files in (w for top in LIBRARY_TOPS for w in os.walk(os.path.join(source, top))):
        for f in files:
            if not f.endswith(".h") or "_test" in f:
                continue
            path = os.path.join(root, f)
            with open(path, encoding="utf-8", errors="replace") as h:
                for n, line in enumerate(h, 1):
                    m = HEADER_INLINE.match(line)
                    if m and m.group(1) not in ("operator",):
                        found.append((os.path.relpath(path, source), n, m.group(1)))
    return found


def source_uses(source, names):
    """name -> set of (file, is test) of the tree's sources that name it, the defining line left out."""
    words = re.compile(r"\b(" + "|".join(sorted(map(re.escape, names), key=len, reverse=True)) + r")\b")
    uses = defaultdict(list)
    for top in SOURCE_TOPS:
        for root, _dirs, files in os.walk(os.path.join(source, top)):
            for f in files:
                if not f.endswith((".cpp", ".h", ".mm", ".c", ".inc")):
                    continue
                path = os.path.join(root, f)
                rel = os.path.relpath(path, source)
                test = rel.startswith("testing/") or bool(re.search(r"_(test|testkit|fuzz)(_\w+)?\.(cpp|h)$", f))
                with open(path, encoding="utf-8", errors="replace") as h:
                    for n, line in enumerate(h, 1):
                        for m in words.finditer(line):
                            uses[m.group(1)].append((rel, n, test))
    return uses


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("build")
    ap.add_argument("--source", default=os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
    ap.add_argument("--brief", action="store_true", help="print the counts only")
    args = ap.parse_args()
    build = os.path.abspath(args.build)

    kind, defined, refs, datas = analyse(build, args.source)
    if not defined:
        print("no library objects under", build, file=sys.stderr)
        return 1
    edges = defaultdict(set)
    for tu, srcs in refs.items():
        for s in srcs:
            edges[s].add(tu)
    prodroots = {u for u, k in kind.items() if k == "other"} | datas | {("G", "main")}
    live = reach(prodroots, edges)
    tested = reach({u for u, k in kind.items() if k == "test"}, edges)

    nocaller = sorted(u for u in defined if not refs.get(u))
    dead = sorted(u for u in defined if u not in live and u not in tested)
    testonly = sorted(u for u in defined if u not in live and u in tested)
    names = demangle(sorted({defined[u][1] for u in defined}))

    def show(title, units):
        tops = {t.rstrip("/"): 0 for t in LIBRARY_TOPS}
        for u in units:
            rel = os.path.relpath(defined[u][0], build).replace(os.sep, "/")
            tops[rel.split("/", 1)[0]] = tops.get(rel.split("/", 1)[0], 0) + 1
        print(f"{title}: {len(units)} ({', '.join(f'{t} {n}' for t, n in tops.items())})")
        if args.brief:
            return
        for u in sorted(units, key=lambda u: (os.path.basename(defined[u][0]), names[defined[u][1]])):
            obj = os.path.basename(defined[u][0]).removesuffix(".o")
            print(f"  {obj}: {names[defined[u][1]]}")

    show("library functions without a caller", nocaller)
    show("library functions reached from nothing (dead; without a caller or called by dead ones only)", dead)
    show("library functions reached only from tests", testonly)

    inl = header_inlines(args.source)
    uses = source_uses(args.source, {n for _h, _l, n in inl})
    inl_none, inl_tests = [], []
    for h, line, name in inl:
        others = [u for u in uses[name] if not (u[0] == h and u[1] == line)]
        if not others:
            inl_none.append((h, line, name))
        elif all(u[2] for u in others):
            inl_tests.append((h, line, name))
    for title, found in (("inline functions of headers named nowhere else", inl_none),
                         ("inline functions of headers named only in tests", inl_tests)):
        print(f"{title}: {len(found)}")
        if not args.brief:
            for h, line, name in found:
                print(f"  {h}:{line}: {name}")
    print(f"total: {len(dead) + len(inl_none)} without a caller (dead), "
          f"{len(testonly) + len(inl_tests)} reached only from tests")
    return 0


if __name__ == "__main__":
    sys.exit(main())
