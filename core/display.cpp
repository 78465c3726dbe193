/*
 * Writes positions, bitboards and signatures to a stream as fixed-width text. Board and bitmap
 * pictures walk ranks and files in the order of the chosen view and turn each pair into a square
 * index, so the rotated view changes only the loop directions and labels. The diamond picture
 * instead walks raw bit numbers, since its input is laid out by diagonals. Nothing here changes
 * the position, and each display ends by flushing the stream.
 */
#include "core/display.h"

#include <cinttypes>
#include <cstdio>
#include <string>

#include "core/bitops.h"

namespace kest {
namespace {

// Each cell takes four characters including its bar, and five characters come before the first
// cell, so any change of width must be made here, in putCell and in the row prefixes together.
constexpr const char* SEPARATOR = "    +---+---+---+---+---+---+---+---+\n";

// One square of the diagram: "   |" when empty, " K |" for a white king,
// " *K|" for a black one.
void putCell(std::ostream& out, Piece p) {
  if (!isPiece(p)) {
    out << "   |";
  } else if (colourOf(p) == BLACK_SIDE) {
    out << " *" << PIECE_LETTERS[p] << '|';
  } else {
    out << ' ' << PIECE_LETTERS[p] << " |";
  }
}

// A rank number right-aligned in three columns.
void putRankNumber(std::ostream& out, int rank) { out << "  " << rank; }

// The square must lie in 0..63, because shifting a 64-bit value by 64 or more is undefined.
char bitChar(Bitboard b, Square s) { return (b >> s) & 1 ? '1' : '0'; }

}  // namespace

void displayBoard(std::ostream& out, const Board& board, const BoardOrientation& orientation) {
  if (!orientation.rotated) {
    out << '\n';
    for (int rank = 8; rank >= 1; --rank) {
      out << SEPARATOR;
      putRankNumber(out, rank);
      out << " |";
      for (int file = 1; file <= 8; ++file) putCell(out, board.square(squareAt(file, rank)));
      out << '\n';
    }
    out << SEPARATOR << "      a   b   c   d   e   f   g   h\n\n";
  } else {
    out << "      h   g   f   e   d   c   b   a\n";
    for (int rank = 1; rank <= 8; ++rank) {
      out << SEPARATOR << "    |";
      for (int file = 8; file >= 1; --file) putCell(out, board.square(squareAt(file, rank)));
      putRankNumber(out, rank);
      out << '\n';
    }
    out << SEPARATOR << '\n';
  }
  out << std::flush;
}

void toggleRotation(BoardOrientation& orientation) { orientation.rotated = !orientation.rotated; }

void displayBitmap(std::ostream& out, Bitboard b, bool rotated) {
  out << "\n  as binary integer:\n  ";
  // Highest bit first, so h8 (63) is leftmost and a1 (0) rightmost. The loop ends when s reaches
  // -1, which needs Square to be signed.
  for (Square s = 63; s >= 0; --s) out << bitChar(b, s);
  out << "\n  firstOne = " << firstOne(b) << ", lastOne = " << lastOne(b) << ", bitCnt = " << bitCnt(b)
      << "\n\n\n";
  if (!rotated) {
    for (int rank = 8; rank >= 1; --rank) {
      out << ' ' << rank << ' ';
      for (int file = 1; file <= 8; ++file) out << bitChar(b, squareAt(file, rank));
      out << '\n';
    }
    out << "\n   abcdefgh\n";
  } else {
    out << "   hgfedcba\n\n";
    for (int rank = 1; rank <= 8; ++rank) {
      out << ' ' << rank << ' ';
      for (int file = 8; file >= 1; --file) out << bitChar(b, squareAt(file, rank));
      out << '\n';
    }
  }
  out << '\n' << std::flush;
}

// The flag turns only the square picture; the diamond looks the same in both views.
void displayDiagonalBitmap(std::ostream& out, Bitboard b, bool rotated) {
  displayBitmap(out, b, rotated);
  out << '\n';
  // Row k of the upper half (k = 1..8) holds k bits starting at bit
  // 64 - k(k+1)/2; row 16 - n of the lower half holds n bits (n = 7..1)
  // starting at bit n(n-1)/2.
  for (int row = 1; row <= 15; ++row) {
    int count = row <= 8 ? row : 16 - row;
    int indent = row <= 8 ? 9 - row : row - 7;
    // Row 8 starts at 64 - 36 = 28 and shows bits 28 to 35; row 9 has 7 bits from 21 to 27. Row 1
    // is bit 63 and row 15 is bit 0, so the rows cover all 64 bits once.
    int first = row <= 8 ? 64 - row * (row + 1) / 2 : count * (count - 1) / 2;
    out << std::string(static_cast<std::size_t>(indent), ' ');
    for (int i = 0; i < count; ++i) {
      if (i > 0) out << ' ';
      out << bitChar(b, first + i);
    }
    out << '\n';
  }
  out << std::flush;
}

template <>
void writeSignatures<Edition::Kestx>(std::ostream& out, Key signature, Key psignature) {
  // High half right-aligned with blanks, low half zero-padded: together
  // they read as one number whenever the high half is not zero.
  auto halves = [](Key k) {
    char text[32];
    // A key of 2^32 + 5 gives nine blanks, 1, then 0000000005. Each half needs at most ten digits,
    // so 20 characters and the terminator fit.
    std::snprintf(text, sizeof text, "%10" PRIu32 "%010" PRIu32, static_cast<std::uint32_t>(k >> 32),
                  static_cast<std::uint32_t>(k));
    return std::string(text);
  };
  out << "\nSignatures:\n================\n"
      << "sign=" << halves(signature) << " Pawn sign=" << halves(psignature) << '\n'
      << std::flush;
}

template <>
void writeSignatures<Edition::Kest>(std::ostream& out, Key signature, Key psignature) {
  char text[96];
  std::snprintf(text, sizeof text, "sign=....%" PRIu64 "   Pawn sign=.....%" PRIu64 "\n",
                static_cast<std::uint64_t>(signature), static_cast<std::uint64_t>(psignature));
  out << "\nSignatures:\n================\n" << text << std::flush;
}

template <Edition E>
void displaySignatures(std::ostream& out, const Board& board) {
  writeSignatures<E>(out, board.signature(), board.psignature());
}

// The template's body is visible only here, so other sources link against these two
// instantiations.
template void displaySignatures<Edition::Kestx>(std::ostream&, const Board&);
template void displaySignatures<Edition::Kest>(std::ostream&, const Board&);

}  // namespace kest
