#include "notation/move_text.h"

#include <cstdio>

#include "core/legality.h"

namespace kest {
namespace {

// The text of a move that cannot be played in the position at hand.
constexpr const char* ILLEGAL_MOVE_TEXT = "illg";

void appendSquare(std::string& s, Square sq) {
  s.push_back(fileLetter(sq));
  s.push_back(rankDigit(sq));
}

// Moves are the same move when their low 24 bits agree.
bool sameMove(Move a, Move b) { return (a.uInt & 0xFFFFFF) == (b.uInt & 0xFFFFFF); }

// A king stepping from its home square to the g- or c-file: the castling
// moves as the short and long texts recognise them.
bool isCastleMove(Move m) {
  return (m.piece() == WHITE_KING && m.from() == E1 && (m.to() == G1 || m.to() == C1)) ||
         (m.piece() == BLACK_KING && m.from() == E8 && (m.to() == G8 || m.to() == C8));
}

const char* castleText(Move m) { return (m.to() == G1 || m.to() == G8) ? "O-O" : "O-O-O"; }

// "=Q" style suffix when `promote` holds a knight, bishop, rook or queen.
void appendPromotion(std::string& s, Move m) {
  if (m.isPromotion()) {
    s.push_back('=');
    s.push_back(PIECE_LETTERS[m.promote()]);
  }
}

// SAN without disambiguation or check mark. A pawn capture that counts as
// en passant gets no "=" suffix; the two SAN forms recognise en passant
// differently, so the caller says.
std::string sanBody(Move m, bool enPassant) {
  std::string s;
  if (kindOf(m.piece()) == PAWN) {
    if (m.isCapture()) {
      s.push_back(fileLetter(m.from()));
      s.push_back('x');
    }
    appendSquare(s, m.to());
    if (m.promote() != EMPTY && !(m.isCapture() && enPassant)) {
      s.push_back('=');
      s.push_back(PIECE_LETTERS[m.promote()]);
    }
    return s;
  }
  if (m.isCastle()) return (sameMove(m, WHITE_OO_CASTL) || sameMove(m, BLACK_OO_CASTL)) ? "O-O" : "O-O-O";
  s.push_back(PIECE_LETTERS[m.piece()]);
  if (m.isCapture()) s.push_back('x');
  appendSquare(s, m.to());
  return s;
}

// A twin of list[index]: another move of the same piece code to the same
// square with the same promote. Strictly only a legal twin counts and the
// first one wins; loosely every candidate counts and the last one wins.
template <Edition E>
std::optional<Move> findTwin(Board& board, const MoveList& list, std::size_t index, bool loose) {
  const Move m = list[index];
  std::optional<Move> twin;
  for (std::size_t j = 0; j < list.size(); ++j) {
    const Move c = list[j];
    if (j == index || c.piece() != m.piece() || c.to() != m.to() || c.promote() != m.promote()) continue;
    if (loose) {
      twin = c;
    } else if (keepsKingSafe<E>(board, c)) {
      return c;
    }
  }
  return twin;
}

// SAN naming the from-rank when the twin stands on the same file, else the
// from-file. Pawn captures carry no letter; no form carries a promotion.
std::string disambiguatedSan(Move m, Move twin) {
  std::string s;
  const bool pawnCapture = kindOf(m.piece()) == PAWN && m.isCapture();
  if (!pawnCapture) s.push_back(PIECE_LETTERS[m.piece()]);
  s.push_back((twin.from() & 7) == (m.from() & 7) ? rankDigit(m.from()) : fileLetter(m.from()));
  if (m.isCapture()) s.push_back('x');
  appendSquare(s, m.to());
  return s;
}

// "+" when the move attacks the opponent's king and some reply leaves it
// safe, "#" when none does, else nothing. The move is taken back.
template <Edition E>
const char* checkMark(Board& board, Move m) {
  const int mover = colourOf(m.piece());
  const int opponent = mover ^ 1;
  const char* mark = "";
  playMove<E>(board, m);
  if (isAttacked(board, mover, board.pieces(makePiece(opponent, KING)))) {
    mark = "#";
    MoveList replies = makeMoveList();
    generateMoves<E>(board, opponent, allTargets(board, opponent), replies);
    for (Move reply : replies) {
      if (keepsKingSafe<E>(board, reply)) {
        mark = "+";
        break;
      }
    }
  }
  takeBack<E>(board, m);
  return mark;
}

// Position numbers of the move lists, printf-style.
std::string numbered(const char* format, std::size_t position) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, format, static_cast<int>(position));
  return buffer;
}

// How an edition writes its move lists: the position formats of the
// numbered and the paired layouts, what parts the two moves of a pair, and
// whether the one-line layout ends with a line end and a flush.
struct MoveListForm {
  const char* numbered;
  const char* pair;
  const char* pairGap;
  bool closesOneLine;
};

// Declared only: an edition without its own form does not compile.
template <Edition E>
extern const MoveListForm MOVE_LIST_FORM;
template <>
constexpr MoveListForm MOVE_LIST_FORM<Edition::Kestx> = {"%d:", "%2d. ", " ", true};
template <>
constexpr MoveListForm MOVE_LIST_FORM<Edition::Kest> = {"  %2d: ", "  %2d: ", "  ", false};

}  // namespace

std::string shortMoveText(Move m) {
  if (isCastleMove(m)) return castleText(m);
  std::string s;
  const int kind = kindOf(m.piece());
  if (kind != PAWN) s.push_back(PIECE_LETTERS[kind]);
  if (m.isCapture()) {
    if (kind == PAWN) s.push_back(fileLetter(m.from()));
    s.push_back('x');
  }
  appendSquare(s, m.to());
  appendPromotion(s, m);
  return s;
}

std::string coordinateText(Move m) {
  std::string s;
  appendSquare(s, m.from());
  appendSquare(s, m.to());
  if (m.isPromotion()) s.push_back(" n   brq"[kindOf(m.promote())]);
  return s;
}

std::string moveToShortSan(Move m) { return sanBody(m, kindOf(m.capture()) == PAWN); }

template <Edition E>
std::string moveToSan(Board& board, const MoveList& list, std::size_t index, bool loose) {
  if (index >= list.size()) return ILLEGAL_MOVE_TEXT;
  const Move m = list[index];
  if (kindOf(m.capture()) == KING || !keepsKingSafe<E>(board, m)) return ILLEGAL_MOVE_TEXT;
  std::string san = sanBody(m, m.isEnPassant());
  if (std::optional<Move> twin = findTwin<E>(board, list, index, loose)) san = disambiguatedSan(m, *twin);
  return san + checkMark<E>(board, m);
}

template std::string moveToSan<Edition::Kestx>(Board&, const MoveList&, std::size_t, bool);
template std::string moveToSan<Edition::Kest>(Board&, const MoveList&, std::size_t, bool);

template <Edition E>
void printMoveList(std::ostream& out, const MoveList& list, MoveListLayout layout) {
  const MoveListForm& form = MOVE_LIST_FORM<E>;
  switch (layout) {
    case MoveListLayout::Numbered:
      for (std::size_t i = 0; i < list.size(); ++i)
        out << numbered(form.numbered, i + 1) << shortMoveText(list[i]) << '\n';
      break;
    case MoveListLayout::Pairs:
      for (std::size_t i = 0; i < list.size(); i += 2) {
        out << numbered(form.pair, i + 1) << shortMoveText(list[i]) << form.pairGap;
        if (i + 1 < list.size()) out << shortMoveText(list[i + 1]);
        out << '\n';
      }
      break;
    case MoveListLayout::OneLine:
      for (Move m : list) out << shortMoveText(m) << ' ';
      if (form.closesOneLine) out << '\n' << std::flush;
      break;
  }
}

template void printMoveList<Edition::Kestx>(std::ostream&, const MoveList&, MoveListLayout);
template void printMoveList<Edition::Kest>(std::ostream&, const MoveList&, MoveListLayout);

std::string kestLongMoveText(Move m) {
  if (isCastleMove(m)) return castleText(m);
  std::string s;
  if (kindOf(m.piece()) != PAWN) s.push_back(PIECE_LETTERS[m.piece()]);
  appendSquare(s, m.from());
  s.push_back(m.isCapture() ? 'x' : '-');
  appendSquare(s, m.to());
  appendPromotion(s, m);
  return s;
}

std::optional<std::size_t> findTypedMove(const MoveList& list, std::string_view text, int sideToMove) {
  if (text.size() < 4) return std::nullopt;
  // Squares from the characters as they come, modulo 256: text that names
  // no square of the board just matches nothing.
  const auto squareOf = [](char file, char rank) {
    return static_cast<Square>(static_cast<unsigned>((file - 'a') + 8 * (rank - '1')) & 0xFF);
  };
  const Square from = squareOf(text[0], text[1]);
  const Square to = squareOf(text[2], text[3]);

  constexpr Piece NO_PIECE = -1;
  const bool hasFifth = text.size() > 4;
  Piece named = NO_PIECE;
  if (hasFifth) {
    switch (text[4]) {
      case 'q':
        named = makePiece(sideToMove, QUEEN);
        break;
      case 'r':
        named = makePiece(sideToMove, ROOK);
        break;
      case 'b':
        named = makePiece(sideToMove, BISHOP);
        break;
      case 'n':
        named = makePiece(sideToMove, KNIGHT);
        break;
      default:
        break;
    }
  }
  const int promotionStartRank = sideToMove == WHITE_SIDE ? 7 : 2;

  for (std::size_t i = 0; i < list.size(); ++i) {
    const Move m = list[i];
    if (m.from() != from || m.to() != to) continue;
    const bool promotionStart = kindOf(m.piece()) == PAWN && rankOf(m.from()) == promotionStartRank;
    if (promotionStart && hasFifth && m.promote() != named) continue;
    return i;
  }
  return std::nullopt;
}

}  // namespace kest
