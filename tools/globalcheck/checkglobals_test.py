#!/usr/bin/env python3
"""Tests of the mutable-global check on a canned symbol table (fixtures/objdump.txt)."""

import os
import unittest

import checkglobals

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")


def fixture_found():
    with open(os.path.join(FIXTURES, "objdump.txt"), encoding="utf-8") as f:
        objects = checkglobals.writable_objects(f.read().splitlines())
    return sorted({("libtv_demo.a",) + o for o in objects if not checkglobals.is_artefact(o[2])})


class CheckGlobals(unittest.TestCase):
    def test_only_writable_objects_outside_the_record_and_the_artefacts_are_found(self):
        # Read-only data, functions, the record, guard variables, sanitizer, unwinder and standard
        # library objects are left out; a name in two members is found in each.
        self.assertEqual(fixture_found(), [
            ("libtv_demo.a", "one.cpp.o", ".bss", "(anonymous namespace)::gCache"),
            ("libtv_demo.a", "one.cpp.o", ".bss", "counter()::calls"),
            ("libtv_demo.a", "one.cpp.o", ".data.rel.local", "table"),
            ("libtv_demo.a", "two.cpp.o", ".bss", "(anonymous namespace)::gCache"),
            ("libtv_demo.a", "two.cpp.o", ".tbss", "scratch"),
        ])

    def test_the_allow_list_passes_its_symbols_and_names_its_stale_lines(self):
        allowed = checkglobals.read_allowed(os.path.join(FIXTURES, "allowed.txt"))
        self.assertEqual(allowed, {("libtv_demo.a", "table"), ("libtv_demo.a", "gone")})
        bad, unused = checkglobals.check(fixture_found(), allowed)
        self.assertEqual([b[3] for b in bad],
                         ["(anonymous namespace)::gCache", "counter()::calls", "(anonymous namespace)::gCache",
                          "scratch"])
        self.assertEqual(unused, [("libtv_demo.a", "gone")])


if __name__ == "__main__":
    unittest.main()
