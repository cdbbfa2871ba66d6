#!/usr/bin/env python3
"""Writes the forwarding functions of the libraries that the programs load on first use.

  makecalls.py LIST OUTDIR

LIST (platform/lazylibs/calls.txt) names, for each library, its soname, the pkg-config packages and
the headers that declare its functions, the file to write and the functions the tree calls:

  library libcairo.so.2 CairoCalls.cpp cairo cairo-ft cairo-pdf : cairo.h cairo-ft.h cairo-pdf.h
  cairo_create
  TIFFGetField va TIFFVGetField      (a function with `...`: its va_list form is called instead)
  png_error noreturn                 (a function that does not return)

Each function is defined with the library's own prototype (read from the headers by gcc's -aux-info)
and calls the library's function of that name, bound on the first call (platform/lazylibs). The build
runs this into its own folder whenever the list or this script changes (platform/lazylibs/
CMakeLists.txt); the files are not kept in the tree. The slots' names, each function's `call` and the library's `library()::lib`, in a *Calls.cpp
file, are how the mutable-globals check knows them as the lazy slots (tools/globalcheck): keep them.
"""

import os
import re
import subprocess
import sys
import tempfile

PROTOTYPE = re.compile(r"^/\* [^*]*\*/ extern (.*?)\b(\w+) \((.*)\);$")
# A function answering a pointer to an array, `extern jmp_buf (*png_set_longjmp_fn (...));`, which is
# declared as answering a pointer to its element type: the same type.
ARRAY_PROTOTYPE = re.compile(r"^/\* [^*]*\*/ extern (.*?) \(\*(\w+) \((.*)\)\);$")


def splitparams(text):
    """The parameter types of a prototype's list, split at the commas outside parentheses."""
    params, depth, cur = [], 0, ""
    for c in text:
        if c == "," and depth == 0:
            params.append(cur.strip())
            cur = ""
            continue
        depth += c == "("
        depth -= c == ")"
        cur += c
    if cur.strip():
        params.append(cur.strip())
    return [] if params == ["void"] else params


def named(ptype, name):
    """A parameter declaration: the type with the name put where C wants it."""
    if "(*)" in ptype:
        return ptype.replace("(*)", "(*" + name + ")", 1)
    if ptype.endswith("[]"):
        return ptype[:-2] + " " + name + "[]"
    return ptype + " " + name


def prototypes(packages, headers):
    flags = []
    if packages:
        flags = subprocess.run(["pkg-config", "--cflags"] + packages, check=True, capture_output=True,
                               text=True).stdout.split()
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "h.c")
        info = os.path.join(tmp, "h.aux")
        with open(src, "w", encoding="ascii") as f:
            f.write("".join('#include <%s>\n' % h for h in headers))
        subprocess.run(["gcc", "-fsyntax-only", "-aux-info", info] + flags + [src], check=True)
        found = {}
        with open(info, encoding="utf-8") as f:
            for line in f:
                line = line.strip().replace(" restrict ", " __restrict ")
                m = ARRAY_PROTOTYPE.match(line)
                if m:
                    found[m.group(2)] = (m.group(1).strip() + " *%s", splitparams(m.group(3)))
                    continue
                m = PROTOTYPE.match(line)
                if m:
                    ret = m.group(1).strip()
                    found[m.group(2)] = (ret + ("%s" if ret.endswith("*") else " %s"), splitparams(m.group(3)))
        return found


def forwarder(name, shape, params, valist, noreturn, vparams=None):
    ret = shape.replace("%s", "").strip()
    args = ["a%d" % i for i in range(len(params))]
    variadic = params and params[-1] == "..."
    decl = ", ".join(named(p, a) if p != "..." else "..." for p, a in zip(params, args))
    call = valist or name
    # The name in parentheses: a header may also define it as a function-like macro.
    declarator = "(%s)(%s)" % (name, decl)
    out = [shape % declarator + " {"]
    out.append("    static const auto call = TV_BIND(%s);" % call)
    if variadic:
        fixed = args[:-1]
        out.append("    va_list ap;")
        # The va_list form may type a fixed parameter more narrowly (GObject * for gpointer).
        if vparams:
            fixed = [a if vp == p else "static_cast<%s>(%s)" % (vp, a)
                     for a, p, vp in zip(fixed, params, vparams)]
        out.append("    va_start(ap, %s);" % args[-2])
        if ret == "void":
            out.append("    call(%s);" % ", ".join(fixed + ["ap"]))
            out.append("    va_end(ap);")
        else:
            out.append("    const auto r = call(%s);" % ", ".join(fixed + ["ap"]))
            out.append("    va_end(ap);")
            out.append("    return r;")
    else:
        out.append("    %scall(%s);" % ("" if ret == "void" else "return ", ", ".join(args)))
    if noreturn:
        out.append("    __builtin_unreachable();")
    out.append("}")
    return "\n".join(out)


def main():
    listfile, outdir = sys.argv[1], sys.argv[2]
    os.makedirs(outdir, exist_ok=True)
    libs = []
    with open(listfile, encoding="ascii") as f:
        for line in f:
            line = line.split("#")[0].strip()
            if not line:
                continue
            words = line.split()
            if words[0] == "library":
                head, headers = line.split(":")
                _, soname, outfile, *packages = head.split()
                libs.append((soname, outfile, packages, headers.split(), []))
            else:
                valist = words[2] if len(words) > 2 and words[1] == "va" else None
                libs[-1][4].append((words[0], valist, "noreturn" in words[1:]))
    for soname, outfile, packages, headers, calls in libs:
        protos = prototypes(packages, headers)
        body = []
        for name, valist, noreturn in calls:
            ret, params = protos[name]
            vparams = protos[valist][1] if valist else None
            body.append(forwarder(name, ret, params, valist, noreturn, vparams))
        text = "// The functions of %s that the tree calls, each bound on its first call (LazyLibraries.h),\n" % soname
        text += "// so that a program loads the library only when it first uses it. Written by\n"
        text += "// tools/lazycalls/makecalls.py from platform/lazylibs/calls.txt at build time.\n"
        text += "#include <cstdarg>\n\n"
        text += "".join("#include <%s>\n" % h for h in headers)
        text += '\n#include "platform/lazylibs/LazyLibraries.h"\n\n'
        text += "namespace {\n\nvoid* library() {\n"
        text += '    static void* const lib = requiredlibrary("%s");\n    return lib;\n}\n\n' % soname
        text += "}  // namespace\n\n"
        text += "#define TV_BIND(name) requiredsymbol<decltype(&::name)>(library(), #name)\n\n"
        text += "\n\n".join(body) + "\n"
        # A file whose text is the same is left as it is, so that what includes nothing new is not
        # compiled again.
        path = os.path.join(outdir, outfile)
        if os.path.exists(path):
            with open(path, encoding="ascii") as f:
                if f.read() == text:
                    continue
        with open(path, "w", encoding="ascii") as f:
            f.write(text)


if __name__ == "__main__":
    main()
