#!/usr/bin/env python3
"""Tests of the install-site checker on the small tree in fixtures/tree."""

import os
import unittest

import checkinstalls

TREE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures", "tree")


class CheckInstalls(unittest.TestCase):
    def test_reports_the_installs_outside_the_player_and_tests_only(self):
        problems, count = checkinstalls.check(TREE)
        self.assertEqual(problems, [
            "runtime/low/low.cpp:3: writes a hook or seam record outside runtime/player",
            "runtime/low/low.cpp:4: calls an install setter outside runtime/player",
            "editor/store/store.cpp:3: writes a hook or seam record outside editor/pellamy/startupMP.cpp",
        ])
        self.assertEqual(count, 2)


if __name__ == "__main__":
    unittest.main()
