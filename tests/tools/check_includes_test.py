#!/usr/bin/env python3
"""The include check passes a one-way tree and fails on each kind of fault planted in a copy."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check-includes")


def tree(files):
    root = tempfile.mkdtemp(prefix="check-includes-")
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)
    return root


ONE_WAY = {
    "platform/core/Engine.h": '#include "platform/core/Object.h"\n',
    "platform/core/Object.h": "",
    "common/Hub.h": '#include "platform/core/Engine.h"\n',
    "visuals/Look.h": '#include "common/Hub.h"\n',
    "character/Hero.cpp": '#include "visuals/Look.h"\n#include "common/Hub.h"\n',
    "flow/Level.cpp": '#include "character/Hero.h"\n',
    "app/main.cpp": '#include "flow/Level.h"\n',
}


def run(files):
    result = subprocess.run([sys.executable, CHECK, tree(files)], capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


class CheckIncludes(unittest.TestCase):
    def test_a_one_way_tree_passes(self):
        code, out = run(ONE_WAY)
        self.assertEqual(code, 0, out)

    def test_planted_faults_fail_and_name_the_include(self):
        cases = [
            ("a cycle of two folders",
             {"visuals/Look.cpp": '#include "character/Hero.h"\n'},
             ["include cycle between folders", "visuals/Look.cpp includes \"character/Hero.h\""]),
            ("a cycle of three folders",
             {"common/Hub.cpp": '#include "flow/Level.h"\n'},
             ["include cycle between folders", "common/Hub.cpp includes \"flow/Level.h\""]),
            ("the engine including a game folder",
             {"platform/core/Object.h": '#include "common/Hub.h"\n'},
             ["the engine includes a game folder: platform/core/Object.h"]),
            ("a game folder including the front end",
             {"flow/Level.cpp": '#include "app/CommandLine.h"\n'},
             ["flow/ includes the front end"]),
        ]
        for name, planted, messages in cases:
            with self.subTest(name):
                code, out = run({**ONE_WAY, **planted})
                self.assertEqual(code, 1, out)
                for m in messages:
                    self.assertIn(m, out)

    def test_angle_includes_and_unknown_roots_are_not_folders(self):
        code, out = run({**ONE_WAY, "common/Hub.cpp": '#include <flow/Level.h>\n#include "glm/vec3.hpp"\n'})
        self.assertEqual(code, 0, out)


if __name__ == "__main__":
    unittest.main()
