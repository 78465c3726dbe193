#pragma once
// Every text form of a move: the short move text of move lists and
// analysis lines, the coordinate text of the xboard protocol, SAN with and
// without disambiguation, the move-list layouts, the earlier edition's long
// move text, and the lookup of a typed coordinate move.

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "core/board.h"
#include "core/move.h"

namespace kest {

// The file letter ('a' to 'h') and the rank digit ('1' to '8') of a square.
inline char fileLetter(Square sq) { return static_cast<char>('a' + (sq & 7)); }
inline char rankDigit(Square sq) { return static_cast<char>('1' + (sq >> 3)); }

// Short move text: "O-O", "O-O-O", or piece letter (none for pawns), the
// from-file of a capturing pawn, "x" for a capture, the to-square and
// "=Q" style promotion suffix (e4, Nf3, exd5, e8=Q). No check marks.
std::string shortMoveText(Move m);

// Coordinate text: e2e4, e7e8q, e1g1 for castling, e5d6 for en passant.
std::string coordinateText(Move m);

// SAN without disambiguation and check marks: e4, e8=Q, exd5, exd8=Q,
// Nxe5, Nf3, O-O. A pawn capture of a pawn counts as en passant and gets no
// promotion suffix.
std::string moveToShortSan(Move m);

// Full SAN of list[index] in the current position: "illg" for a king
// capture or a move that leaves the mover's king attacked; disambiguation
// against a twin (strictly the first legal twin, loosely the last listed
// one); "+" or "#". An index past the list's end is also "illg". The board
// is restored.
template <Edition E>
std::string moveToSan(Board& board, const MoveList& list, std::size_t index, bool loose);

// The layouts of a move list. Numbered: each move on its own line after its
// position in the list, counting from 1. Pairs: two moves a line after the
// position of the first (1, 3, 5, ...). OneLine: every move followed by " ".
enum class MoveListLayout { Numbered, Pairs, OneLine };

// Writes a whole move list in one of its layouts, in the edition's form.
// The full edition numbers as "%d:" (Numbered) and "%2d. " (Pairs), parts a
// pair with one blank, and ends the one-line layout with a line end and a
// flush. The earlier edition numbers both as "  %2d: ", parts a pair with
// two blanks, and leaves the one-line layout open (no line end, no flush).
template <Edition E>
void printMoveList(std::ostream& out, const MoveList& list, MoveListLayout layout);

// The earlier edition's long move text for its report files:
// Ng1-f3, e4xd5, e7-e8=Q, O-O.
std::string kestLongMoveText(Move m);

// The index of the first move of `list` matching the typed text (from and
// to squares; for a pawn move from the 7th rank for white or the 2nd for
// black, a fifth character q, r, b or n picks the promotion piece), or none.
std::optional<std::size_t> findTypedMove(const MoveList& list, std::string_view text, int sideToMove);

}  // namespace kest
