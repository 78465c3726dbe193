#!/usr/bin/env python3
"""Compares the speed of two kestx builds, interleaved round by round.

    scripts/speed-compare.py [options] OLD_KESTX NEW_KESTX

Each round runs, in this order: `kestx bench` of the old build, of the new
build, then `perft` from the start position through the console of the old
build, of the new build, and Stockfish's `go perft` of the same depth.
Interleaving spreads the load of a shared machine evenly over the programs.
Under `perf stat` (when it is installed) every run also counts the
processor's cycles and instructions in user mode, which repeat far better
than wall time.

Printed per program: medians (and minima) over the rounds; then the ratios
new / old of bench nodes per second and of perft speed, and the ratio of
each build's perft time to Stockfish's. Both builds must report the same
bench node count, or the search itself has changed; the script then says so
and exits with status 1.
"""

import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

PERF_EVENTS = "instructions:u,cycles:u"


def perf_prefix(out_file):
    if shutil.which("perf") is None:
        return []
    return ["perf", "stat", "-x,", "-e", PERF_EVENTS, "-o", out_file]


def read_perf(out_file):
    """cycles and instructions from a perf stat -x, file (None without perf)."""
    counts = {}
    try:
        with open(out_file) as f:
            for line in f:
                fields = line.strip().split(",")
                if len(fields) > 2 and fields[0].isdigit():
                    counts[fields[2].split(":")[0]] = int(fields[0])
    except OSError:
        pass
    return counts.get("cycles"), counts.get("instructions")


def quit_console(p):
    """Ends a program that reads commands: quit, end of input, wait."""
    p.stdin.write("quit\n")
    p.stdin.close()
    p.stdout.read()
    p.wait()


def wait_for(p, pattern):
    """The first match of a pattern in the program's output lines, or None."""
    for line in p.stdout:
        m = re.search(pattern, line)
        if m:
            return m
    return None


def run_bench(kestx, depth, workdir):
    """kestx bench: (nodes, nodes per second as printed, cycles, instructions)."""
    perf_out = os.path.join(workdir, "perf.txt")
    command = perf_prefix(perf_out) + [kestx, "bench"] + ([str(depth)] if depth else [])
    result = subprocess.run(command, cwd=workdir, capture_output=True, text=True, check=True)
    nodes = int(re.search(r"Nodes searched: (\d+)", result.stdout).group(1))
    nps = int(re.search(r"Nodes/second: (\d+)", result.stdout).group(1))
    cycles, instructions = read_perf(perf_out)
    return nodes, nps, cycles, instructions


def run_perft(kestx, depth, workdir):
    """perft through the console: (leaves, milliseconds as printed, cycles, instructions).

    A line waiting at the input stops a perft, so the input stays open and
    silent until the count has been printed."""
    perf_out = os.path.join(workdir, "perf.txt")
    command = perf_prefix(perf_out) + [kestx, "m=1"]
    p = subprocess.Popen(command, cwd=workdir, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, text=True)
    p.stdin.write(f"perft {depth}\n")
    p.stdin.flush()
    m = wait_for(p, rf"perft {depth}: (\d+) nodes in (\d+) ms")
    quit_console(p)
    if m is None:
        sys.exit(f"{kestx}: no perft {depth} answer")
    cycles, instructions = read_perf(perf_out)
    return int(m.group(1)), int(m.group(2)), cycles, instructions


def run_stockfish(stockfish, depth):
    """Stockfish's go perft from the start position: (leaves, milliseconds),
    timed from the command to its total, start-up excluded."""
    p = subprocess.Popen([stockfish], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, text=True)
    p.stdin.write("uci\nsetoption name Threads value 1\nisready\n")
    p.stdin.flush()
    wait_for(p, r"^readyok")
    start = time.monotonic()
    p.stdin.write(f"position startpos\ngo perft {depth}\n")
    p.stdin.flush()
    m = wait_for(p, r"^Nodes searched: (\d+)")
    ms = (time.monotonic() - start) * 1000
    quit_console(p)
    if m is None:
        sys.exit(f"{stockfish}: no perft {depth} answer")
    return int(m.group(1)), ms


def per(value, count):
    return None if value is None else value / count


def text(value, digits=0):
    return "-" if value is None else f"{value:.{digits}f}"


def summary(values):
    values = [v for v in values if v is not None]
    if not values:
        return None, None
    return statistics.median(values), min(values)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("old", help="the older kestx build")
    parser.add_argument("new", help="the newer kestx build")
    parser.add_argument("-n", "--rounds", type=int, default=5, help="rounds (default 5)")
    parser.add_argument("--bench-depth", type=int, default=0, help="bench depth (default: the bench's own)")
    parser.add_argument("--perft-depth", type=int, default=6, help="perft depth (default 6)")
    parser.add_argument("--stockfish", default="/usr/games/stockfish",
                        help="Stockfish for the perft reference; 'none' leaves it out")
    args = parser.parse_args()

    builds = {"old": os.path.abspath(args.old), "new": os.path.abspath(args.new)}
    stockfish = None if args.stockfish == "none" else args.stockfish
    if stockfish and shutil.which(stockfish) is None:
        print(f"({stockfish} not found: no Stockfish reference)")
        stockfish = None

    bench = {k: [] for k in builds}
    perft = {k: [] for k in builds}
    reference = []
    with tempfile.TemporaryDirectory() as workdir:
        for r in range(args.rounds):
            for k, program in builds.items():
                bench[k].append(run_bench(program, args.bench_depth, workdir))
            for k, program in builds.items():
                perft[k].append(run_perft(program, args.perft_depth, workdir))
            if stockfish:
                reference.append(run_stockfish(stockfish, args.perft_depth))
            print(f"round {r + 1} of {args.rounds} done", file=sys.stderr)

    nodes = {k: bench[k][0][0] for k in builds}
    print(f"{args.rounds} interleaved rounds; medians (minima in brackets)\n")
    print("bench           nodes   nodes/s   cycles/node         instructions/node")
    for k in builds:
        nps, _ = summary([b[1] for b in bench[k]])
        cyc, cyc_min = summary([per(b[2], b[0]) for b in bench[k]])
        ins, _ = summary([per(b[3], b[0]) for b in bench[k]])
        print(f"  {k:4} {nodes[k]:>12} {nps:>9.0f}   {text(cyc):>6} [{text(cyc_min):>6}]     {text(ins):>6}")
    print(f"\nperft {args.perft_depth}        leaves        ms   cycles/leaf         instructions/leaf")
    for k in builds:
        ms, ms_min = summary([p[1] for p in perft[k]])
        cyc, cyc_min = summary([per(p[2], p[0]) for p in perft[k]])
        ins, _ = summary([per(p[3], p[0]) for p in perft[k]])
        print(f"  {k:4} {perft[k][0][0]:>12} {ms:>9.0f}   {text(cyc, 1):>6} [{text(cyc_min, 1):>6}]     {text(ins, 1):>6}"
              f"   (min {ms_min:.0f} ms)")
    if reference:
        ms, ms_min = summary([p[1] for p in reference])
        print(f"  {'stockfish':9} {reference[0][0]:>7} {ms:>9.0f}   (min {ms_min:.0f} ms)")

    def median_of(rows, i):
        return summary([row[i] for row in rows])[0]

    print("\nratios (medians)")
    print(f"  bench nodes/s new/old:          {median_of(bench['new'], 1) / median_of(bench['old'], 1):.3f}")
    old_cyc, new_cyc = summary([b[2] for b in bench["old"]])[0], summary([b[2] for b in bench["new"]])[0]
    if old_cyc and new_cyc:
        print(f"  bench cycles old/new:           {old_cyc / new_cyc:.3f}")
    print(f"  perft {args.perft_depth} speed new/old:         {median_of(perft['old'], 1) / median_of(perft['new'], 1):.3f}")
    old_cyc, new_cyc = summary([p[2] for p in perft["old"]])[0], summary([p[2] for p in perft["new"]])[0]
    if old_cyc and new_cyc:
        print(f"  perft {args.perft_depth} cycles old/new:        {old_cyc / new_cyc:.3f}")
    if reference:
        sf = median_of(reference, 1)
        for k in builds:
            print(f"  perft {args.perft_depth} time {k}/stockfish:    {median_of(perft[k], 1) / sf:.2f}")
    if nodes["old"] != nodes["new"]:
        print(f"\nbench node counts differ ({nodes['old']} and {nodes['new']}): the search has changed")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
