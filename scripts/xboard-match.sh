#!/usr/bin/env bash
# xboard-match.sh -- play build/kestx (or build/kest) against another xboard
# engine in the real xboard GUI, run headless (xboard -noGUI on a private Xvfb
# display).
#
# Needs xboard (4.9) and Xvfb installed (Debian: apt-get install xboard xvfb;
# xboard lives in /usr/games). Each game is a separate xboard run with fresh
# engines in fresh working directories, so every game leaves its own logs:
#   LOGDIR/gNNN/xboard.debug  all engine traffic as xboard saw it
#   LOGDIR/gNNN/xboard.out    xboard's own stdout/stderr
#   LOGDIR/gNNN/kestx/        kestx's working directory (its games.pgn); kest/ for
#                             kest (its kestgames.log)
#   LOGDIR/gNNN/opponent/     the opponent's working directory
#   LOGDIR/gNNN/*.exit        each engine's exit status
#   LOGDIR/games.pgn          the PGN of all games, written by xboard
# At the end it prints one line per game, the W/D/L score of the program and every
# fault seen: illegal moves, time forfeits, false claims, crashes, engines that
# failed to start, and "Error" lines in the debug logs.
set -u

usage() {
  cat <<'EOF'
usage: scripts/xboard-match.sh --opponent CMD [options]
  --opponent CMD      opponent's xboard command, e.g. /usr/games/fairymax
                      or '/usr/games/phalanx -l- -b- -p-'
  --program NAME      the program under test: kestx (default) or kest, from
                      build/ of this checkout
  --games N           number of games (default 2); the program is White in odd games
  --tc 'M B I'        M moves per B seconds, I seconds increment (default '40 30 0');
                      M 0 = whole game; xboard drops M when I > 0
  --ponder on|off     pondering for both engines (xboard -ponder/-xponder; default off)
  --openings FILE     FENs, one a line, each played twice with colours swapped
                      (default: 16 built-in openings; 'none' = initial position)
  --opening-offset K  start with the (K+1)-th opening (default 0)
  --logdir DIR        where logs go (default xboard-logs-DATE-PID)
  --kestx PATH        engine under test (default: build/NAME of this checkout)
  --kestx-file FILE   copy FILE into the program's working directory before each
                      game (repeatable; e.g. kestx.ini, book.bk)
  --xboard-args '...' extra xboard options (split on blanks)
  --summary LOGDIR    only summarise the games of an earlier run again
EOF
  exit "${1:-0}"
}

here=$(cd "$(dirname "$0")/.." && pwd)
opponent='' games=2 tc='40 30 0' ponder=off openings=builtin offset=0 logdir='' kestx='' name=kestx
summary_only=
kestx_files=() extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    --opponent) opponent=$2; shift ;;
    --games) games=$2; shift ;;
    --tc) tc=$2; shift ;;
    --ponder) ponder=$2; shift ;;
    --openings) openings=$2; shift ;;
    --opening-offset) offset=$2; shift ;;
    --logdir) logdir=$2; shift ;;
    --program) name=$2; shift ;;
    --kestx) kestx=$2; shift ;;
    --kestx-file) kestx_files+=("$(realpath "$2")"); shift ;;
    --xboard-args) read -r -a more <<<"$2"; extra+=("${more[@]}"); shift ;;
    --summary) summary_only=1; logdir=$2; shift ;;
    -h|--help) usage 0 ;;
    *) echo "unknown option: $1" >&2; usage 2 ;;
  esac
  shift
done

# Runs an engine and records its pid and exit status: xboard does not notice a
# crashed engine (the game just ends when the dead engine's flag falls). The
# wrapper takes xboard's SIGINT/SIGTERM; the engine still gets "quit" and EOF.
wrapper() { # FILE NAME COMMAND -> FILE runs COMMAND, writes NAME.pid, NAME.exit
  cat >"$1" <<EOF
#!/bin/bash
trap : INT TERM
$3 <&0 &
pid=\$!
echo \$pid >$(printf %q "$2.pid")
while :; do wait \$pid; st=\$?; kill -0 \$pid 2>/dev/null || break; done
echo \$st >$(printf %q "$2.exit")
EOF
  chmod +x "$1"
}

# Prints one line for game G in DIR and any faults seen in its logs; K is
# xboard's name for the program there (first or second).
report_game() { # G DIR K
  local g=$1 dir=$2 k=$3 o white black result why pgn="$2/game.pgn" dbg="$2/xboard.debug"
  [ "$k" = first ] && o=second || o=first
  white=$(sed -n 's/^\[White "\(.*\)"\]/\1/p' "$pgn" 2>/dev/null)
  black=$(sed -n 's/^\[Black "\(.*\)"\]/\1/p' "$pgn" 2>/dev/null)
  result=$(sed -n 's/^\[Result "\(.*\)"\]/\1/p' "$pgn" 2>/dev/null)
  why=$(grep -o '{[^}]*} *\(1-0\|0-1\|1/2-1/2\|\*\)[[:space:]]*$' "$pgn" 2>/dev/null | tail -1 | sed 's/} *[^}]*$/}/')
  local score=none
  case "$k:$result" in
    first:1-0|second:0-1) score=win ;; first:0-1|second:1-0) score=loss ;; *:1/2-1/2) score=draw ;;
  esac
  if [ -z "$result" ]; then  # no move was played; xboard's score line still tells
    local a b c
    IFS=- read -r a b c < <(sed -n 's/.*final score \([0-9-]*\).*/\1/p' "$dir/xboard.out")
    [ "$k" = second ] && { local t=$a; a=$b; b=$t; }
    [ "${a:-0}" = 1 ] && score=win; [ "${b:-0}" = 1 ] && score=loss; [ "${c:-0}" = 1 ] && score=draw
    why="(no moves; $(grep -h 'final score' "$dir/xboard.out" || echo 'no result'))"
    grep -q 'Failed to start' "$dir/xboard.out" && { score=none; why='(an engine failed to start)'; }
  fi
  echo "game $g: $white - $black $result $score $why"
  echo "$score" >"$dir/score"
  {
    grep -h 'Failed to start\|exited unexpectedly' "$dir/xboard.out"
    local by=$name; [ "$score" = win ] && by=opponent  # xboard's verdicts name the loser
    case "$why" in
      *invalid\ move*|*llegal*) echo "illegal move by $by: $why" ;;
      *on\ time*) echo "time forfeit by $by: $why" ;;
      *[Ff]alse*) echo "false claim by $by: $why" ;;
    esac
    # 143/137: ended by xboard's SIGTERM or at the time limit; other non-zero: a crash
    case "$(cat "$dir/$name.exit" 2>/dev/null || echo none)" in
      0|143|137|none) ;; hung) echo "$name did not exit after the game" ;;
      *) echo "$name crashed: exit status $(cat "$dir/$name.exit")" ;;
    esac
    case "$(cat "$dir/xboard.rc")" in 124|137) echo "xboard killed at the time limit" ;; esac
    # The program's stderr is in the debug log too (sanitizer reports say
    # "ERROR"/"runtime error"); kest echoes every line it receives, which are
    # not its own words.
    grep -hi "^[0-9]* <$k *: .*\(error\|illegal move\)" "$dbg" | grep -v 'RECEIVED FROM STDIN: \|Xboard> line = ' |
      sed "s/^[0-9]* <[a-z]* *: /$name said: /"
    grep -h '^[^0-9].*[Ee]rror' "$dbg"
  } 2>/dev/null | sort | uniq -c | sed "s/^ */  fault g$g: /" | tee -a "$logdir/faults"
  # The opponent's complaints (often about commands it does not know) and how
  # the engines ended are noted apart.
  {
    grep -h "^[0-9]* <$o *: .*\(Error\|Illegal move\)" "$dbg" | sed 's/^[0-9]* <[a-z]* *: /opponent said: /'
    for side in $name opponent; do echo "$side exit status: $(cat "$dir/$side.exit" || echo none)"; done
  } 2>/dev/null >>"$logdir/notes"
}

# Prints the W/D/L score of the program over all games of the run and the faults.
summary() {
  local w d l
  w=$(grep -lx win "$logdir"/g*/score 2>/dev/null | wc -l)
  d=$(grep -lx draw "$logdir"/g*/score 2>/dev/null | wc -l)
  l=$(grep -lx loss "$logdir"/g*/score 2>/dev/null | wc -l)
  echo "$(head -1 "$logdir/match.txt"): $name +$w =$d -$l"
  if [ -s "$logdir/notes" ]; then
    echo "notes (not counted as faults):"; sort "$logdir/notes" | uniq -c
  fi
  if [ -s "$logdir/faults" ]; then
    echo "faults (count per game):"; cat "$logdir/faults"; return 1
  fi
  echo "no faults"
}

if [ -n "$summary_only" ]; then
  name=$(cat "$logdir/program" 2>/dev/null || echo kestx)
  : >"$logdir/faults"; : >"$logdir/notes"
  for dir in "$logdir"/g[0-9]*; do
    g=$((10#${dir##*/g}))
    report_game "$g" "$dir" "$([ $((g % 2)) -eq 1 ] && echo first || echo second)"
  done
  summary; exit
fi

[ -n "$opponent" ] || usage 2
case "$name" in kestx|kest) ;; *) echo "--program is kestx or kest" >&2; usage 2 ;; esac
: "${kestx:=$here/build/$name}"
xboard=$(command -v xboard || echo /usr/games/xboard)
[ -x "$xboard" ] || { echo "xboard not found (apt-get install xboard)" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "Xvfb not found (apt-get install xvfb)" >&2; exit 2; }
[ -x "$kestx" ] || { echo "no engine at $kestx (build it first)" >&2; exit 2; }
kestx=$(realpath "$kestx")
read -r moves base inc <<<"$tc"
: "${logdir:=xboard-logs-$(date +%Y%m%d-%H%M%S)-$$}"
mkdir -p "$logdir" && logdir=$(realpath "$logdir")

# Openings go to xboard as FENs (-lpf/-lpi).
fens="$logdir/openings.fen"
case "$openings" in
  none) : >"$fens" ;;
  builtin) cat >"$fens" <<'EOF'
r1bqkbnr/1ppp1ppp/p1n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 0 4
r1bqk1nr/pppp1ppp/2n5/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4
rnbqkb1r/pp2pppp/3p1n2/8/3NP3/8/PPP2PPP/RNBQKB1R w KQkq - 1 5
r1bqkbnr/pp1ppppp/2n5/2p5/4P3/2N3P1/PPPP1P1P/R1BQKBNR b KQkq - 0 3
rnbqk1nr/ppp2ppp/4p3/3p4/1b1PP3/2N5/PPP2PPP/R1BQKBNR w KQkq - 2 4
rn1qkbnr/pp2pppp/2p5/3pPb2/3P4/8/PPP2PPP/RNBQKBNR w KQkq - 1 4
rnb1kbnr/ppp1pppp/8/q7/8/2N5/PPPP1PPP/R1BQKBNR w KQkq - 2 4
rnbqkb1r/ppp2ppp/4pn2/3p4/2PP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 2 4
rnbqkb1r/pp2pppp/2p2n2/3p4/2PP4/5N2/PP2PPPP/RNBQKB1R w KQkq - 2 4
rnbqk2r/ppp1ppbp/3p1np1/8/2PPP3/2N5/PP3PPP/R1BQKBNR w KQkq - 0 5
rnbqk2r/pppp1ppp/4pn2/8/1bPP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 2 4
rnbqkb1r/pppp1ppp/5n2/4p3/2P5/2N3P1/PP1PPP1P/R1BQKBNR b KQkq - 0 3
rnbqkb1r/pp2pppp/2p2n2/3p4/8/5NP1/PPPPPPBP/RNBQK2R w KQkq - 0 4
rnbqkb1r/pppp2pp/4pn2/5p2/3P4/6P1/PPP1PPBP/RNBQK1NR w KQkq - 0 4
rnbqkbnr/pppp1ppp/8/8/4Pp2/5N2/PPPP2PP/RNBQKB1R b KQkq - 1 3
rnbqkb1r/ppp1pppp/3p4/3nP3/3P4/8/PPP2PPP/RNBQKBNR w KQkq - 0 4
EOF
  ;;
  *) grep -v '^[[:space:]]*\(#\|$\)' "$openings" >"$fens" || { echo "no FENs in $openings" >&2; exit 2; } ;;
esac
nfens=$(wc -l <"$fens")

# Time control: xboard takes minutes:seconds. The time limit of a game is both
# clocks over 500 moves plus a minute: it only catches a hung xboard.
tcargs=(-tc "$((base / 60)):$(printf %02d $((base % 60)))")
if [ "$inc" -gt 0 ] || [ "$moves" -eq 0 ]; then tcargs+=(-inc "$inc"); per_side=$((base + 500 * inc))
else tcargs+=(-mps "$moves"); per_side=$((base * ((500 + moves - 1) / moves)))
fi
limit=$((2 * per_side + 60))
[ "$ponder" = on ] && ponderarg=-ponder || ponderarg=-xponder

# A private X server; -displayfd picks a free display number.
Xvfb -displayfd 3 -screen 0 640x480x8 -nolisten tcp 3>"$logdir/display" 2>"$logdir/xvfb.err" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null' EXIT
for _ in $(seq 50); do [ -s "$logdir/display" ] && break; sleep 0.1; done
[ -s "$logdir/display" ] || { echo "Xvfb did not start: $(cat "$logdir/xvfb.err")" >&2; exit 1; }
export DISPLAY=":$(head -1 "$logdir/display")"
echo "$name" >"$logdir/program"
echo "$name vs $opponent, $games games, tc '$tc', ponder $ponder" >"$logdir/match.txt"
echo "$(cat "$logdir/match.txt"), display $DISPLAY, logs in $logdir"

settings="$logdir/xboardrc"; : >"$settings"
: >"$logdir/faults"; : >"$logdir/notes"; : >"$logdir/games.pgn"
for g in $(seq "$games"); do
  dir=$(printf '%s/g%03d' "$logdir" "$g")
  mkdir -p "$dir/$name" "$dir/opponent"
  for f in "${kestx_files[@]}"; do cp "$f" "$dir/$name/"; done
  wrapper "$dir/run-$name" "$dir/$name" "$(printf %q "$kestx")"
  wrapper "$dir/run-opponent" "$dir/opponent" "$opponent"
  if [ $((g % 2)) -eq 1 ]; then
    k=first; engines=(-fcp "$dir/run-$name" -fd "$dir/$name" -scp "$dir/run-opponent" -sd "$dir/opponent")
  else
    k=second; engines=(-fcp "$dir/run-opponent" -fd "$dir/opponent" -scp "$dir/run-$name" -sd "$dir/$name")
  fi
  opening=()
  [ "$nfens" -gt 0 ] && opening=(-lpf "$fens" -lpi $(( ((g - 1) / 2 + offset) % nfens + 1 )))
  # timeout kills xboard's whole process group (xboard and both engines);
  # xboard waits for ever after an engine failed to start, so stop it then.
  timeout -k 5 "$limit" "$xboard" "${engines[@]}" -mg 1 -sgf "$dir/game.pgn" \
    -noGUI -xexit -autoCallFlag true "$ponderarg" -matchPause 500 \
    -saveSettingsOnExit false -settingsFile "$settings" -soundProgram "" \
    -debug -engineDebugOutput 1 -nameOfDebugFile "$dir/xboard.debug" \
    -reuseFirst false -reuseSecond false "${tcargs[@]}" "${opening[@]}" "${extra[@]}" \
    >"$dir/xboard.out" 2>&1 &
  xb=$!
  while kill -0 "$xb" 2>/dev/null; do
    grep -qs 'Failed to start' "$dir/xboard.out" && kill "$xb"
    sleep 1
  done
  wait "$xb"; echo $? >"$dir/xboard.rc"
  sleep 1
  for side in $name opponent; do  # an engine that ignored "quit" is stopped here
    pid=$(cat "$dir/$side.pid" 2>/dev/null) && kill -0 "$pid" 2>/dev/null &&
      { echo hung >"$dir/$side.exit"; kill -9 "$pid"; }
  done
  cat "$dir/game.pgn" >>"$logdir/games.pgn" 2>/dev/null
  report_game "$g" "$dir" "$k"
done

summary
