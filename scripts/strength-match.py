#!/usr/bin/env python3
"""Plays two kestx builds (or any two UCI engines) against each other and
prints the result: W-D-L, the Elo difference with its 95 % margin, the
nodes per second and the depth of each side.

    scripts/strength-match.py --test REF_OR_PATH --base REF_OR_PATH [options]

Each side is a git reference of this repository (a branch, a tag, a
commit; it is exported with `git archive` and built once per commit under
--build-root, the kestx target only, Release) or the path of an
executable. Extra UCI options go to a side with --test-option and
--base-option ('Name=Value', repeatable), so that two settings of one build
can be compared.

The games are refereed by match.sh of the match tools (default
/tmp/match-tools/match.sh): UCI for both sides, fresh processes every game,
its built-in openings, each played twice with colours swapped. They are
played in batches (default 40 games, every opening once with each colour);
after each batch the totals so far are printed. With --sprt ELO0 ELO1 a
sequential probability ratio test runs beside the count: the match ends
early, after at least --min-games games, once the log-likelihood ratio of
"test is ELO1 better" against "test is ELO0 better" leaves the bounds
(alpha = beta = 0.05 by default). Without it the match plays --games games.

The games run under `taskset -c CORES` (default 0-5) at --concurrency
(default 6) games at once.

Examples:
    # a branch against main, 400 games at 10 s + 0.1 s
    scripts/strength-match.py --test search --base main
    # two settings of one binary, a sequential test for a gain of 10 Elo
    scripts/strength-match.py --test build/kestx --base build/kestx \\
        --base-option Search=classic --sprt 0 10 --games 2000
"""

import argparse
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def build(ref, build_root, jobs):
    """The kestx of git reference `ref`, built once per commit."""
    sha = subprocess.check_output(["git", "-C", REPO, "rev-parse", "--verify", ref + "^{commit}"],
                                  text=True).strip()
    root = os.path.join(build_root, sha[:12])
    exe = os.path.join(root, "build", "kestx")
    if os.path.exists(exe):
        return exe, sha
    src = os.path.join(root, "src")
    if os.path.exists(root):
        shutil.rmtree(root)
    os.makedirs(src)
    archive = subprocess.Popen(["git", "-C", REPO, "archive", sha], stdout=subprocess.PIPE)
    subprocess.check_call(["tar", "-x", "-C", src], stdin=archive.stdout)
    if archive.wait() != 0:
        sys.exit(f"git archive {ref} failed")
    bdir = os.path.join(root, "build")
    log = open(os.path.join(root, "build.log"), "w")
    for cmd in (["cmake", "-S", src, "-B", bdir, "-DCMAKE_BUILD_TYPE=Release", "-DKEST_BUILD_TESTS=OFF"],
                ["cmake", "--build", bdir, "-j", str(jobs), "--target", "kestx"]):
        if subprocess.call(cmd, stdout=log, stderr=subprocess.STDOUT) != 0:
            sys.exit(f"building {ref} failed: see {log.name}")
    return exe, sha


def engine(side, build_root, jobs):
    """(command, description) of a side given as a path, a reference, or
    'cmd:COMMAND' (any engine's command line, used as it stands)."""
    if side.startswith("cmd:"):
        return side[4:], side[4:]
    if os.path.isfile(side) and os.access(side, os.X_OK):
        return os.path.abspath(side), side
    exe, sha = build(side, build_root, jobs)
    return exe, f"{side} ({sha[:9]})"


def elo(score):
    if score <= 0:
        return -math.inf
    if score >= 1:
        return math.inf
    return -400 * math.log10(1 / score - 1)


def expected(elo_diff):
    return 1 / (1 + 10 ** (-elo_diff / 400))


class Totals:
    def __init__(self):
        self.w = self.d = self.l = 0
        self.faults = []
        self.terminations = {}
        self.stats = {1: {}, 2: {}}

    @property
    def n(self):
        return self.w + self.d + self.l

    def add(self, result):
        for g in result["games"]:
            e1_white = g["whiteEngine"] == 1
            if g["result"] == "1-0":
                self.w += e1_white
                self.l += not e1_white
            elif g["result"] == "0-1":
                self.l += e1_white
                self.w += not e1_white
            elif g["result"] == "1/2-1/2":
                self.d += 1
            key = g["code"] + (f" by engine{g['faultBy']}" if g.get("faultBy") else "")
            self.terminations[key] = self.terminations.get(key, 0) + 1
            if g.get("faultBy"):
                self.faults.append(f"game {g['game']}: engine{g['faultBy']} {g['reason']}")
            for i in (1, 2):
                for k, v in g["stats"][str(i)].items():
                    s = self.stats[i]
                    s[k] = max(s.get(k, 0), v) if k == "maxMs" else s.get(k, 0) + v

    def score(self):
        return (self.w + self.d / 2) / self.n

    def variance(self):
        s = self.score()
        return (self.w * (1 - s) ** 2 + self.d * (0.5 - s) ** 2 + self.l * s ** 2) / self.n

    def elo_interval(self):
        """Elo, and its 95 % bounds, from the per-game (trinomial) variance."""
        s = self.score()
        se = math.sqrt(self.variance() / self.n)
        lo, hi = max(0.0, s - 1.959964 * se), min(1.0, s + 1.959964 * se)
        return elo(s), elo(lo), elo(hi)

    def llr(self, elo0, elo1):
        """The log-likelihood ratio of the sequential test (normal approximation)."""
        var = self.variance()
        if self.n == 0 or var == 0:
            return 0.0
        s0, s1 = expected(elo0), expected(elo1)
        return self.n * (s1 - s0) * (2 * self.score() - s0 - s1) / (2 * var)

    def engine_figures(self, i):
        s = self.stats[i]
        nps = s["nodes"] / (s["nodeMs"] / 1000) if s.get("nodeMs") else 0
        depth = s["depthSum"] / s["withPv"] if s.get("withPv") else 0
        per_move = s["ms"] / s["moves"] / 1000 if s.get("moves") else 0
        return nps, depth, per_move

    def lines(self, names):
        e, lo, hi = self.elo_interval()
        margin = (hi - lo) / 2
        out = [f"{names[0]} vs {names[1]}: {self.n} games, W-D-L {self.w}-{self.d}-{self.l}, "
               f"score {100 * self.score():.1f} %, Elo {e:+.1f} +/- {margin:.1f} (95 %: {lo:+.1f} .. {hi:+.1f})"]
        for i in (1, 2):
            nps, depth, per_move = self.engine_figures(i)
            out.append(f"  {names[i - 1]}: {nps / 1e6:.2f} Mnodes/s, average depth {depth:.2f}, "
                       f"{per_move:.3f} s/move")
        out.append("  terminations: " + ", ".join(f"{k} {v}" for k, v in sorted(self.terminations.items())))
        out.append("  faults: " + ("; ".join(self.faults) if self.faults else "none"))
        return out


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--test", required=True, help="engine under test: git reference or executable")
    p.add_argument("--base", required=True, help="the engine it is measured against")
    p.add_argument("--test-option", action="append", default=[], help="UCI option Name=Value for --test")
    p.add_argument("--base-option", action="append", default=[], help="UCI option Name=Value for --base")
    p.add_argument("--test-name", help="name shown for --test")
    p.add_argument("--base-name", help="name shown for --base")
    p.add_argument("--base-proto", default="uci", help="protocol of --base: uci (default) or xboard")
    p.add_argument("--games", type=int, default=400, help="games at most (default 400)")
    p.add_argument("--batch", type=int, default=40, help="games per batch (default 40)")
    p.add_argument("--tc", default="0 10 0.1", help="match.sh clock 'MOVES BASE INC' (default '0 10 0.1')")
    p.add_argument("--sprt", nargs=2, type=float, metavar=("ELO0", "ELO1"), help="sequential test bounds")
    p.add_argument("--alpha", type=float, default=0.05)
    p.add_argument("--beta", type=float, default=0.05)
    p.add_argument("--min-games", type=int, default=0, help="no early stop before this many games")
    p.add_argument("--concurrency", type=int, default=6)
    p.add_argument("--cores", default="0-5", help="taskset core list (default 0-5)")
    p.add_argument("--openings", default="builtin", help="match.sh openings (default builtin)")
    p.add_argument("--logdir", help="logs, PGN and per-batch JSON (default a new directory under /tmp)")
    p.add_argument("--build-root", default="/tmp/strength-builds", help="where references are built")
    p.add_argument("--jobs", type=int, default=4, help="build jobs (default 4)")
    p.add_argument("--match", default="/tmp/match-tools/match.sh", help="the referee")
    args = p.parse_args()

    test_cmd, test_desc = engine(args.test, args.build_root, args.jobs)
    base_cmd, base_desc = engine(args.base, args.build_root, args.jobs)
    names = [args.test_name or "test", args.base_name or "base"]
    logdir = args.logdir or tempfile.mkdtemp(prefix="strength-", dir="/tmp")
    os.makedirs(logdir, exist_ok=True)
    print(f"test: {test_desc} {' '.join(args.test_option)}")
    print(f"base: {base_desc} {' '.join(args.base_option)}")
    print(f"tc {args.tc}, up to {args.games} games, cores {args.cores}, concurrency {args.concurrency}, "
          f"logs in {logdir}", flush=True)
    if args.sprt:
        lower = math.log(args.beta / (1 - args.alpha))
        upper = math.log((1 - args.beta) / args.alpha)

    totals = Totals()
    verdict = None
    batch = 0
    while totals.n < args.games:
        games = min(args.batch, args.games - totals.n)
        out = os.path.join(logdir, f"batch-{batch:03d}")
        cmd = ["taskset", "-c", args.cores, args.match, "--engine1", test_cmd, "--engine2", base_cmd,
               "--proto1", "uci", "--proto2", args.base_proto, "--name1", names[0], "--name2", names[1],
               "--games", str(games), "--tc", args.tc, "--openings", args.openings,
               "--opening-offset", str((totals.n // 2) % 20 if args.openings == "builtin" else 0),
               "--concurrency", str(args.concurrency), "--logdir", out, "--json", out + ".json",
               "--pgn", os.path.join(logdir, "games.pgn"), "--quiet"]
        for o in args.test_option:
            cmd += ["--uciopt1", o]
        for o in args.base_option:
            cmd += ["--uciopt2", o]
        if subprocess.call(cmd, stdout=subprocess.DEVNULL) != 0:
            sys.exit(f"match.sh failed in batch {batch}: see {out}")
        with open(out + ".json") as f:
            totals.add(json.load(f))
        batch += 1
        e, lo, hi = totals.elo_interval()
        line = f"after {totals.n}: {totals.w}-{totals.d}-{totals.l}, Elo {e:+.1f} +/- {(hi - lo) / 2:.1f}"
        if args.sprt:
            llr = totals.llr(*args.sprt)
            line += f", LLR {llr:+.2f} ({lower:+.2f} .. {upper:+.2f})"
            if totals.n >= args.min_games and (llr <= lower or llr >= upper):
                verdict = "H1 accepted (test gains)" if llr >= upper else "H0 accepted (no gain)"
        print(line, flush=True)
        if verdict:
            break

    print()
    for line in totals.lines(names):
        print(line)
    if args.sprt:
        print(f"  sequential test [{args.sprt[0]:g}, {args.sprt[1]:g}]: " + (verdict or "no decision"))
    with open(os.path.join(logdir, "summary.txt"), "w") as f:
        f.write("\n".join(totals.lines(names)) + "\n")
    return 1 if totals.faults else 0


if __name__ == "__main__":
    sys.exit(main())
