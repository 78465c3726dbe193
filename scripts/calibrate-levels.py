#!/usr/bin/env python3
"""Measures kestx's strength levels against rated opponents and fits the
table of levels (search/strength_limit.cpp) to what it measured.

    scripts/calibrate-levels.py run --settings 1200,1400,1600,1800,full \\
        --tc '40 20 0' --games 40 --out /tmp/levels/cal-40-20
    scripts/calibrate-levels.py report --out /tmp/levels/cal-40-20[,MORE]
    scripts/calibrate-levels.py fit --out /tmp/levels/cal-40-20

run: each setting (a UCI_Elo value with UCI_LimitStrength on, or "full"
for the engine without a limit) plays --games games against the anchors,
spread evenly over them, in pairs of games on one opening with colours
swapped, fresh processes every game. The openings are the lines of
--openings (a file of move lines or FENs, as match.sh reads them; the pair
numbered k, counted from --pair-offset, plays line k modulo their number), or the
referee's 20 built-in lines, which make one-thread games at a clock repeat
each other closely: use a file of a few hundred distinct lines. The games
are refereed by match.sh of the match tools (default
/tmp/match-tools/match.sh), one pair at a time on each core of --cores
(default 10-14; a one-thread game keeps one core busy, so the pairs on
different cores do not share one). kestx plays under UCI with one thread
and no book. Every game's record is appended
to OUT/games.jsonl as it ends, so that a run that stops can be started
again and goes on where it stood (pairs already played are not played
again); the referee's logs stay in OUT/logs.

report: for each setting and clock, the rating measured: the rating at
which the expected score against the anchors' ratings equals the score
made (the maximum-likelihood performance), with its 95 % margin from the
spread of the games' scores; W-D-L, the score per anchor, and the faults
(time, illegal move, crash, no answer, false claim, rejected move, failed
start), which every calibration game must be free of. --markdown prints
the table for the README.

fit: the mapping from setting to rating measured at one clock (--tc),
as the line through all the games of all settings that makes them most
likely (so that the few games of each setting average out), inverted:
for each point of the table it prints the setting whose fitted rating is
the point's Elo, and the figures of the present table at that setting
(nodes geometrically, the rest linearly, as strengthLevel interpolates),
as rows to put into LEVEL_POINTS. Check the new table with fresh games.

The anchors and their ratings on the scale of the project's ladder:
Stockfish 15.1 with UCI_LimitStrength at 1350, 1500 and 1800 (its own
UCI_Elo), Fairy-Max 5.0b (1735) and HoiChess 0.22 (1643); for the top
levels Stockfish at 2000 to 2800 in steps of 200 (--anchors names them).
"""

import argparse
import json
import math
import os
import queue
import re
import subprocess
import sys
import threading
from concurrent.futures import ThreadPoolExecutor

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FAULTS = {"illegal", "time", "crash", "noanswer", "falseclaim", "rejected", "startfail"}
BUILTIN_OPENINGS = 20  # the referee's built-in lines


def stockfish(elo):
    return {
        "cmd": "/usr/games/stockfish",
        "proto": "uci",
        "options": ["Threads=1", "UCI_LimitStrength=true", f"UCI_Elo={elo}"],
        "rating": elo,
    }


ANCHORS = {
    "sf1350": stockfish(1350),
    "sf1500": stockfish(1500),
    "sf1800": stockfish(1800),
    "sf2000": stockfish(2000),
    "sf2200": stockfish(2200),
    "sf2400": stockfish(2400),
    "sf2600": stockfish(2600),
    "sf2800": stockfish(2800),
    "fairymax": {"cmd": "/usr/games/fairymax", "proto": "xboard", "options": [], "rating": 1735},
    "hoichess": {
        "cmd": "/usr/games/hoichess -x --norc --initcmd 'hash size 32M'",
        "proto": "xboard",
        "options": [],
        "rating": 1643,
    },
}
DEFAULT_ANCHORS = "sf1350,sf1500,sf1800,fairymax,hoichess"


def setting_options(setting, extra):
    """The UCI options of kestx for a setting."""
    options = ["Threads=1", "OwnBook=false"] + list(extra)
    if setting == "full":
        return options + ["UCI_LimitStrength=false"]
    return options + ["UCI_LimitStrength=true", f"UCI_Elo={int(setting)}"]


def read_games(out):
    """The records of the games in OUT (report and fit: of several, comma-separated)."""
    games = []
    for d in out.split(","):
        path = os.path.join(d, "games.jsonl")
        if os.path.exists(path):
            with open(path) as f:
                games += [json.loads(line) for line in f if line.strip()]
    return games


def opening_count(path):
    """The number of openings match.sh finds in a file (or the built-in ones)."""
    if path == "builtin":
        return BUILTIN_OPENINGS
    with open(path) as f:
        return sum(1 for line in f if line.strip() and not line.lstrip().startswith("#"))


def cpu_list(text):
    """The cores of a list such as 0-4,13-14."""
    cores = []
    for part in text.split(","):
        lo, _, hi = part.partition("-")
        cores += range(int(lo), int(hi or lo) + 1)
    return [str(c) for c in cores]


def play_pair(args, setting, anchor_name, tc, pair, lock, cores):
    """Plays one pair of games on a core of its own and appends their records."""
    core = cores.get()
    try:
        play_pair_on(args, setting, anchor_name, tc, pair, lock, core)
    finally:
        cores.put(core)


def play_pair_on(args, setting, anchor_name, tc, pair, lock, core):
    anchor = ANCHORS[anchor_name]
    tag = f"{setting}-{anchor_name}-{tc.replace(' ', '_')}-{pair}"
    logdir = os.path.join(args.out, "logs", tag)
    os.makedirs(logdir, exist_ok=True)
    result_json = os.path.join(logdir, "result.json")
    cmd = ["taskset", "-c", core, args.match,
           "--engine1", args.kestx, "--proto1", "uci", "--name1", f"kestx-{setting}",
           "--engine2", anchor["cmd"], "--proto2", anchor["proto"], "--name2", anchor_name,
           "--games", "2", "--openings", args.openings,
           "--opening-offset", str(pair % opening_count(args.openings)),
           "--tc", tc, "--json", result_json, "--logdir", logdir,
           "--pgn", os.path.join(args.out, "games.pgn"), "--quiet"]
    for o in setting_options(setting, args.option):
        cmd += ["--uciopt1", o]
    for o in anchor["options"]:
        cmd += ["--uciopt2", o]
    with open(os.path.join(logdir, "match.out"), "w") as log:
        subprocess.call(cmd, stdout=log, stderr=subprocess.STDOUT)
    try:
        with open(result_json) as f:
            data = json.load(f)
    except (OSError, ValueError):
        print(f"{tag}: no result (see {logdir}/match.out)", file=sys.stderr)
        return
    records = []
    for g in data["games"]:
        kestx_white = g["whiteEngine"] == 1
        points = {"1-0": 1.0, "0-1": 0.0, "1/2-1/2": 0.5}.get(g["result"])
        if points is None:
            continue
        if not kestx_white:
            points = 1.0 - points
        own = [m for i, m in enumerate(g["moves"]) if not m.get("book") and (i % 2 == 0) == kestx_white]
        records.append({
            "setting": setting, "anchor": anchor_name, "tc": tc, "pair": pair, "game": g["game"],
            "score": points, "code": g["code"], "faultBy": g.get("faultBy"),
            "plies": g["plies"],
            "nodes": sum(m.get("nodes") or 0 for m in own) / max(len(own), 1),
            "depth": sum(m.get("depth") or 0 for m in own) / max(len(own), 1),
            "ms": sum(m.get("ms") or 0 for m in own) / max(len(own), 1),
        })
    with lock:
        with open(os.path.join(args.out, "games.jsonl"), "a") as f:
            for r in records:
                f.write(json.dumps(r) + "\n")
        print(f"{tag}: " + " ".join(f"{r['score']:g}" + (f"({r['code']})" if r["code"] in FAULTS else "")
                                     for r in records), flush=True)


def run(args):
    os.makedirs(args.out, exist_ok=True)
    anchors = args.anchors.split(",")
    done = {(g["setting"], g["anchor"], g["tc"], g["pair"]) for g in read_games(args.out)}
    jobs = []
    pairs_per_anchor = max(1, math.ceil(args.games / 2 / len(anchors)))
    for setting in args.settings.split(","):
        for a, anchor in enumerate(anchors):
            for p in range(pairs_per_anchor):
                pair = a * pairs_per_anchor + p + args.pair_offset
                if (setting, anchor, args.tc, pair) not in done:
                    jobs.append((setting, anchor, pair))
    print(f"{len(jobs)} pairs of games to play", flush=True)
    lock = threading.Lock()
    cores = queue.Queue()
    for c in cpu_list(args.cores):
        cores.put(c)
    with ThreadPoolExecutor(max_workers=cores.qsize()) as pool:
        futures = [pool.submit(play_pair, args, s, a, args.tc, p, lock, cores) for s, a, p in jobs]
        for f in futures:
            try:
                f.result()
            except Exception as e:  # a pair that cannot be read is played again by the next run
                print(f"a pair failed: {e!r}", file=sys.stderr)
    report(args)


def expected(r, ra):
    return 1.0 / (1.0 + 10.0 ** ((ra - r) / 400.0))


def performance(games):
    """(rating, 95 % margin) of the games against their anchors' ratings."""
    total = sum(g["score"] for g in games)
    ratings = [ANCHORS[g["anchor"]]["rating"] for g in games]
    if total <= 0 or total >= len(games):
        return None, None
    lo, hi = -1000.0, 5000.0
    for _ in range(100):
        mid = (lo + hi) / 2
        if sum(expected(mid, ra) for ra in ratings) < total:
            lo = mid
        else:
            hi = mid
    r = (lo + hi) / 2
    slope = sum(expected(r, ra) * (1 - expected(r, ra)) for ra in ratings) * math.log(10) / 400
    spread = math.sqrt(sum((g["score"] - expected(r, ANCHORS[g["anchor"]]["rating"])) ** 2 for g in games))
    return r, 1.96 * spread / slope


def tc_text(tc):
    """A clock as people write it: 40/20 (moves / seconds) or 10+0.1."""
    moves, base, inc = tc.split()
    if moves != "0":
        return f"{moves}/{base}" + (f"+{inc}" if float(inc) else "")
    return f"{base}+{inc}"


def setting_key(s):
    return 1e9 if s == "full" else float(s)


def report(args):
    games = read_games(args.out)
    top = table_points(args.source)[-1][0]  # "full" is the top level
    tcs = sorted({g["tc"] for g in games})
    for tc in tcs:
        at = [g for g in games if g["tc"] == tc]
        settings = sorted({g["setting"] for g in at}, key=setting_key)
        print(f"\nclock {tc} (moves, seconds, increment)")
        if args.markdown:
            print("| setting | clock | games | W-D-L | score | rating measured ± 95 % margin | off by | points against"
                  " each anchor | faults |")
            print("|---|---|---|---|---|---|---|---|---|")
        for s in settings:
            gs = [g for g in at if g["setting"] == s]
            w = sum(g["score"] == 1 for g in gs)
            d = sum(g["score"] == 0.5 for g in gs)
            l = sum(g["score"] == 0 for g in gs)
            faults = sum(g["code"] in FAULTS for g in gs)
            own_faults = sum(g["code"] in FAULTS and g["faultBy"] == 1 for g in gs)
            r, m = performance(gs)
            rt = f"{r:.0f}" if r is not None else "-"
            mt = f"±{m:.0f}" if m is not None else "-"
            off = f"{r - (top if s == 'full' else float(s)):+.0f}" if r is not None else "-"
            score = sum(g["score"] for g in gs) / len(gs)
            per = []
            for a in sorted({g["anchor"] for g in gs}, key=lambda a: ANCHORS[a]["rating"]):
                ga = [g for g in gs if g["anchor"] == a]
                per.append(f"{a} {sum(g['score'] for g in ga):g}/{len(ga)}")
            if args.markdown:
                clock = tc_text(tc)
                print(f"| {s} | {clock} | {len(gs)} | {w}-{d}-{l} | {100 * score:.1f} % | {rt} {mt} | {off} | "
                      + ", ".join(per) + f" | {faults} |")
            else:
                nodes = sum(g["nodes"] for g in gs) / len(gs)
                depth = sum(g["depth"] for g in gs) / len(gs)
                ms = sum(g["ms"] for g in gs) / len(gs)
                print(f"{s:>5}: {len(gs):3} games {w}-{d}-{l} {100 * score:5.1f} %  rating {rt} {mt} ({off})"
                      f"  faults {faults} (kestx {own_faults})  nodes/move {nodes:.0f} depth {depth:.1f}"
                      f" ms/move {ms:.0f}\n       " + ", ".join(per))


def table_points(source):
    """The points of LEVEL_POINTS in search/strength_limit.cpp of the
    source tree the games were played with."""
    text = open(os.path.join(source, "search", "strength_limit.cpp")).read()
    rows = []
    for m in re.finditer(r"\{\s*\.elo = ([A-Z_0-9]+),\s*\.maxNodes = ([0-9']+),\s*\.maxDepth = (\d+),\s*"
                         r"\.candidates = (\d+),\s*\.margin = (\d+),\s*\.timePercent = (\d+)\s*\}", text):
        elo = m.group(1)
        if not elo.isdigit():
            header = open(os.path.join(source, "search", "strength_limit.h")).read()
            elo = re.search(r"MAX_STRENGTH_ELO = (\d+)", header).group(1)
        rows.append([int(elo), int(m.group(2).replace("'", "")), int(m.group(3)), int(m.group(4)),
                     int(m.group(5)), int(m.group(6))])
    return rows


def level_at(rows, elo):
    """The figures of the table at `elo`, as strengthLevel interpolates."""
    elo = min(max(elo, rows[0][0]), rows[-1][0])
    i = 1
    while rows[i][0] < elo:
        i += 1
    lo, hi = rows[i - 1], rows[i]
    t = (elo - lo[0]) / (hi[0] - lo[0])
    nodes = lo[1] * (hi[1] / lo[1]) ** t
    return [nodes] + [lo[k] + (hi[k] - lo[k]) * t for k in range(2, 6)]


def line_fit(games):
    """(a, b) of the rating a + b * setting that makes the games most
    likely, all settings at once (a draw counts as half a win and half a
    loss), so that the noise of each setting's few games averages out."""
    points = [(float(g["setting"]), ANCHORS[g["anchor"]]["rating"], g["score"]) for g in games]
    mean = sum(p[0] for p in points) / len(points)

    def loglik(a, b):
        total = 0.0
        for s, ra, score in points:
            e = min(max(expected(a + b * (s - mean), ra), 1e-9), 1 - 1e-9)
            total += score * math.log(e) + (1 - score) * math.log(1 - e)
        return total

    # Newton's method on the two parameters, from a slope of one.
    a, b = mean, 1.0
    k = math.log(10) / 400
    for _ in range(50):
        ga = gb = haa = hab = hbb = 0.0
        for s, ra, score in points:
            x = s - mean
            e = expected(a + b * x, ra)
            r = (score - e) * k
            w = e * (1 - e) * k * k
            ga += r
            gb += r * x
            haa += w
            hab += w * x
            hbb += w * x * x
        det = haa * hbb - hab * hab
        if det <= 0:
            break
        da = (hbb * ga - hab * gb) / det
        db = (haa * gb - hab * ga) / det
        a += da
        b += db
        if abs(da) < 1e-6 and abs(db) < 1e-9:
            break
    return a - b * mean, b, loglik(a, b)


def fit(args):
    games = [g for g in read_games(args.out) if g["tc"] == args.tc and g["setting"] != "full"]
    measured = []
    for s in sorted({g["setting"] for g in games}, key=setting_key):
        r, m = performance([g for g in games if g["setting"] == s])
        measured.append((float(s), r, m))
    if len(measured) < 2:
        sys.exit("fit needs two settings measured at the clock")
    print("measured: " + ", ".join(f"{s:.0f} -> " + (f"{r:.0f} ±{m:.0f}" if r is not None else "-")
                                   for s, r, m in measured))
    a, b, _ = line_fit(games)
    print(f"fitted: rating = {a:.0f} + {b:.3f} * setting"
          f" (1200 -> {a + b * 1200:.0f}, 1800 -> {a + b * 1800:.0f})")
    if b <= 0:
        sys.exit("the ratings do not rise with the setting: no fit")
    rows = table_points(args.source)
    print("rows for LEVEL_POINTS (the setting of the present table whose fitted rating is the point's Elo,"
          " and its figures):")
    for row in rows[:-1]:
        setting = (row[0] - a) / b
        f = level_at(rows, setting)
        print(f"  {row[0]}: setting {setting:.0f} -> nodes {f[0]:.0f}, depth {f[1]:.0f}, candidates {f[2]:.0f},"
              f" margin {f[3]:.0f}, time {f[4]:.0f} %")


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("command", choices=["run", "report", "fit"])
    p.add_argument("--out", required=True,
                   help="directory of the games and logs (report, fit: several, comma-separated)")
    p.add_argument("--kestx", default=os.path.join(REPO, "build", "kestx"))
    p.add_argument("--settings", default="1200,1400,1600,1800,full",
                   help="UCI_Elo values, or full (comma-separated)")
    p.add_argument("--anchors", default=DEFAULT_ANCHORS, help="of: " + ",".join(ANCHORS))
    p.add_argument("--tc", default="40 20 0", help="MOVES BASE INC, as match.sh takes it")
    p.add_argument("--games", type=int, default=40, help="games per setting")
    p.add_argument("--pair-offset", type=int, default=0,
                   help="the opening of the first pair (fresh games: a new offset)")
    p.add_argument("--openings", default="builtin", help="file of openings for match.sh, or builtin")
    p.add_argument("--option", action="append", default=[], help="further UCI option of kestx, Name=Value")
    p.add_argument("--source", default=REPO,
                   help="report, fit: the source tree of the kestx the games were played with")
    p.add_argument("--match", default="/tmp/match-tools/match.sh")
    p.add_argument("--cores", default="10-14", help="cores to play on, one pair of games at a time on each")
    p.add_argument("--markdown", action="store_true")
    args = p.parse_args()
    args.kestx = os.path.abspath(args.kestx)
    {"run": run, "report": report, "fit": fit}[args.command](args)


if __name__ == "__main__":
    main()
