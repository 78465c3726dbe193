/*
 * Turns the arguments of a position command into a board. The words are split at "moves": those
 * before it choose the initial position or a FEN, whose fields are checked before setupFEN gets
 * them, and those after it are matched against the legal moves and played in turn. All of it
 * happens on a copy, which replaces the caller's board only as the last step, so each early return
 * leaves that board untouched.
 */
#include "frontend/uci_position.h"

#include <algorithm>
#include <vector>

#include "core/fen.h"
#include "core/legality.h"
#include "frontend/uci_tokens.h"
#include "notation/move_text.h"

namespace kest {
namespace {

constexpr Edition KX = Edition::Kestx;
constexpr std::int64_t MAX_MOVE_NUMBER = 100000;

// Accepts the letters in any order, so "qK" passes, but refuses an empty field and a repeated
// letter such as "KK": each letter is looked for again in the part after it.
bool validCastlingField(std::string_view field) {
  if (field == "-") return true;
  if (field.empty() || field.size() > 4) return false;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (std::string_view("KQkq").find(field[i]) == std::string_view::npos) return false;
    if (field.find(field[i], i + 1) != std::string_view::npos) return false;
  }
  return true;
}

// "-", or the square a pawn passed over: rank 6 when white is to move (a
// black pawn has just stepped two squares), rank 3 when black is.
bool validEnPassantField(std::string_view field, std::string_view side) {
  if (field == "-") return true;
  return field.size() == 2 && field[0] >= 'a' && field[0] <= 'h' && field[1] == (side == "w" ? '6' : '3');
}

// Why the placement field is not eight ranks of eight squares, each a
// piece letter or a count of empty squares; none when it is.
std::optional<std::string> placementProblem(std::string_view placement) {
  // Counts the finished ranks from the top, so the rank named in a message is 8 - rank: 0 stands
  // for rank 8 and 7 for rank 1.
  int rank = 0;
  int squares = 0;
  const auto rankDone = [&]() -> std::optional<std::string> {
    if (squares == 8) return std::nullopt;
    return "rank " + std::to_string(8 - rank) + " of the placement has " + std::to_string(squares) +
           " squares, not 8";
  };
  for (const char c : placement) {
    if (c == '/') {
      if (std::optional<std::string> p = rankDone()) return p;
      // Seven slashes separate eight ranks, so an eighth is refused, even when it ends the text.
      if (++rank == 8) return "the placement has more than eight ranks";
      squares = 0;
    } else if (c >= '1' && c <= '8') {
      squares += c - '0';
    } else if (std::string_view("PNBRQKpnbrqk").find(c) != std::string_view::npos) {
      ++squares;
    } else {
      return "the placement holds " + std::string(1, c) + ", which is no piece letter nor count of squares";
    }
    // Catches a rank as soon as it overflows: "ppppppp2" reaches 7 + 2 = 9 and is refused before
    // any slash.
    if (squares > 8) return "rank " + std::to_string(8 - rank) + " of the placement has more than 8 squares";
  }
  // The last rank has no slash after it, so it is checked here; an empty placement fails too, with
  // 0 squares on rank 8.
  if (std::optional<std::string> p = rankDone()) return p;
  if (rank != 7) return "the placement has " + std::to_string(rank + 1) + " ranks, not 8";
  return std::nullopt;
}

// The FEN fields up to "moves" (placement, side, castling, en passant,
// half-move clock, move number; the last four may be left out) set on
// `board`; the plies before it go to `earlierPlies`.
Result<> setFenFields(Board& board, const std::vector<std::string_view>& fields, int& earlierPlies) {
  if (fields.size() < 2) return failure("the FEN needs at least the placement and the side to move");
  if (fields.size() > 6) return failure("the FEN has more than six fields");
  if (std::optional<std::string> problem = placementProblem(fields[0])) return failure(*problem);
  const std::string_view side = fields[1];
  if (side != "w" && side != "b") return failure("the side to move must be w or b");
  const std::string_view castling = fields.size() > 2 ? fields[2] : "-";
  const std::string_view enPassant = fields.size() > 3 ? fields[3] : "-";
  if (!validCastlingField(castling)) return failure("the castling field must be - or letters of KQkq");
  if (!validEnPassantField(enPassant, side))
    return failure("the en-passant field must be - or a square the side to move can take on");
  std::int64_t moveNumber = 1;
  for (std::size_t i = 4; i < fields.size(); ++i) {
    const std::optional<std::int64_t> n = wholeNumber(fields[i]);
    if (!n || *n < 0) return failure("the move counters must be numbers");
    // Clamped so that the ply count below fits an int: at most 2 * 99999 + 1 = 199999. A move
    // number of 0 counts as 1.
    if (i == 5) moveNumber = std::clamp<std::int64_t>(*n, 1, MAX_MOVE_NUMBER);
  }
  if (Result<> set = setupFEN<KX>(board, fields[0], side, castling, enPassant); !set) return set;
  // White to move at move 10 gives 18 earlier plies, black 19. Written only once the board is set,
  // so a refused FEN leaves the count alone.
  earlierPlies = static_cast<int>(2 * (moveNumber - 1) + (side == "b" ? 1 : 0));
  return {};
}

}  // namespace

Move legalMoveOfText(Board& board, std::string_view word, MoveList& scratch) {
  std::string text(word);
  // Only the promotion letter is lowered: "e7e8Q" is compared as "e7e8q".
  if (text.size() == 5 && text[4] >= 'A' && text[4] <= 'Z') text[4] = static_cast<char>(text[4] - 'A' + 'a');
  generateLegalMoves<KX>(board, scratch);
  for (Move m : scratch)
    if (coordinateText(m) == text) return m;
  return Move{};
}

Result<UciPosition> setUciPosition(Board& board, std::string_view args) {
  const std::vector<std::string_view> words = splitWords(args);
  const auto movesAt = std::find(words.begin(), words.end(), "moves");
  // Without "moves", movesAt is the end and head takes every word.
  const std::vector<std::string_view> head(words.begin(), movesAt);

  Board candidate = board;
  UciPosition position;
  if (head.empty()) return failure("startpos or fen expected");
  if (head[0] == "startpos") {
    if (head.size() > 1) return failure("unexpected word after startpos: " + std::string(head[1]));
    initBoard<KX>(candidate);
    resetGameLine(candidate, StartRights{});
  } else if (head[0] == "fen") {
    const std::vector<std::string_view> fields(head.begin() + 1, head.end());
    if (Result<> set = setFenFields(candidate, fields, position.earlierPlies); !set)
      return failure("FEN refused: " + set.message());
  } else {
    return failure("startpos or fen expected, not " + std::string(head[0]));
  }

  if (movesAt != words.end()) {
    MoveList scratch = makeMoveList();
    for (auto it = movesAt + 1; it != words.end(); ++it) {
      // Each move is looked up on the board left by the ones before it, so the order of the list
      // matters and one bad move refuses the whole line.
      const Move m = legalMoveOfText(candidate, *it, scratch);
      if (m.isNull())
        return failure("illegal move " + std::string(*it) + " (move " + std::to_string(it - movesAt) +
                       " of the list)");
      makeMove<KX>(candidate, m);
    }
  }
  board = std::move(candidate);
  return position;
}

}  // namespace kest
