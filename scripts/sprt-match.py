#!/usr/bin/env python3
"""A sequential match between two UCI engines: batches of games played by
the match referee (fresh processes, the built-in openings) until the
sequential probability ratio test of Elo `--elo0` against `--elo1` accepts
one of them, or `--max-games` are played. Prints each batch's running
total and at the end the games, W-D-L, Elo with its 95 % margin and the
test's verdict.

  scripts/sprt-match.py --engine1 'build/kestx' --opt1 Search=full \\
      --engine2 'build/kestx' --opt2 Search=classic --out /tmp/run1

Each engine's options are given as NAME=VALUE, repeatable (OwnBook=false is
always added). Games run on the cores of `--cores` (taskset) at
`--concurrency`. With the referee's 20 built-in openings every batch of 40
plays the same openings again, and one-thread games at a clock repeat
each other closely: give a file of more lines (`--openings`) for batches
of new games.
"""

import argparse
import json
import math
import os
import subprocess
import sys


def llr(w, d, l, elo0, elo1):
    """The log-likelihood ratio of the trinomial results (the normal
    approximation used by sequential tests of engine changes)."""
    n = w + d + l
    if n == 0 or w + d / 2 in (0, n):
        return 0.0
    s = (w + d / 2) / n
    var = (w * (1 - s) ** 2 + d * (0.5 - s) ** 2 + l * s**2) / n
    if var <= 0:
        return 0.0
    s0 = 1 / (1 + 10 ** (-elo0 / 400))
    s1 = 1 / (1 + 10 ** (-elo1 / 400))
    return n * (s1 - s0) * (2 * s - s0 - s1) / (2 * var)


def elo_with_margin(w, d, l):
    """Elo difference and its 95 % margin from the score and its spread."""
    n = w + d + l
    s = (w + d / 2) / n
    if s <= 0 or s >= 1:
        return (math.inf if s >= 1 else -math.inf), math.nan
    var = (w * (1 - s) ** 2 + d * (0.5 - s) ** 2 + l * s**2) / n
    sd = math.sqrt(var / n)

    def elo(x):
        x = min(max(x, 1e-6), 1 - 1e-6)
        return -400 * math.log10(1 / x - 1)

    return elo(s), (elo(s + 1.96 * sd) - elo(s - 1.96 * sd)) / 2


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--engine1", required=True)
    p.add_argument("--engine2", required=True)
    p.add_argument("--opt1", action="append", default=[])
    p.add_argument("--opt2", action="append", default=[])
    p.add_argument("--tc", default="0 10 0.1")
    p.add_argument("--openings", default="builtin",
                   help="the referee's built-in 20 lines (default) or a file of lines; each batch takes the "
                        "next batch/2 lines, so that batches repeat no game until the lines run out")
    p.add_argument("--elo0", type=float, default=0)
    p.add_argument("--elo1", type=float, default=10)
    p.add_argument("--alpha", type=float, default=0.05)
    p.add_argument("--beta", type=float, default=0.05)
    p.add_argument("--batch", type=int, default=40)
    p.add_argument("--min-games", type=int, default=0)
    p.add_argument("--max-games", type=int, default=400)
    p.add_argument("--cores", default="6-9")
    p.add_argument("--concurrency", type=int, default=4)
    p.add_argument("--match", default="/tmp/match-tools/match.sh")
    p.add_argument("--out", required=True)
    a = p.parse_args()

    os.makedirs(a.out, exist_ok=True)
    lower = math.log(a.beta / (1 - a.alpha))
    upper = math.log((1 - a.beta) / a.alpha)
    lines = 20
    if a.openings != "builtin":
        with open(a.openings) as f:
            lines = sum(1 for line in f if line.strip() and not line.startswith("#"))
    w = d = l = 0
    faults = 0
    batch = 0
    verdict = "undecided"
    while w + d + l < a.max_games:
        games = min(a.batch, a.max_games - (w + d + l))
        json_file = os.path.join(a.out, f"batch-{batch}.json")
        cmd = ["taskset", "-c", a.cores, a.match,
               "--engine1", a.engine1, "--proto1", "uci",
               "--engine2", a.engine2, "--proto2", "uci",
               "--uciopt1", "OwnBook=false", "--uciopt2", "OwnBook=false",
               "--games", str(games), "--tc", a.tc, "--concurrency", str(a.concurrency),
               "--openings", a.openings, "--opening-offset", str((batch * a.batch // 2) % lines),
               "--json", json_file, "--pgn", os.path.join(a.out, "games.pgn"),
               "--logdir", os.path.join(a.out, f"logs-{batch}"), "--quiet"]
        for o in a.opt1:
            cmd += ["--uciopt1", o]
        for o in a.opt2:
            cmd += ["--uciopt2", o]
        subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
        with open(json_file) as f:
            record = json.load(f)
        s = record["summary"]
        w, d, l = w + s["w"], d + s["d"], l + s["l"]
        faults += sum(1 for g in record["games"] if g.get("faultBy"))
        batch += 1
        ratio = llr(w, d, l, a.elo0, a.elo1)
        elo, margin = elo_with_margin(w, d, l)
        print(f"games {w + d + l}: W {w} D {d} L {l}  Elo {elo:+.1f} +/- {margin:.1f}  LLR {ratio:.2f} "
              f"[{lower:.2f}, {upper:.2f}]  faults {faults}", flush=True)
        if w + d + l >= a.min_games:
            if ratio >= upper:
                verdict = f"H1 accepted (Elo >= {a.elo1:g} over {a.elo0:g})"
                break
            if ratio <= lower:
                verdict = f"H0 accepted (no gain of {a.elo1:g})"
                break
    elo, margin = elo_with_margin(w, d, l)
    print(f"RESULT games {w + d + l} W-D-L {w}-{d}-{l} Elo {elo:+.1f} +/- {margin:.1f} "
          f"LLR {llr(w, d, l, a.elo0, a.elo1):.2f} {verdict} faults {faults}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
