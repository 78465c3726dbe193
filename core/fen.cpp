/*
 * Turns FEN fields into a position and installs it on a board. parseFen only reads text into a
 * FenPosition; setupFEN builds a separate candidate from it, has that checked, and replaces the
 * caller's board only after every step that can fail.
 */
#include "core/fen.h"

#include "core/validity.h"

namespace kest {
namespace {

Piece pieceOfLetter(char c) {
  switch (c) {
    case 'P':
      return WHITE_PAWN;
    case 'N':
      return WHITE_KNIGHT;
    case 'B':
      return WHITE_BISHOP;
    case 'R':
      return WHITE_ROOK;
    case 'Q':
      return WHITE_QUEEN;
    case 'K':
      return WHITE_KING;
    case 'p':
      return BLACK_PAWN;
    case 'n':
      return BLACK_KNIGHT;
    case 'b':
      return BLACK_BISHOP;
    case 'r':
      return BLACK_ROOK;
    case 'q':
      return BLACK_QUEEN;
    case 'k':
      return BLACK_KING;
    default:
      return EMPTY;
  }
}

// Other characters, "-" included, add no right, and a repeated letter changes nothing.
int castlingOf(std::string_view field) {
  int rights = 0;
  for (char c : field) {
    if (c == 'K') rights |= CASTLE_WHITE_OO;
    if (c == 'Q') rights |= CASTLE_WHITE_OOO;
    if (c == 'k') rights |= CASTLE_BLACK_OO;
    if (c == 'q') rights |= CASTLE_BLACK_OOO;
  }
  return rights;
}

Square squareOf(std::string_view field) {
  if (field.size() < 2 || field[0] < 'a' || field[0] > 'h' || field[1] < '1' || field[1] > '8')
    return NO_SQUARE;
  // Squares count from a1 = 0 along the ranks: "e3" gives 4 + 8 * 2 = 20.
  return (field[0] - 'a') + 8 * (field[1] - '1');
}

}  // namespace

Result<FenPosition> parseFen(std::string_view placement, std::string_view side, std::string_view castling,
                             std::string_view enPassant) {
  FenPosition fen;
  int rank = 8, file = 1, count = 0;
  for (char c : placement) {
    if (c == '/') {
      if (--rank < 1) return failure(BAD_PLACEMENT_MESSAGE);
      file = 1;
      continue;
    }
    if (c >= '1' && c <= '8') {
      file += c - '0';
      count += c - '0';
      // File 9 means the rank is full, so "8" is accepted (1 + 8 = 9), while "72" reaches 10 and
      // is refused.
      if (file > 9) return failure(BAD_PLACEMENT_MESSAGE);
    } else if (Piece p = pieceOfLetter(c); p != EMPTY) {
      if (file > 8) return failure(BAD_PLACEMENT_MESSAGE);
      fen.square[squareAt(file, rank)] = p;
      ++file;
      ++count;
    } else {
      continue;
    }
    // Whatever follows the 64th square is never looked at, so a trailing "/" after a complete
    // placement is no error.
    if (count >= 64) break;
  }
  fen.sideToMove = !side.empty() && side[0] == 'b' ? BLACK_SIDE : WHITE_SIDE;
  fen.rights.castling = castlingOf(castling);
  fen.rights.epSquare = squareOf(enPassant);
  return fen;
}

template <Edition E>
Result<> setupFEN(Board& board, std::string_view placement, std::string_view side, std::string_view castling,
                  std::string_view enPassant) {
  Result<FenPosition> fen = parseFen(placement, side, castling, enPassant);
  if (!fen) return failure(fen.message());
  // Built with the board's own keys, so that its signatures stay comparable after the board is
  // replaced.
  Board candidate(board.keys());
  setUpSquares<E>(candidate, fen->square, fen->sideToMove);
  if (Result<> valid = checkPosition(candidate); !valid) return valid;
  StartRights rights = fen->rights;
  rights.castling = castlingRightsOnBoard(candidate, rights.castling);
  // The rights must be filtered before this move, which gives up the candidate's contents; the
  // game line is reset afterwards, on the board that stays.
  board = std::move(candidate);
  resetGameLine(board, rights);
  return {};
}

template Result<> setupFEN<Edition::Kestx>(Board&, std::string_view, std::string_view, std::string_view,
                                           std::string_view);
template Result<> setupFEN<Edition::Kest>(Board&, std::string_view, std::string_view, std::string_view,
                                          std::string_view);

}  // namespace kest
