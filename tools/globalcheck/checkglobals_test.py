#!/usr/bin/env python3
"""Tests of the mutable-global check on canned symbol tables (fixtures/objdump*.txt)."""

import os
import unittest

import checkglobals

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")


def fixture_found(name="objdump.txt", lib="libtv_demo.a"):
    with open(os.path.join(FIXTURES, name), encoding="utf-8") as f:
        objects = checkglobals.writable_objects(f.read().splitlines())
    return sorted({(lib,) + o for o in objects if not checkglobals.is_artefact(o[2])})


def others(found):
    return [f for f in found if checkglobals.classify(f[0], f[1], f[3]) == checkglobals.OTHER]


class CheckGlobals(unittest.TestCase):
    def test_only_writable_objects_outside_the_record_and_the_artefacts_are_found(self):
        # Read-only data, functions, the record, guard variables, sanitizer, unwinder and standard
        # library objects are left out; a name in two members is found in each.
        self.assertEqual(others(fixture_found()), [
            ("libtv_demo.a", "one.cpp.o", ".bss", "(anonymous namespace)::gCache"),
            ("libtv_demo.a", "one.cpp.o", ".bss", "counter()::calls"),
            ("libtv_demo.a", "one.cpp.o", ".data.rel.local", "table"),
            ("libtv_demo.a", "two.cpp.o", ".bss", "(anonymous namespace)::gCache"),
            ("libtv_demo.a", "two.cpp.o", ".tbss", "scratch"),
        ])

    def test_the_allow_list_passes_its_symbols_and_names_its_stale_lines(self):
        allowed = checkglobals.read_allowed(os.path.join(FIXTURES, "allowed.txt"))
        self.assertEqual(allowed, {("libtv_demo.a", "table"), ("libtv_demo.a", "gone"),
                                   ("libtv_demo.a", "f()::{lambda()#1}::operator()() const::x")})
        bad, unused = checkglobals.check(fixture_found(), allowed)
        self.assertEqual([b[3] for b in bad],
                         ["(anonymous namespace)::gCache", "counter()::calls", "(anonymous namespace)::gCache",
                          "scratch"])
        self.assertEqual(unused, [("libtv_demo.a", "f()::{lambda()#1}::operator()() const::x"),
                                  ("libtv_demo.a", "gone")])

    def test_thread_locals_are_found_without_the_object_flag(self):
        names = [f[3] for f in fixture_found("objdump_layers.txt", "libplat_demo.a")]
        self.assertIn("platdemothread", names)
        self.assertIn("(anonymous namespace)::tLast", names)
        self.assertNotIn(".tbss", names)

    def test_a_platform_layer_holds_its_own_record_and_per_thread_record_only(self):
        found = fixture_found("objdump_layers.txt", "libplat_demo.a")
        # Another layer's record and the CF constants' names are found outside their own libraries.
        self.assertEqual(sorted(f[3] for f in others(found)),
                         ["(anonymous namespace)::gCount", "(anonymous namespace)::tLast", "kCFDemoKey", "mainglobals"])
        self.assertEqual(checkglobals.records("libtv_core.a"), {"mainglobals"})
        self.assertEqual(checkglobals.records("libplat_memory.a"), {"platmemory", "platmemorythread"})
        self.assertEqual(checkglobals.records("libloomwork104_core.a"), {"loomwork104", "loomwork104thread"})

    def test_an_editor_library_holds_the_editors_record_only(self):
        # The editor's record is its own, beside the runtime's: neither stands in for the other.
        self.assertEqual(checkglobals.records("libed_core.a"), {"pellamy::editorglobals"})
        self.assertEqual(checkglobals.classify("libed_core.a", "a.cpp.o", "pellamy::editorglobals"),
                         checkglobals.RECORD)
        self.assertEqual(checkglobals.classify("libed_core.a", "a.cpp.o", "mainglobals"), checkglobals.OTHER)
        self.assertEqual(checkglobals.classify("libtv_core.a", "a.cpp.o", "pellamy::editorglobals"),
                         checkglobals.OTHER)

    def test_the_lazy_slots_are_one_class_by_their_generated_names(self):
        classify = checkglobals.classify
        self.assertEqual(classify("libplat_lazylibs.a", "CairoCalls.cpp.o", "cairo_arc::call"),
                         checkglobals.LAZY_SLOTS)
        self.assertEqual(classify("libplat_lazylibs.a", "CairoCalls.cpp.o", "(anonymous namespace)::library()::lib"),
                         checkglobals.LAZY_SLOTS)
        # Only in the generated files of the lazy libraries' layer.
        self.assertEqual(classify("libplat_lazylibs.a", "LazyLibraries.cpp.o", "cairo_arc::call"), checkglobals.OTHER)
        self.assertEqual(classify("libplat_mounts.a", "MountsCalls.cpp.o", "gio::call"), checkglobals.OTHER)
        self.assertEqual(classify("libplat_lazylibs.a", "CairoCalls.cpp.o", "cairo_arc::cache"), checkglobals.OTHER)

    def test_the_cf_constants_are_one_class_in_their_layer(self):
        self.assertEqual(checkglobals.classify("libplat_cf.a", "CFLocale.cpp.o", "kCFLocaleIdentifier"),
                         checkglobals.CF_CONSTANTS)
        self.assertEqual(checkglobals.classify("libplat_demo.a", "Demo.cpp.o", "kCFDemoKey"), checkglobals.OTHER)


if __name__ == "__main__":
    unittest.main()
