#!/usr/bin/env python3
"""Nodes per second of a fixed search with each evaluation of kestx: the
same positions searched to a fixed depth under UCI, once with EvalMode
classic and once with EvalMode tuned, each after ucinewgame, one thread.
Prints per mode the total nodes, the time the engine reports and nodes per
second, and the average depth reached at a fixed time per move.

  scripts/eval-speed.py [--engine build/kestx] [--depth 9] [--movetime 1000]
"""

import argparse
import subprocess

POSITIONS = [
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r4rk1/pp3ppp/2n1b3/q1pp4/3P4/P1PBPN2/4QPPP/R4RK1 w - - 0 1",
    "2r3k1/5ppp/p3p3/1p1nP3/3P4/1Q3N2/PP3PPP/6K1 w - - 0 1",
    "8/1p3k2/p1p2p2/P1P2P2/1P4K1/8/8/8 w - - 0 1",
    "4r1k1/3q1pp1/p2p3p/1p1Pn3/1P2P1Q1/P5R1/5PPP/6K1 b - - 0 1",
    "8/5pk1/6p1/3R4/7P/5PK1/r7/8 w - - 0 1",
]


def search(engine, mode, go):
    """Total nodes, milliseconds and depths of `go` on every position. Each
    search is waited for: input that arrives while it runs would end it."""
    e = subprocess.Popen([engine], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)

    def send(line):
        e.stdin.write(line + "\n")
        e.stdin.flush()

    def wait_for(prefix):
        last = None
        for line in e.stdout:
            if line.startswith("info depth") and " nodes " in line:
                last = line.split()
            if line.startswith(prefix):
                return last

    send("uci")
    send("setoption name Search value classic")
    send(f"setoption name EvalMode value {mode}")
    send("setoption name OwnBook value false")
    send("isready")
    wait_for("readyok")
    nodes = ms = 0
    depths = []
    for fen in POSITIONS:
        send("ucinewgame")
        send(f"position fen {fen}")
        send("isready")
        wait_for("readyok")
        send(go)
        last = wait_for("bestmove")
        nodes += int(last[last.index("nodes") + 1])
        ms += int(last[last.index("time") + 1])
        depths.append(int(last[last.index("depth") + 1]))
    send("quit")
    e.wait()
    return nodes, ms, depths


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--engine", default="build/kestx")
    p.add_argument("--depth", type=int, default=9)
    p.add_argument("--movetime", type=int, default=1000)
    a = p.parse_args()
    for mode in ("classic", "tuned"):
        nodes, ms, _ = search(a.engine, mode, f"go depth {a.depth}")
        _, _, depths = search(a.engine, mode, f"go movetime {a.movetime}")
        print(f"{mode:8} depth {a.depth}: {nodes} nodes, {ms} ms, {nodes * 1000 // max(ms, 1)} nodes/s; "
              f"movetime {a.movetime}: average depth {sum(depths) / len(depths):.2f}")


if __name__ == "__main__":
    main()
