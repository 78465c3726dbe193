#!/usr/bin/env python3
"""Writes a file of distinct openings for the match referee: the first
moves (SAN) of every game of the PGN files given, one line each, no line
twice.

    scripts/distinct-openings.py GAMES.pgn [MORE.pgn ...] > openings.txt

Each game gives the line of its first --plies plies (default 10); when that
line is already taken it gives its first 12, then its first 8; a game that
gives no new line is left out. Comments, variations, move numbers and
results are skipped. One-thread games at a clock from a few openings repeat
each other nearly move for move, so that a long match from the referee's
20 built-in lines holds few different games; this file makes every game a
new one (the strength measurements in docs/STRENGTH.md used such a file of
414 lines made from the engine and referee games beside the project).
"""

import argparse
import re
import sys

RESULT = re.compile(r"^(1-0|0-1|1/2-1/2|\*)$")
MOVE_NUMBER = re.compile(r"^\d+\.+")


def games(text):
    """The movetext of each game of a PGN text, tags left out."""
    for game in re.split(r"\n\s*\n(?=\[)", text):
        yield "\n".join(line for line in game.splitlines() if not line.startswith("["))


def moves(movetext):
    """The SAN moves of one game's movetext."""
    movetext = re.sub(r"\{[^}]*\}", " ", movetext)
    while True:  # variations may nest
        stripped = re.sub(r"\([^()]*\)", " ", movetext)
        if stripped == movetext:
            break
        movetext = stripped
    out = []
    for token in movetext.split():
        if token.startswith(";") or token.startswith("$") or RESULT.match(token):
            continue
        token = MOVE_NUMBER.sub("", token)
        if token:
            out.append(token)
    return out


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("pgn", nargs="+")
    p.add_argument("--plies", type=int, default=10)
    args = p.parse_args()
    seen = set()
    for name in args.pgn:
        with open(name, encoding="utf-8", errors="replace") as f:
            text = f.read()
        for movetext in games(text):
            line = moves(movetext)
            for n in (args.plies, args.plies + 2, args.plies - 2):
                if n <= 0 or len(line) < n:
                    continue
                key = " ".join(line[:n])
                if key not in seen:
                    seen.add(key)
                    print(key)
                    break
    return 0


if __name__ == "__main__":
    sys.exit(main())
