#!/usr/bin/env python3
"""Tests of the bare-error-number checker on the small tree in fixtures/tree."""

import os
import unittest

import checkerrors

TREE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures", "tree")


def line_of(path, text):
    with open(os.path.join(TREE, path), encoding="utf-8") as f:
        return next(n for n, line in enumerate(f, 1) if text in line)


class CheckErrors(unittest.TestCase):
    def setUp(self):
        self.problems, self.count = checkerrors.check(TREE, os.path.join(TREE, "tools", "errors", "errors.txt"))

    def test_reports_exactly_the_bare_numbers_of_the_tree(self):
        a, h = "runtime/sub/answers.cpp", "runtime/sub/inline.h"
        self.assertEqual(sorted(self.problems), sorted([
            f"{a}:{line_of(a, 'if (!h) return 37;')}: bare error number 37 (kErrNoMemory) answered by allocate",
            f"{a}:{line_of(a, 'return int16_t(37);')}: bare error number 37 (kErrNoMemory) answered by allocate",
            f"{a}:{line_of(a, ': 15;')}: bare error number 15 (kErrNotTrueOrFalse) answered by tobool",
            f"{a}:{line_of(a, 'result = int16_t(37)')}: bare error number 37 (kErrNoMemory) assigned to result",
            f"{a}:{line_of(a, '*err = 37')}: bare error number 37 (kErrNoMemory) assigned to err",
            f"{a}:{line_of(a, 'r->status = 2')}: bare error number 2 (kErrBadParameter) assigned to status",
            f"{a}:{line_of(a, 'result == -1000')}: bare error number -1000 (kErrNotHandled) compared with result",
            f"{a}:{line_of(a, 'if (e) return 2;')}: bare error number 2 (kErrBadParameter) answered by a lambda",
            f"{h}:{line_of(h, '? 0 : 37')}: bare error number 37 (kErrNoMemory) answered by guard",
        ]))

    def test_named_errors_success_and_values_are_not_reported(self):
        # return kErrNoMemory and return 0 in allocate, the brush and count answers of value functions,
        # the flags 1 and -1, a number outside the table, a lambda answering a plain int, test code,
        # comments and strings: none is reported.
        text = "\n".join(self.problems)
        for quiet in ("brush", "places", "flags", "outer", "fine", "answers_test.cpp", "count"):
            self.assertNotIn(quiet, text)
        # allocate, tobool, storeall, the typed lambda, outer, guard and fine are the error functions.
        self.assertEqual(self.count, 7)


class Answers(unittest.TestCase):
    NUMBERS = {37: "kErrNoMemory", 2: "kErrBadParameter"}

    def test_each_arm_of_a_conditional_and_the_last_of_a_comma_list_is_an_answer(self):
        self.assertEqual(checkerrors.arms("(ok ? 0 : (x ? 37 : err))"), ["0", "37", "err"])
        self.assertEqual(checkerrors.arms("nsd->zero(out), int16_t(0)"), ["int16_t(0)"])
        self.assertEqual(checkerrors.arms("f(a ? 1 : 2)"), ["f(a ? 1 : 2)"])

    def test_kinds_of_answers(self):
        cases = [
            ("0", "success"), ("noErr", "success"), ("int16_t(0)", "success"),
            ("37", ("number", 37)), ("OSErr(37)", ("number", 37)), ("static_cast<int16_t>(2)", ("number", 2)),
            ("kErrNoMemory", "error"), ("int16_t(kRunDone)", "error"), ("err", "error"), ("*openerr", "error"),
            ("p->status", "error"), ("paramErr", "error"),
            ("1", "other"), ("-1", "other"), ("r", "other"), ("makehier(a, b)", "other"),
            ("gHooks.sharedscript(value)", "other"),
            ("99", "value"), ("int16_t(k)", "value"), ("kBrushes[i]", "value"), ("a + 37", "value"),
        ]
        for expr, want in cases:
            with self.subTest(expr=expr):
                self.assertEqual(checkerrors.kind(expr, self.NUMBERS), want)


if __name__ == "__main__":
    unittest.main()
