#!/usr/bin/env python3
"""Measures how soon kestx answers under UCI while it searches with threads.

    scripts/uci-latency.py [options] KESTX THREADS CPUS

Runs KESTX under `taskset -c CPUS` in a fresh temporary directory, sets the
UCI option Threads to THREADS and then:
- during one `go infinite`, sends `isready` one at a time (each after the
  last `readyok`, with a random pause of up to 4 ms between them) and
  times each `readyok`;
- sends `go movetime 300` in a few positions and times each `bestmove`
  against the 300 ms asked for.

Printed: the worst, the 99th percentile and the counts over 20 and 100 ms
of the `readyok` times, and the worst and median overshoot of `bestmove`.
With more threads than CPUS the threads share cores, which is where a
waiting or a descheduled main thread answers late; with a CPU per thread
the figures are those of one searching thread.
"""

import argparse
import os
import random
import select
import subprocess
import sys
import tempfile
import time

POSITIONS = [
    "startpos",
    "startpos moves e2e4 c7c5",
    "startpos moves d2d4 d7d5 c2c4 e7e6",
    "fen r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - - 0 7",
]


class Engine:
    def __init__(self, exe, cpus, workdir):
        self.p = subprocess.Popen(["taskset", "-c", cpus, exe, "m=64"], stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, cwd=workdir, bufsize=0)
        self.buf = b""

    def send(self, line):
        self.p.stdin.write((line + "\n").encode())

    def wait_for(self, prefix, timeout=60.0):
        """The time the first line starting with `prefix` arrived."""
        end = time.monotonic() + timeout
        while True:
            while b"\n" in self.buf:
                line, self.buf = self.buf.split(b"\n", 1)
                if line.startswith(prefix.encode()):
                    return time.monotonic()
            left = end - time.monotonic()
            if left <= 0:
                sys.exit("no line starting with %r within %.0f s" % (prefix, timeout))
            if select.select([self.p.stdout], [], [], left)[0]:
                chunk = os.read(self.p.stdout.fileno(), 65536)
                if not chunk:
                    sys.exit("the engine ended while %r was awaited" % prefix)
                self.buf += chunk


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("kestx")
    parser.add_argument("threads", type=int)
    parser.add_argument("cpus", help="as taskset -c takes them, e.g. 13 or 10-13")
    parser.add_argument("--isready", type=int, default=2000, help="isready during go infinite (2000)")
    parser.add_argument("--movetimes", type=int, default=20, help="searches of go movetime 300 (20)")
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    with tempfile.TemporaryDirectory() as workdir:
        e = Engine(os.path.abspath(args.kestx), args.cpus, workdir)
        e.send("uci")
        e.wait_for("uciok")
        e.send("setoption name Threads value %d" % args.threads)
        e.send("isready")
        e.wait_for("readyok")
        e.send("position startpos moves e2e4 e7e5 g1f3 b8c6")
        e.send("go infinite")
        time.sleep(0.2)
        ready = []
        for _ in range(args.isready):
            t0 = time.monotonic()
            e.send("isready")
            ready.append((e.wait_for("readyok") - t0) * 1000)
            time.sleep(rng.uniform(0.0, 0.004))
        e.send("stop")
        e.wait_for("bestmove")
        over = []
        for i in range(args.movetimes):
            e.send("position " + POSITIONS[i % len(POSITIONS)])
            e.send("isready")
            e.wait_for("readyok")
            t0 = time.monotonic()
            e.send("go movetime 300")
            over.append((e.wait_for("bestmove") - t0) * 1000 - 300)
        e.send("quit")
        e.p.wait(10)
    ready.sort()
    over.sort()
    print("threads %d cpus %-6s readyok worst %6.1f ms  p99 %5.1f  >20ms %d  >100ms %d | "
          "movetime 300 overshoot worst %6.1f ms  median %5.1f"
          % (args.threads, args.cpus, ready[-1], ready[int(len(ready) * 0.99)], sum(x > 20 for x in ready),
             sum(x > 100 for x in ready), over[-1], over[len(over) // 2]))


if __name__ == "__main__":
    main()
