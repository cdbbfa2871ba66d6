#!/usr/bin/env python3
"""Tests of the include-direction checker on the small tree in fixtures/tree."""

import os
import unittest

import checkdeps
import checkincludes

TREE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures", "tree")


class CheckIncludes(unittest.TestCase):
    def setUp(self):
        self.problems, self.count = checkincludes.check(TREE, os.path.join(TREE, "layers.txt"))

    def test_reports_exactly_the_faults_of_the_tree(self):
        self.assertEqual(sorted(self.problems), [
            'base/peer.h:3: "base/other.h" points upward (base/peer may not include base)',
            'base/unknown.cpp:1: "nowhere/thing.h" is in no layer of the table',
            'base/uses_high.cpp:2: "high/top.h" points upward (base may not include high)',
            'stray/lost.h: in no layer of the table',
        ])

    def test_test_code_may_reach_up_to_testing_and_skipped_folders_are_not_read(self):
        # base/other_test.cpp includes high/ and testing/; ignored/x.h includes upward but is skipped.
        self.assertFalse([p for p in self.problems if p.startswith(("base/other_test.cpp", "ignored/"))])
        self.assertEqual(self.count, 12)


class FoldersOnly(unittest.TestCase):
    def test_an_entry_that_names_a_file_or_no_folder_is_a_problem_under_folders_only(self):
        tree = os.path.join(os.path.dirname(TREE), "foldersonly")
        problems, _ = checkincludes.check(tree, os.path.join(tree, "layers.txt"))
        table = os.path.join(tree, "layers.txt")
        self.assertEqual(problems, [f"{table}:3: base/single names a file, not a folder",
                                    f"{table}:6: base/gone names no folder of the tree"])


class LayerOf(unittest.TestCase):
    def test_longest_entry_wins_and_prefixes_match_whole_components(self):
        entries = {"runtime/appshell": 9, "runtime/appshell/fatalRT": 2, "runtime/app": 5}
        self.assertEqual(checkincludes.layer_of("runtime/appshell/fatalRT.h", entries),
                         (2, "runtime/appshell/fatalRT"))
        self.assertEqual(checkincludes.layer_of("runtime/appshell/mainloop.cpp", entries),
                         (9, "runtime/appshell"))
        self.assertIsNone(checkincludes.layer_of("runtime/application.h", entries))


class Dependencies(unittest.TestCase):
    def test_a_library_includes_only_what_it_uses_and_its_tests_what_they_link(self):
        # mid uses low; its test program links top; top links nothing but builds side's interface;
        # stray/ holds no library and is not read.
        tree = os.path.join(os.path.dirname(TREE), "deps")
        problems, count = checkdeps.check(tree, os.path.join(tree, "libraries.txt"))
        self.assertEqual(problems, [
            'mid/m.cpp:2: "top/t.h" is of top, which mid does not use',
            'top/t.cpp:1: "low/a.h" is of low, which top does not use',
        ])
        self.assertEqual(count, 6)


if __name__ == "__main__":
    unittest.main()
