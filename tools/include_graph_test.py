#!/usr/bin/env python3
"""include_graph.py on small source trees: one layered, one with a cycle."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'include_graph.py')


def make_tree(root, files):
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'w', encoding='utf-8') as f:
            f.write(text)


def run(root, *options):
    return subprocess.run([sys.executable, SCRIPT, *options, root], capture_output=True, text=True)


# util <- engine <- screen <- frame <- main; tests and helpers reach upward
# without counting, and an include in another form or of a missing folder is
# no edge.
LAYERED = {
    'util/text.h': '#pragma once\n',
    'util/text.cpp': '#include "util/text.h"\n',
    'engine/scan.h': '#include "util/text.h"\n',
    'engine/scan.cpp': '#include "engine/scan.h"\n#include <vector>\n#include "other.h"\n',
    'screen/screen.h': '#include "engine/scan.h"\n  #  include "util/text.h"\n',
    'frame/run.cpp': '#include "screen/screen.h"\n#include "generated/version.h"\n',
    'main.cpp': '#include "frame/run.h"\n',
    'engine/scan_test.cpp': '#include "frame/run.h"\n',
    'engine/test_helpers.h': '#include "screen/screen.h"\n',
    'testing/fixtures.cpp': '#include "frame/run.h"\n#include "util/text.h"\n',
    'util/notes.txt': '#include "frame/run.h"\n',
}

LAYERED_GRAPH = [
    'engine -> util',
    'frame -> screen',
    'main -> frame',
    'screen -> engine',
    'screen -> util',
]


class IncludeGraph(unittest.TestCase):
    def test_layered_tree_passes_and_prints_its_graph(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, LAYERED)
            r = run(root)
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertEqual(r.stdout.splitlines(), LAYERED_GRAPH)
            self.assertEqual(r.stderr, '')

    def test_a_cycle_fails_and_is_named_with_its_files(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, dict(LAYERED, **{'util/log.cpp': '#include "frame/run.h"\n'}))
            r = run(root)
            self.assertEqual(r.returncode, 1)
            self.assertIn('util -> frame', r.stdout.splitlines())
            self.assertIn('4 folders include one another (engine, frame, screen, util); '
                          'one cycle: engine -> util -> frame -> screen -> engine', r.stderr)
            self.assertIn('util -> frame: util/log.cpp includes "frame/run.h"', r.stderr)

    def test_two_separate_cycles_are_both_named(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, {
                'a/a.h': '#include "b/b.h"\n',
                'b/b.h': '#include "a/a.h"\n#include "c/c.h"\n',
                'c/c.h': '#include "d/d.h"\n',
                'd/d.h': '#include "c/c.h"\n',
            })
            r = run(root)
            self.assertEqual(r.returncode, 1)
            self.assertIn('one cycle: a -> b -> a', r.stderr)
            self.assertIn('one cycle: c -> d -> c', r.stderr)

    def test_dot_marks_the_edges_of_a_cycle(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, {
                'a/a.h': '#include "b/b.h"\n#include "c/c.h"\n',
                'b/b.h': '#include "a/a.h"\n',
                'c/c.h': '\n',
            })
            r = run(root, '--dot')
            self.assertEqual(r.returncode, 1)
            lines = r.stdout.splitlines()
            self.assertEqual(lines[0], 'digraph folders {')
            self.assertIn('  "a" -> "b" [color=red];', lines)
            self.assertIn('  "b" -> "a" [color=red];', lines)
            self.assertIn('  "a" -> "c";', lines)

    def test_nested_folders_are_layers_of_their_own(self):
        with tempfile.TemporaryDirectory() as root:
            stages = {
                'engine/core/outcome.h': '#include "util/text.h"\n',
                'engine/lines/scan.h': '#include "engine/core/outcome.h"\n',
                'engine/run/job.cpp': '#include "engine/lines/scan.h"\n#include "engine/core/outcome.h"\n',
                'util/text.h': '#pragma once\n',
            }
            make_tree(root, stages)
            r = run(root)
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertEqual(r.stdout.splitlines(), [
                'engine/core -> util',
                'engine/lines -> engine/core',
                'engine/run -> engine/core',
                'engine/run -> engine/lines',
            ])
            make_tree(root, {'engine/core/log.cpp': '#include "engine/run/job.h"\n'})
            r = run(root)
            self.assertEqual(r.returncode, 1)
            self.assertIn('engine/core -> engine/run: engine/core/log.cpp includes "engine/run/job.h"', r.stderr)

    def test_sees_holds_each_folder_to_its_layer(self):
        sees = ['--sees', 'util=util', '--sees', 'engine=engine,util', '--sees', 'screen=screen,engine,util',
                '--sees', 'frame=frame,screen,engine,util']
        cases = [
            ('the layered tree', {}, 0, None),
            ('a header no source includes reaching up', {'engine/unused.h': '#include "screen/screen.h"\n'}, 1,
             'include_graph: engine includes screen, which is not below it: '
             'engine/unused.h includes "screen/screen.h"'),
            ('a folder beside it, no cycle', {'util/extra.h': '#include "other/x.h"\n', 'other/x.h': '\n'}, 1,
             'include_graph: util includes other, which is not below it: util/extra.h includes "other/x.h"'),
            ('a folder without a layer is held to no order', {'other/x.h': '#include "frame/run.h"\n'}, 0, None),
        ]
        for what, extra, code, message in cases:
            with self.subTest(what), tempfile.TemporaryDirectory() as root:
                make_tree(root, dict(LAYERED, **extra))
                r = run(root, *sees)
                self.assertEqual(r.returncode, code, r.stderr)
                if message:
                    self.assertIn(message, r.stderr)
                else:
                    self.assertEqual(r.stderr, '')

    def test_a_missing_folder_is_an_error(self):
        with tempfile.TemporaryDirectory() as root:
            r = run(os.path.join(root, 'no-such-folder'))
            self.assertEqual(r.returncode, 2)
            self.assertIn('not a folder', r.stderr)


if __name__ == '__main__':
    unittest.main()
