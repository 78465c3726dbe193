#include "book/pgn_move_matcher.h"

#include <string>

#include "core/legality.h"
#include "notation/move_text.h"

namespace kest {
namespace {

constexpr Edition KX = Edition::Kestx;

// The text every form of a move is built on: the token without the check
// and mate marks at its end.
std::string_view bodyOf(std::string_view token) {
  while (!token.empty() && (token.back() == '+' || token.back() == '#')) token.remove_suffix(1);
  return token;
}

bool squareAt(std::string_view text, std::size_t at, Square s) {
  return at + 2 <= text.size() && text[at] == fileLetter(s) && text[at + 1] == rankDigit(s);
}

// A necessary condition for `body` to be the body of one of the move's
// texts. Castling is written O-O or O-O-O. Every other text ends with the
// destination square, or for a promotion with the square followed by "=Q",
// "Q" or "="; it starts with the piece letter, the from-file, the
// to-file (pawn pushes) or the from-rank (a pawn capture told apart by
// its rank).
bool couldName(Move m, std::string_view body) {
  if (m.isCastle()) return body == "O-O" || body == "O-O-O";
  const std::size_t n = body.size();
  if (n < 2) return false;
  const Square to = m.to();
  const bool destination =
      squareAt(body, n - 2, to) ||
      (m.isPromotion() && ((n >= 4 && squareAt(body, n - 4, to)) || (n >= 3 && squareAt(body, n - 3, to))));
  if (!destination) return false;
  const char c = body[0];
  return c == PIECE_LETTERS[m.piece()] || c == fileLetter(m.from()) || c == fileLetter(to) ||
         c == rankDigit(m.from());
}

// Another listed move of the same piece to the same square with the same
// promotion, legal or not: only then can the loose text differ.
bool hasListedTwin(const MoveList& list, std::size_t index) {
  const Move m = list[index];
  for (std::size_t j = 0; j < list.size(); ++j)
    if (j != index && list[j].piece() == m.piece() && list[j].to() == m.to() &&
        list[j].promote() == m.promote())
      return true;
  return false;
}

// The check or mate mark at the end of a SAN text.
std::string_view markOf(std::string_view san) {
  const std::size_t body = bodyOf(san).size();
  return san.substr(body);
}

// The first legal move of `list` whose standard SAN, or a variant of it, is
// the token.
std::optional<std::size_t> matchStandardSan(Board& board, const MoveList& list, std::string_view token,
                                            std::string_view body) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!couldName(list[i], body) || !keepsKingSafe<KX>(board, list[i])) continue;
    if (namesSanVariant(standardSan(board, list, i), token)) return i;
  }
  return std::nullopt;
}

}  // namespace

std::string standardSan(Board& board, const MoveList& list, std::size_t index) {
  const Move m = list[index];
  const std::string strict = moveToSan<KX>(board, list, index, false);
  if (strict == "illg") return strict;
  std::string san;
  if (kindOf(m.piece()) == PAWN || m.isCastle()) {
    san = moveToShortSan(m);
  } else {
    bool twin = false, sameFile = false, sameRank = false;
    for (std::size_t j = 0; j < list.size(); ++j) {
      const Move c = list[j];
      if (j == index || c.piece() != m.piece() || c.to() != m.to() || !keepsKingSafe<KX>(board, c)) continue;
      twin = true;
      sameFile = sameFile || fileLetter(c.from()) == fileLetter(m.from());
      sameRank = sameRank || rankDigit(c.from()) == rankDigit(m.from());
    }
    san.push_back(PIECE_LETTERS[m.piece()]);
    if (twin && (!sameFile || sameRank)) san.push_back(fileLetter(m.from()));
    if (twin && sameFile) san.push_back(rankDigit(m.from()));
    if (m.isCapture()) san.push_back('x');
    san.push_back(fileLetter(m.to()));
    san.push_back(rankDigit(m.to()));
  }
  san += markOf(strict);
  return san;
}

bool namesSanVariant(std::string_view san, std::string_view token) {
  const std::string t(san);
  if (token == t) return true;
  const std::size_t n = t.size();
  const bool check = t.find('+') != std::string::npos;
  const bool promotion = t.find('=') != std::string::npos;
  const bool mate = t.find('#') != std::string::npos;
  if (check && token == t.substr(0, n - 1)) return true;                                                  // A
  if (!check && token == t + "+") return true;                                                            // B
  if (promotion && n >= 3 && token == std::string(t).erase(check ? n - 3 : n - 2, 1)) return true;        // V
  if (promotion && check && n >= 3 && token == std::string(t).erase(n - 1).erase(n - 3, 1)) return true;  // W
  if (mate && token == t.substr(0, n - 1) + "+") return true;                                             // X
  if (mate && token == t.substr(0, n - 1)) return true;                                                   // Y
  return false;
}

std::optional<std::size_t> matchPgnToken(Board& board, const MoveList& list, std::string_view token) {
  const std::string_view body = bodyOf(token);
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!couldName(list[i], body)) continue;
    const std::string strict = moveToSan<KX>(board, list, i, false);
    if (strict == "illg") continue;
    if (namesSanVariant(strict, token)) return i;
    if (hasListedTwin(list, i) && token == moveToSan<KX>(board, list, i, true)) return i;
  }
  return matchStandardSan(board, list, token, body);
}

}  // namespace kest
