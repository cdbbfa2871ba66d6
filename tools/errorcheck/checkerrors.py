#!/usr/bin/env python3
"""Checks that the runtime names its error numbers: no error answer is a bare number of the error table.

  python3 tools/errorcheck/checkerrors.py [ROOT [TABLE]]
    ROOT    the tree to check (default: the repository); its runtime/ sources are read, tests not
    TABLE   the error table (default: ROOT/tools/errors/errors.txt)

Every error number is a kErr... constant of runtime/types/errors.h, generated from the table, so a literal
such as `return 37;` re-types a number that has a name. A bare error number is a number of the table,
other than 0, -1 and 1 (success, and the two flags many answers give beside errors), written as N,
int16_t(N), OSErr(N) or static_cast<int16_t>(N), or as an arm of `c ? N : M`, that stands
  - as the answer of an error function: a function or lambda declared to answer int16_t or OSErr, one of
    whose answers is success or an error by name (0, noErr, a kErr/kRun/kVerify constant, an error
    name) and none of whose answers is a plain value (a number outside the table other than -1 and 1,
    or a cast, an index or a sum of something that is not an error name), so that a brush, a depth or
    a count answered as int16_t is not taken for an error;
  - on the right of an assignment to an error name, or of its comparison with == or !=.
An error name is err, error, result or status, or a name ending in err or Err (evalerr, paramErr), alone
or behind `*`, `.` or `->`.
Comments, strings and character literals are not read. Prints one line per bare number (file:line: the
number, its name in the table, where it stands) and exits 1 when there is any; exits 0 and prints a count
of the error functions read otherwise.
"""

import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # nothing is written into the source tree
sys.path.insert(0, os.path.join(HERE, "..", "errors"))
sys.path.insert(0, os.path.join(HERE, ".."))
from checks import tree, verdict  # noqa: E402
from generrors import read_table  # noqa: E402

SOURCES = (".h", ".hpp", ".cc", ".cpp")
TEST_SUFFIXES = ("_test.cpp", "_testkit.h", "_testkit.cpp", "_fuzz.cpp")
NOT_ERRORS = (0, -1, 1)

ERROR_TYPES = ("int16_t", "OSErr")
ERROR_NAME = re.compile(r"k(?:Err|Run|Verify)[A-Z]\w*|noErr")
ERROR_VARIABLE = re.compile(r"(?:err|error|result|status|\w*(?:err|Err))")
CAST = r"(?:(?:int16_t|OSErr)\s*\(|static_cast\s*<\s*(?:int16_t|OSErr)\s*>\s*\()"
NUMBER = re.compile(r"(?:" + CAST + r"\s*)?(-?\d+)\s*\)?")
KEYWORDS = {"if", "for", "while", "switch", "catch", "return", "else", "do", "sizeof", "decltype",
            "namespace", "struct", "class", "union", "enum", "new", "delete", "case"}

# The head of a function definition just before its `{`: a return type, a name, the parameters, then
# at most const, noexcept, override or a trailing return type.
FUNCTION = re.compile(r"(?:^|[\s*&>:])([A-Za-z_][\w:]*(?:<[^;{}]*>)?)\s*[*&\s]\s*[*&]*\s*"
                      r"(~?[A-Za-z_]\w*(?:::~?\w+)*)\s*\(([^;{}]*)\)\s*"
                      r"(?:const\s*)?(?:noexcept\s*)?(?:override\s*)?(?:->\s*([\w:]+)\s*)?$", re.S)
LAMBDA = re.compile(r"(?:^|[=(,{]|\breturn)\s*\[[\w&=,\s*]*\]\s*(?:\([^;{}]*\))?\s*(?:mutable\s*)?"
                    r"(?:->\s*([\w:]+)\s*)?$", re.S)
RETURN = re.compile(r"\breturn\b(.*);\s*$", re.S)
# An assignment to or comparison of an error variable with a number: the target's last name and the number.
ASSIGNED = re.compile(r"(?<![\w.>])(?:[\w\]\[]+(?:\.|->))*\*?\s*([A-Za-z_]\w*)\s*(==|!=|=)\s*"
                      r"(?:[^;=?]*\?\s*)?" + NUMBER.pattern + r"(?:\s*:\s*" + NUMBER.pattern + r")?\s*(?=[;)&|,:])")


def blank_comments_and_strings(src):
    """The source with comments, strings and character literals turned into spaces (lines kept)."""
    out, i, n = [], 0, len(src)
    while i < n:
        if src.startswith("//", i):
            j = src.find("\n", i)
            j = n if j < 0 else j
        elif src.startswith("/*", i):
            j = src.find("*/", i + 2)
            j = n if j < 0 else j + 2
        elif src[i] == '"' or (src[i] == "'" and not (i > 0 and src[i - 1].isalnum())):
            j = i + 1
            while j < n and src[j] != src[i] and src[j] != "\n":
                j += 2 if src[j] == "\\" else 1
            j = min(j + 1, n)
        else:
            out.append(src[i])
            i += 1
            continue
        out.append(re.sub(r"[^\n]", " ", src[i:j]))
        i = j
    return "".join(out)


def split_top(expr, sep):
    """The expression split at sep where no bracket is open."""
    parts, depth, start = [], 0, 0
    for k, c in enumerate(expr):
        if c in "([{<" and not (c == "<" and expr[k - 1:k + 1] in ("<<", "<=")):
            depth += 1 if c != "<" or re.search(r"\w$", expr[:k]) else 0
        elif c in ")]}>" and not (c == ">" and expr[k - 1:k + 1] in ("->", ">>", ">=")):
            depth -= 1 if c != ">" or depth > 0 else 0
        elif c == sep and depth == 0:
            parts.append(expr[start:k])
            start = k + 1
    parts.append(expr[start:])
    return [p.strip() for p in parts]


def closes_at_end(expr):
    """Whether the parenthesis that opens the expression closes at its end."""
    depth = 0
    for k, c in enumerate(expr):
        depth += 1 if c == "(" else -1 if c == ")" else 0
        if depth == 0:
            return k == len(expr) - 1
    return False


def strip_parens(expr):
    while expr.startswith("(") and closes_at_end(expr):
        expr = expr[1:-1].strip()
    return expr


def arms(expr):
    """The expressions an answer may be: the last of a comma list, both arms of a top-level ?:."""
    expr = strip_parens(split_top(expr, ",")[-1])
    question = split_top(expr, "?")
    if len(question) > 1:
        rest = "?".join(question[1:])
        colon = split_top(rest, ":")
        if len(colon) > 1:
            return arms(colon[0]) + arms(":".join(colon[1:]))
    return [expr]


def kind(expr, numbers):
    """What an answer is: ('number', n), 'success', 'error', 'value' or 'other' (a call or a plain name)."""
    m = NUMBER.fullmatch(expr)
    if m:
        n = int(m.group(1))
        if n in NOT_ERRORS:
            return "success" if n == 0 else "other"
        return ("number", n) if n in numbers else "value"
    cast = re.fullmatch(CAST + r"\s*(.*)\)", expr, re.S)
    inner = cast.group(1).strip() if cast else expr
    if ERROR_NAME.fullmatch(inner):
        return "success" if inner == "noErr" else "error"
    last = re.fullmatch(r"(?:[\w\]\[]+(?:\.|->))*\*?\s*([A-Za-z_]\w*)", inner)
    if last and ERROR_VARIABLE.fullmatch(last.group(1)):
        return "error"
    if cast or not (last or re.fullmatch(r"[\w:.>\-\]\[]+\s*\(.*\)", inner, re.S)):
        return "value"  # a cast, index or sum of a plain name: a value answered as int16_t
    return "other"


class Function:
    def __init__(self, name, answers_error_type):
        self.name, self.error_type, self.answers = name, answers_error_type, []


def function_head(head):
    """The function a `{` opens, or None for any other block."""
    m = LAMBDA.search(head)
    if m:
        return Function("a lambda", m.group(1) in ERROR_TYPES)
    m = FUNCTION.search(head)
    if m and m.group(1) not in KEYWORDS and m.group(2) not in KEYWORDS:
        return Function(m.group(2), (m.group(4) or m.group(1)) in ERROR_TYPES)
    return None


def check_file(path, text, numbers, problems):
    """Adds the bare numbers of one source to problems; answers how many error functions it holds."""
    src = blank_comments_and_strings(text)
    stack, functions, last = [], [], 0

    def lineno(at):
        return src.count("\n", 0, at) + 1

    # The text between two of { } ; is a statement, or the head of the block that the { opens.
    for m in re.finditer(r"[{};]", src):
        chunk = src[last:m.end()]
        for a in ASSIGNED.finditer(chunk):
            if not ERROR_VARIABLE.fullmatch(a.group(1)):
                continue
            for n in (a.group(3), a.group(4)):
                if n is not None and int(n) in numbers and int(n) not in NOT_ERRORS:
                    what = "assigned to" if a.group(2) == "=" else "compared with"
                    problems.append(f"{path}:{lineno(last + a.start(1))}: bare error number {n} "
                                    f"({numbers[int(n)]}) {what} {a.group(1)}")
        if m.group() == "{":
            f = function_head(chunk[:-1])
            stack.append(f)
            if f:
                functions.append(f)
        elif m.group() == "}":
            if stack:
                stack.pop()
        else:
            owner = next((f for f in reversed(stack) if f), None)
            r = RETURN.search(chunk)
            if r and owner is not None:
                owner.answers.append((lineno(last + r.start()), " ".join(r.group(1).split())))
        last = m.end()

    count = 0
    for f in functions:
        if not f.error_type:
            continue
        kinds = [(line, expr, kind(expr, numbers)) for line, answer in f.answers for expr in arms(answer)]
        named = any(k in ("success", "error") for _, _, k in kinds)
        if not named or any(k == "value" for _, _, k in kinds):
            continue
        count += 1
        for line, expr, k in kinds:
            if isinstance(k, tuple) and k[1] not in NOT_ERRORS:
                problems.append(f"{path}:{line}: bare error number {k[1]} ({numbers[k[1]]}) "
                                f"answered by {f.name}")
    return count


def source_files(root):
    for folder, dirs, files in os.walk(os.path.join(root, "runtime")):
        dirs[:] = sorted(d for d in dirs if not d.startswith("."))
        for name in sorted(files):
            if name.endswith(SOURCES) and not name.endswith(TEST_SUFFIXES):
                yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def check(root, table_path):
    """Answers (problems, the number of error functions read) for the runtime/ sources of root."""
    numbers = {number: name for number, name, *_ in read_table(table_path)}
    problems, count = [], 0
    for path in source_files(root):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            count += check_file(path, f.read(), numbers, problems)
    return problems, count


def main():
    root = tree(HERE)
    table = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "tools", "errors", "errors.txt")
    problems, count = check(root, table)
    return verdict(problems, f"{len(problems)} bare error number(s): name them with the kErr constants of "
                   "runtime/types/errors.h (a new number is a new row of tools/errors/errors.txt)",
                   f"{count} error functions answer named errors")


if __name__ == "__main__":
    sys.exit(main())
