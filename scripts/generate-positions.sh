#!/bin/bash
# Generates training positions for the tuner of the full-strength
# evaluation: games of the engine against itself (the classic evaluation
# against the tuned one, so that both colours of an opening give two
# games) at a fixed depth from random openings drawn from a seed, played
# by the match referee, then the quiet positions of every game with the
# game's result. See tools/README.md.
#
#   scripts/generate-positions.sh OUTDIR SEED CHUNKS [DEPTH]
#
# Each chunk is 500 games from 250 openings of 8 random plies (seed SEED +
# chunk number); OUTDIR gets chunk-N.json (the referee's records),
# games.txt (one game a line) and positions.txt ("FEN;result").
# Environment: KESTX (the engine, default build/kestx), KESTX2 (the second
# engine, default the same), KEST_TUNE (default
# build/kest-tune), MATCH (default /tmp/match-tools/match.sh), CORES
# (taskset list, default 6-9), CONCURRENCY (default 4), ENGINE1_OPTION and
# ENGINE2_OPTION (EvalMode of each side, default classic and tuned; both
# sides play the classic search).
set -euo pipefail

if [ $# -lt 3 ]; then
  sed -n '8,9p' "$0" | sed 's/^# *//'
  exit 2
fi
out=$1 seed=$2 chunks=$3 depth=${4:-5}
kestx=$(realpath "${KESTX:-build/kestx}")
kestx2=$(realpath "${KESTX2:-$kestx}")
tune=$(realpath "${KEST_TUNE:-build/kest-tune}")
match=${MATCH:-/tmp/match-tools/match.sh}
cores=${CORES:-6-9}
concurrency=${CONCURRENCY:-4}
mode1=${ENGINE1_OPTION:-classic}
mode2=${ENGINE2_OPTION:-tuned}
mkdir -p "$out"

for ((c = 0; c < chunks; c++)); do
  json=$out/chunk-$c.json
  [ -s "$json" ] && continue
  "$tune" openings $((seed + c)) 250 8 > "$out/openings-$c.txt"
  taskset -c "$cores" "$match" --engine1 "$kestx" --proto1 uci --uciopt1 Search=classic --uciopt1 "EvalMode=$mode1" \
    --engine2 "$kestx2" --proto2 uci --uciopt2 Search=classic --uciopt2 "EvalMode=$mode2" --uciopt1 OwnBook=false --uciopt2 OwnBook=false \
    --games 500 --depth "$depth" --reuse --concurrency "$concurrency" --maxplies 400 \
    --openings "$out/openings-$c.txt" --json "$json.part" --logdir "$out/logs-$c" --quiet | tail -4
  mv "$json.part" "$json"
  rm -rf "$out/logs-$c"
done

# One game a line: result, plies of the opening line, the moves.
python3 - "$out" "$chunks" > "$out/games.txt" <<'PY'
import json, sys
out, chunks = sys.argv[1], int(sys.argv[2])
for c in range(chunks):
    with open(f"{out}/chunk-{c}.json") as f:
        for g in json.load(f)["games"]:
            if g["result"] not in ("1-0", "0-1", "1/2-1/2") or g.get("faultBy"):
                continue
            moves = g["moves"]
            book = sum(1 for m in moves if m.get("book"))
            print(g["result"], book, " ".join(m["lan"] for m in moves))
PY
"$tune" extract < "$out/games.txt" > "$out/positions.txt"
wc -l "$out/positions.txt"
