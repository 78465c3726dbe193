#!/usr/bin/env python3
"""Writes book/polyglot_random.h, the 781 random numbers of the polyglot
book format, from the format's description.

    scripts/polyglot-random-table.py [FORMAT_HTML] > book/polyglot_random.h

FORMAT_HTML is the description that Debian's package polyglot installs,
/usr/share/doc/polyglot/book_format.html by default. The numbers are read
from its table "Random64[781]" in the order it gives them; the script
refuses a table of any other length and checks the format's first test
key (the initial position) before it writes anything.
"""

import re
import sys

DEFAULT_SOURCE = "/usr/share/doc/polyglot/book_format.html"
COUNT = 781
START_KEY = 0x463B96181691FC9C  # the format's key of the initial position


def read_numbers(text):
    start = text.find("Random64[781]")
    if start < 0:
        sys.exit("no table Random64[781] in the description")
    end = text.find("};", start)
    numbers = [int(h, 16) for h in re.findall(r"U64\(0x([0-9A-Fa-f]{16})\)", text[start:end])]
    if len(numbers) != COUNT:
        sys.exit(f"the table holds {len(numbers)} numbers, not {COUNT}")
    return numbers


def start_position_key(numbers):
    """The key of the initial position as the format defines it: white to
    move, all four castling rights, no en-passant file."""
    # kind of piece: black pawn 0, white pawn 1, ... black king 10, white king 11
    back_rank = [6, 2, 4, 8, 10, 4, 2, 6]  # the black kinds of r n b q k b n r
    key = 0
    for file in range(8):
        key ^= numbers[64 * (back_rank[file] + 1) + file]  # white men on rank 1
        key ^= numbers[64 * 1 + 8 + file]  # white pawns on rank 2
        key ^= numbers[64 * 0 + 48 + file]  # black pawns on rank 7
        key ^= numbers[64 * back_rank[file] + 56 + file]  # black men on rank 8
    for castle in range(4):
        key ^= numbers[768 + castle]
    return key ^ numbers[780]


def main():
    source = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_SOURCE
    with open(source, encoding="latin-1") as f:
        numbers = read_numbers(f.read())
    if start_position_key(numbers) != START_KEY:
        sys.exit("the table does not give the format's key of the initial position")
    out = sys.stdout
    out.write("#pragma once\n")
    out.write("// The 781 random numbers of the polyglot book format, in the format's\n")
    out.write("// order: 768 for a man on a square (64 x kind + square), 4 for the\n")
    out.write("// castling rights, 8 for the en-passant file, 1 for white to move.\n")
    out.write("// Written by scripts/polyglot-random-table.py from the format's\n")
    out.write("// description; not to be edited by hand.\n\n")
    out.write("#include <array>\n#include <cstdint>\n\nnamespace kest {\n\n")
    out.write(f"inline constexpr std::array<std::uint64_t, {COUNT}> POLYGLOT_RANDOM = {{\n")
    for i in range(0, COUNT, 4):  # four to a line, as the source format lays them out
        row = ", ".join(f"0x{n:016X}ull" for n in numbers[i : i + 4])
        out.write(f"    {row},\n")
    out.write("};\n\n}  // namespace kest\n")


if __name__ == "__main__":
    main()
