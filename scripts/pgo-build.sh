#!/usr/bin/env bash
# Profile-guided build of kestx and kest: builds instrumented programs,
# trains them on the fixed search signature and on perft, then builds the
# programs again with those profiles. The result is in build-pgo/.
#   scripts/pgo-build.sh [extra cmake options]
set -euo pipefail
cd "$(dirname "$0")/.."
profiles="$PWD/build-pgo-profiles"
rm -rf "$profiles" build-pgo-train
cmake -S . -B build-pgo-train -DCMAKE_BUILD_TYPE=Release -DKEST_BUILD_TESTS=OFF \
  -DKEST_PGO=generate -DKEST_PGO_DIR="$profiles" "$@"
cmake --build build-pgo-train -j"$(nproc)"

train=$(mktemp -d)
trap 'rm -rf "$train"' EXIT
(cd "$train" && "$OLDPWD/build-pgo-train/kestx" bench > /dev/null)
# perft from the start position and from a middlegame, through the
# console. A line arriving would stop a count, so each command waits for
# the answer of the one before.
perft() {
  local out="$train/perft.out" program="$PWD/build-pgo-train/kestx"
  : > "$out"
  (cd "$train" && {
    for line in "perft 5" "setboard r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1" "perft 4"; do
      echo "$line"
      case $line in perft*) until grep -q "^perft ${line#perft }:" "$out"; do sleep 0.1; done ;; esac
    done
    echo quit
  } | "$program" m=6 > "$out")
}
perft
if [ -x build-pgo-train/kest ]; then (cd "$train" && "$OLDPWD/build-pgo-train/kest" bench > /dev/null) || true; fi

cmake -S . -B build-pgo -DCMAKE_BUILD_TYPE=Release -DKEST_BUILD_TESTS=OFF \
  -DKEST_PGO=use -DKEST_PGO_DIR="$profiles" "$@"
cmake --build build-pgo -j"$(nproc)"
echo "profile-guided programs: build-pgo/kestx$( [ -x build-pgo/kest ] && echo ' build-pgo/kest')"
