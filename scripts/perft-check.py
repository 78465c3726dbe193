#!/usr/bin/env python3
"""Counts every position of a perft list with kestx, in both of its ways.

    scripts/perft-check.py [--suite FILE] [--max-nodes N] [KESTX]

The list has one "FEN;depth;nodes" a line (default: the reference list of
the tests, tests/core/fixtures/perft-suite.txt; KESTX defaults to
build/kestx). The whole list goes to one kestx through a pipe: for each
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


def read_suite(path, max_nodes):
    entries = []
    with open(path) as f:
        for line in f:
            fields = line.strip().split(";")
            if len(fields) != 3:
                continue
            fen, depth, nodes = fields[0], int(fields[1]), int(fields[2])
            if max_nodes is None or nodes <= max_nodes:
                entries.append((fen, depth, nodes))
    return entries


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("kestx", nargs="?", default=os.path.join(ROOT, "build", "kestx"))
    parser.add_argument("--suite", default=os.path.join(ROOT, "tests", "core", "fixtures", "perft-suite.txt"))
    parser.add_argument("--max-nodes", type=int, default=None, help="leave out the lines with more leaves")
    args = parser.parse_args()

    entries = read_suite(args.suite, args.max_nodes)
    if not entries:
        sys.exit(f"no perft lines in {args.suite}")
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
