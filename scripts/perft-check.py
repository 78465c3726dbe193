#!/usr/bin/env python3
"""Counts every position of a perft list with kestx, in both of its ways.

    scripts/perft-check.py [--suite FILE] [--max-nodes N] [KESTX]

The list is a file of "FEN;depth;nodes" lines, or by default the table of
perft counts of the tests (CASES in tests/core/perft_test.cpp); KESTX
defaults to build/kestx. The whole list goes to one kestx through a pipe: for each
line `setboard FEN`, then `perft depth` (the last ply counted from checks
and pins) and `perft depth full` (every move made, tested and taken back).
Prints each line with both counts and times, and a total; the exit status
is 1 when any count differs from the list.
"""

import argparse
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


TEST_TABLE = os.path.join(ROOT, "tests", "core", "perft_test.cpp")


def read_test_table(path):
    """The rows {FEN or NAME, depth, nodes} of the tests' CASES table, the
    names resolved from their constexpr FEN constants."""
    source = open(path).read()
    names = dict(re.findall(r'constexpr const char\* (\w+) = "([^"]+)";', source))
    table = source[source.index("CASES[] = {"):]
    table = table[: table.index("\n};")]
    rows = re.findall(r'\{(\w+|"[^"]+"), (\d+), (\d+)\}', table)
    return [(names[f] if not f.startswith('"') else f.strip('"'), int(d), int(n)) for f, d, n in rows]


def read_suite(path, max_nodes):
    if path is None:
        entries = read_test_table(TEST_TABLE)
    else:
        entries = []
        with open(path) as f:
            for line in f:
                fields = line.strip().split(";")
                if len(fields) == 3:
                    entries.append((fields[0], int(fields[1]), int(fields[2])))
    return [e for e in entries if max_nodes is None or e[2] <= max_nodes]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("kestx", nargs="?", default=os.path.join(ROOT, "build", "kestx"))
    parser.add_argument("--suite", default=None, help='a file of "FEN;depth;nodes" lines instead of the tests\' table')
    parser.add_argument("--max-nodes", type=int, default=None, help="leave out the lines with more leaves")
    args = parser.parse_args()

    entries = read_suite(args.suite, args.max_nodes)
    if not entries:
        sys.exit(f"no perft lines in {args.suite or TEST_TABLE}")
    script = "".join(f"setboard {fen}\nperft {depth}\nperft {depth} full\n" for fen, depth, _ in entries)
    result = subprocess.run([args.kestx, "m=1"], input=script + "quit\n", capture_output=True, text=True)
    answers = re.findall(r"perft (\d+): (\d+) nodes in (\d+) ms", result.stdout)
    if len(answers) != 2 * len(entries):
        sys.exit(f"{args.kestx} answered {len(answers)} of {2 * len(entries)} counts")

    wrong = 0
    times = [0, 0]
    print(f"{'expected':>12} {'fast':>12} {'ms':>7} {'full':>12} {'ms':>7}  position, depth")
    for i, (fen, depth, nodes) in enumerate(entries):
        fast, full = answers[2 * i], answers[2 * i + 1]
        counts = [int(fast[1]), int(full[1])]
        times[0] += int(fast[2])
        times[1] += int(full[2])
        mark = "" if counts == [nodes, nodes] else "   <- WRONG"
        wrong += mark != ""
        print(f"{nodes:>12} {counts[0]:>12} {fast[2]:>7} {counts[1]:>12} {full[2]:>7}  {fen}, {depth}{mark}")
    print(f"{len(entries)} lines, {wrong} wrong; {times[0]} ms counting fast, {times[1]} ms making every move")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
