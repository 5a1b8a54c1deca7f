#!/usr/bin/env python3
"""The include graph of the folders under src/, and its cycles.

    tools/include_graph.py [--dot] [--sees FOLDER=SEEN,...]... [SRC]

Reads the `#include "folder/..."` lines of the program's own files under SRC
(default: src/ beside this script), prints one `from -> to` line per pair of
folders (with --dot, a Graphviz graph instead) and exits with 1, naming the
files behind each step, when the folders include one another in a cycle. A
folder inside a folder (engine/core, engine/lines) is a node of its own.

With --sees, the build's layer order: FOLDER may include only the folders
listed (its own and those below it). An include of any other folder fails,
also from a header that no source of its layer includes, which the build
alone would not notice. Folders given no --sees are held to no order.

Tests and their helpers are left out: `*_test.cpp`, `test_*` files and the
`testing/` folder, which may reach into every layer. A file directly in SRC
(main.cpp) is the node `main`.
"""

import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"((?:[^"/]+/)+)[^"/]+"')
SOURCE_SUFFIXES = ('.h', '.hpp', '.cpp', '.cc')


def is_test_file(relpath):
    parts = relpath.split(os.sep)
    name = parts[-1]
    return parts[0] == 'testing' or name.endswith('_test.cpp') or name.startswith('test_')


def read_edges(root):
    """{(from, to): [(file, included), ...]} over the folders under root."""
    edges = {}
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames.sort()
        for name in sorted(filenames):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, root)
            if is_test_file(rel):
                continue
            folder = os.path.dirname(rel).replace(os.sep, '/')
            source = folder or 'main'
            with open(path, encoding='utf-8', errors='replace') as f:
                for line in f:
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = m.group(1).rstrip('/')
                    if target == source or not os.path.isdir(os.path.join(root, target)):
                        continue
                    included = line.split('"')[1]
                    edges.setdefault((source, target), []).append((rel, included))
    return edges


def find_cycles(nodes, edges):
    """Per strongly connected group of more than one folder (Tarjan's
    algorithm): the group, and one cycle in it, its first folder repeated at
    the end."""
    succ = {n: sorted(t for (s, t) in edges if s == n) for n in nodes}
    index, low, on_stack, stack, groups = {}, {}, set(), [], []
    counter = [0]

    def connect(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in succ[v]:
            if w not in index:
                connect(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    for n in sorted(nodes):
        if n not in index:
            connect(n)

    cycles = []
    for group in groups:
        members = set(group)
        start = group[0]
        # Shortest way back to the start inside the group, breadth first.
        previous = {start: None}
        frontier = [start]
        found = None
        while frontier and found is None:
            following = []
            for v in frontier:
                for w in succ[v]:
                    if w not in members:
                        continue
                    if w == start:
                        found = v
                        break
                    if w not in previous:
                        previous[w] = v
                        following.append(w)
                if found is not None:
                    break
            frontier = following
        path = [start]
        v = found
        while v is not None and v != start:
            path.append(v)
            v = previous[v]
        path = [start] + list(reversed(path[1:])) + [start]
        cycles.append((group, path))
    return cycles


def parse_sees(values):
    """{folder: {folders it may include}} from FOLDER=SEEN,... values."""
    sees = {}
    for value in values:
        folder, _, seen = value.partition('=')
        sees[folder] = {f for f in seen.split(',') if f}
    return sees


def upward(edges, sees):
    """The edges from a folder with a layer to one that layer does not see."""
    return sorted((s, t) for (s, t) in edges if s in sees and t not in sees[s])


def dot(nodes, edges, cycles):
    in_cycle = {(s, t) for (group, _) in cycles for (s, t) in edges if s in group and t in group}
    lines = ['digraph folders {', '  rankdir=BT;']
    for n in sorted(nodes):
        lines.append(f'  "{n}";')
    for (s, t) in sorted(edges):
        style = ' [color=red]' if (s, t) in in_cycle else ''
        lines.append(f'  "{s}" -> "{t}"{style};')
    lines.append('}')
    return '\n'.join(lines)


def main(argv):
    default_root = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'src')
    parser = argparse.ArgumentParser(description='Include graph of the folders under src/.')
    parser.add_argument('--dot', action='store_true', help='print a Graphviz graph')
    parser.add_argument('--sees', action='append', default=[], metavar='FOLDER=SEEN,...',
                        help='the folders FOLDER may include')
    parser.add_argument('root', nargs='?', default=default_root, help='the source folder')
    args = parser.parse_args(argv)
    if not os.path.isdir(args.root):
        print(f'include_graph: {args.root}: not a folder', file=sys.stderr)
        return 2

    edges = read_edges(args.root)
    nodes = {n for e in edges for n in e}
    cycles = find_cycles(nodes, edges)
    if args.dot:
        print(dot(nodes, edges, cycles))
    else:
        for (s, t) in sorted(edges):
            print(f'{s} -> {t}')
    for group, cycle in cycles:
        print(f'include_graph: {len(group)} folders include one another ({", ".join(group)}); '
              'one cycle: ' + ' -> '.join(cycle), file=sys.stderr)
        for s, t in zip(cycle, cycle[1:]):
            rel, included = edges[(s, t)][0]
            more = len(edges[(s, t)]) - 1
            also = f' (and {more} more)' if more else ''
            print(f'  {s} -> {t}: {rel} includes "{included}"{also}', file=sys.stderr)
    wrong = upward(edges, parse_sees(args.sees))
    for s, t in wrong:
        rel, included = edges[(s, t)][0]
        more = len(edges[(s, t)]) - 1
        also = f' (and {more} more)' if more else ''
        print(f'include_graph: {s} includes {t}, which is not below it: {rel} includes "{included}"{also}',
              file=sys.stderr)
    return 1 if cycles or wrong else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
