#!/bin/sh
# Builds random_pgn beside the Release build's libraries:
#   tests/book/tools/build-random-pgn.sh [build-dir]   (default: build)
# then e.g.  build/random_pgn 200000 1 > /tmp/random-200k.pgn
set -e
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=${1:-build}
cd "$root"
g++ -std=c++20 -O2 -fno-pie -no-pie -I. tests/book/tools/random_pgn.cpp \
  "$build/libkest_book.a" "$build/libkest_search.a" "$build/libkest_notation.a" "$build/libkest_core.a" \
  -pthread -o "$build/random_pgn"
