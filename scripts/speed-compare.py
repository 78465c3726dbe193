#!/usr/bin/env python3
"""Compares the speed of two kestx builds, interleaved round by round.

    scripts/speed-compare.py [options] OLD_KESTX NEW_KESTX

Each round runs, in this order: `kestx bench` of the old build, of the new
build; then, for the start position (perft 6) and for Kiwipete (perft 5),
`perft` of the old build, of the new build, and Stockfish's `go perft` of
the same position and depth. Interleaving spreads the load of a shared
machine evenly over the programs.

What is measured is the work alone, never the start-up:
- the programs' own figures: the bench's "Nodes/second" (its searches
  only) and the milliseconds perft prints (the count only); Stockfish's
  perft is timed from its `go perft` to its total;
- under `perf stat` (when it is installed), the processor's cycles and
  instructions in user mode, which repeat far better than wall time. A
  machine without hardware counters (most virtual machines: perf prints
  "<not supported>") gets the task-clock, the processor time of the run,
  instead, and the script says so. Each count is taken as the run less a
  start-up run of the same program that does next to nothing (`kestx bench
  1`, `perft 1`), divided by the difference of their nodes.

Printed per program: medians (and minima) over the rounds; then the ratios
new / old, and the ratio of each build's perft time to Stockfish's. Both
builds must report the same bench node count, or the search itself has
changed; the script then says so and exits with status 1.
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

HARDWARE_EVENTS = "instructions:u,cycles:u"
SOFTWARE_EVENTS = "task-clock"

START = "startpos"
KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"


class Counter:
    """How runs are counted: hardware events, the task-clock, or nothing."""

    def __init__(self):
        self.events = None
        self.note = None
        if shutil.which("perf") is None:
            self.note = "perf is not installed: no counts, only the programs' own timings"
            return
        if self._works(HARDWARE_EVENTS):
            self.events = HARDWARE_EVENTS
        elif self._works(SOFTWARE_EVENTS):
            self.events = SOFTWARE_EVENTS
            self.note = ("no hardware counters on this machine: perf stat reports cycles and "
                         "instructions as <not supported>; counting the task-clock instead")
        else:
            self.note = "perf stat counts nothing here (see perf_event_paranoid): only the programs' own timings"

    @staticmethod
    def _works(events):
        probe = subprocess.run(["perf", "stat", "-x,", "-e", events, "true"], capture_output=True, text=True)
        if probe.returncode != 0:
            return False
        values = [line.split(",")[0] for line in probe.stderr.splitlines() if line.count(",") >= 2]
        return bool(values) and all(not v.startswith("<") for v in values)

    @property
    def hardware(self):
        return self.events == HARDWARE_EVENTS

    def prefix(self, out_file):
        return [] if self.events is None else ["perf", "stat", "-x,", "-e", self.events, "-o", out_file]

    def read(self, out_file):
        """{event: value} from a perf stat -x, file: counts, task-clock in milliseconds."""
        counts = {}
        if self.events is None:
            return counts
        try:
            with open(out_file) as f:
                for line in f:
                    fields = line.strip().split(",")
                    if len(fields) > 2 and fields[0] and fields[0][0].isdigit():
                        counts[fields[2].split(":")[0]] = float(fields[0])
        except OSError:
            pass
        return counts


def run_bench(counter, kestx, depth, workdir):
    """kestx bench: (nodes, nodes per second as printed, {event: count})."""
    perf_out = os.path.join(workdir, "perf.txt")
    command = counter.prefix(perf_out) + [kestx, "bench"] + ([str(depth)] if depth else [])
    result = subprocess.run(command, cwd=workdir, capture_output=True, text=True, check=True)
    nodes = int(re.search(r"Nodes searched: (\d+)", result.stdout).group(1))
    nps = int(re.search(r"Nodes/second: (\d+)", result.stdout).group(1))
    return nodes, nps, counter.read(perf_out)


def run_perft(counter, kestx, fen, depth, workdir):
    """perft through the console: (leaves, milliseconds as printed, {event: count}).

    The input stays open and silent until the count has been printed: builds
    older than this script stopped a count when the input had more to say
    or had ended."""
    perf_out = os.path.join(workdir, "perf.txt")
    p = subprocess.Popen(counter.prefix(perf_out) + [kestx, "m=1"], cwd=workdir, stdin=subprocess.PIPE,
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    if fen != START:
        p.stdin.write(f"setboard {fen}\n")
    p.stdin.write(f"perft {depth}\n")
    p.stdin.flush()
    m = wait_for(p, rf"perft {depth}: (\d+) nodes in (\d+) ms")
    quit_program(p)
    if m is None:
        sys.exit(f"{kestx}: no perft {depth} answer")
    return int(m.group(1)), int(m.group(2)), counter.read(perf_out)


def wait_for(p, pattern):
    """The first match of a pattern in the program's output lines, or None."""
    for line in p.stdout:
        m = re.search(pattern, line)
        if m:
            return m
    return None


def quit_program(p):
    """Ends a program that reads commands: quit, end of input, wait."""
    p.stdin.write("quit\n")
    p.stdin.close()
    p.stdout.read()
    p.wait()


def run_stockfish(stockfish, fen, depth):
    """Stockfish's go perft: (leaves, milliseconds), timed from the command
    to its total, start-up excluded."""
    p = subprocess.Popen([stockfish], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, text=True)
    p.stdin.write("uci\nsetoption name Threads value 1\nisready\n")
    p.stdin.flush()
    wait_for(p, r"^readyok")
    position = "position startpos" if fen == START else f"position fen {fen}"
    start = time.monotonic()
    p.stdin.write(f"{position}\ngo perft {depth}\n")
    p.stdin.flush()
    m = wait_for(p, r"^Nodes searched: (\d+)")
    ms = (time.monotonic() - start) * 1000
    quit_program(p)
    if m is None:
        sys.exit(f"{stockfish}: no perft {depth} answer")
    return int(m.group(1)), ms


def work_counts(run, baseline):
    """{event: count per node} of a run less its start-up run."""
    nodes = run[0] - baseline[0]
    if nodes <= 0:
        return {}
    return {e: (v - baseline[2].get(e, 0.0)) / nodes for e, v in run[2].items()}


def summary(values):
    values = [v for v in values if v is not None]
    if not values:
        return None, None
    return statistics.median(values), min(values)


def text(value, digits=1):
    return "-" if value is None else f"{value:.{digits}f}"


def count_columns(counter):
    """The per-node columns: (heading, event, scale) for each."""
    if counter.hardware:
        return [("cycles", "cycles", 1.0), ("instructions", "instructions", 1.0)]
    if counter.events:
        return [("task-clock ns", "task-clock", 1e6)]
    return []


def print_rows(counter, unit, units, rows):
    """rows: (name, nodes, [time or rate per round], [{event: count per node} per round]) per program."""
    columns = count_columns(counter)
    heading = "".join(f"   {h + '/' + unit:>22}" for h, _, _ in columns)
    print(f"  {'':10} {units:>12} {'median':>10} {'[min]':>8}{heading}")
    for name, nodes, figures, per_node in rows:
        median, low = summary(figures)
        cells = ""
        for _, event, scale in columns:
            c, c_min = summary([None if event not in p else p[event] * scale for p in per_node])
            cells += f"   {text(c):>12} [{text(c_min):>7}]"
        print(f"  {name:10} {nodes:>12} {text(median, 0):>10} [{text(low, 0):>6}]{cells}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("old", help="the older kestx build")
    parser.add_argument("new", help="the newer kestx build")
    parser.add_argument("-n", "--rounds", type=int, default=5, help="rounds (default 5)")
    parser.add_argument("--bench-depth", type=int, default=0, help="bench depth (default: the bench's own)")
    parser.add_argument("--perft-depth", type=int, default=6, help="perft depth of the start position (default 6)")
    parser.add_argument("--kiwipete-depth", type=int, default=5, help="perft depth of Kiwipete (default 5)")
    parser.add_argument("--stockfish", default="/usr/games/stockfish",
                        help="Stockfish for the perft reference; 'none' leaves it out")
    args = parser.parse_args()

    builds = {"old": os.path.abspath(args.old), "new": os.path.abspath(args.new)}
    stockfish = None if args.stockfish == "none" else args.stockfish
    if stockfish and shutil.which(stockfish) is None:
        print(f"({stockfish} not found: no Stockfish reference)")
        stockfish = None
    counter = Counter()
    if counter.note:
        print(f"({counter.note})", flush=True)
    positions = [("start position", START, args.perft_depth), ("Kiwipete", KIWIPETE, args.kiwipete_depth)]

    bench = {k: [] for k in builds}
    bench_work = {k: [] for k in builds}
    perft = {(k, p[0]): [] for k in builds for p in positions}
    perft_work = {(k, p[0]): [] for k in builds for p in positions}
    reference = {p[0]: [] for p in positions}
    with tempfile.TemporaryDirectory() as workdir:
        for r in range(args.rounds):
            for k, program in builds.items():
                run = run_bench(counter, program, args.bench_depth, workdir)
                bench[k].append(run)
                bench_work[k].append(work_counts(run, run_bench(counter, program, 1, workdir)))
            for name, fen, depth in positions:
                for k, program in builds.items():
                    run = run_perft(counter, program, fen, depth, workdir)
                    perft[(k, name)].append(run)
                    perft_work[(k, name)].append(work_counts(run, run_perft(counter, program, fen, 1, workdir)))
                if stockfish:
                    reference[name].append(run_stockfish(stockfish, fen, depth))
            print(f"round {r + 1} of {args.rounds} done", file=sys.stderr)

    def median_of(rows, i):
        return summary([row[i] for row in rows])[0]

    nodes = {k: bench[k][0][0] for k in builds}
    print(f"{args.rounds} interleaved rounds; medians [minima]; counts per node are of the work alone"
          " (the run less a start-up run)\n")
    print("bench: nodes/second as the bench prints it")
    print_rows(counter, "node", "nodes", [(k, nodes[k], [b[1] for b in bench[k]], bench_work[k]) for k in builds])
    for name, fen, depth in positions:
        print(f"\nperft {depth}, {name}: milliseconds as perft prints them")
        rows = [(k, perft[(k, name)][0][0], [p[1] for p in perft[(k, name)]], perft_work[(k, name)])
                for k in builds]
        if stockfish:
            rows.append(("stockfish", reference[name][0][0], [p[1] for p in reference[name]], []))
        print_rows(counter, "leaf", "leaves", rows)

    def ratio(label, value, digits=3):
        print(f"  {label + ':':53} {value:.{digits}f}")

    print("\nratios (medians)")
    ratio("bench nodes/s new/old", median_of(bench["new"], 1) / median_of(bench["old"], 1))
    for _, event, _ in count_columns(counter):
        old = summary([w.get(event) for w in bench_work["old"]])[0]
        new = summary([w.get(event) for w in bench_work["new"]])[0]
        if old and new:
            ratio(f"bench {event} per node old/new", old / new)
    for name, fen, depth in positions:
        label = f"perft {depth} {name}"
        old_ms, new_ms = median_of(perft[("old", name)], 1), median_of(perft[("new", name)], 1)
        ratio(f"{label} speed new/old", old_ms / max(new_ms, 1))
        for _, event, _ in count_columns(counter):
            old = summary([w.get(event) for w in perft_work[("old", name)]])[0]
            new = summary([w.get(event) for w in perft_work[("new", name)]])[0]
            if old and new:
                ratio(f"{label} {event} per leaf old/new", old / new)
        if stockfish:
            sf = median_of(reference[name], 1)
            for k in builds:
                ratio(f"{label} time {k}/stockfish", median_of(perft[(k, name)], 1) / sf, 2)
    if nodes["old"] != nodes["new"]:
        print(f"\nbench node counts differ ({nodes['old']} and {nodes['new']}): the search has changed")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
