#pragma once
// Board helpers for the search tests of either edition: moves by their
// coordinate text, lines played and taken back, the colour-mirrored twin,
// and the list of both editions for typed tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>

#include "core/board.h"
#include "core/legality.h"
#include "core/make_move.h"
#include "notation/move_text.h"
#include "search/transposition_table.h"
#include "tests/core/board_fixture.h"

namespace kest::edition_tests {

template <Edition E>
using EditionTag = std::integral_constant<Edition, E>;
using BothEditions = ::testing::Types<EditionTag<Edition::Kestx>, EditionTag<Edition::Kest>>;

// Names the editions in the typed tests' output.
struct EditionName {
  template <class Tag>
  static std::string GetName(int) {
    return Tag::value == Edition::Kestx ? "Kestx" : "Kest";
  }
};

// The legal move with this coordinate text; fails the test when there is none.
template <Edition E>
Move legal(Board& board, const std::string& text) {
  MoveList list;
  generateLegalMoves<E>(board, list);
  for (Move m : list)
    if (coordinateText(m) == text) return m;
  ADD_FAILURE() << "no legal move " << text;
  return Move{};
}

// Plays coordinate moves (with the side switch either edition needs) and
// returns them.
template <Edition E>
MoveList play(Board& board, const std::vector<std::string>& texts) {
  MoveList line;
  for (const std::string& t : texts) {
    const Move m = legal<E>(board, t);
    playMove<E>(board, m);
    line.push_back(m);
  }
  return line;
}

template <Edition E>
void takeBackAll(Board& board, const MoveList& line) {
  for (std::size_t i = line.size(); i-- > 0;) takeBack<E>(board, line[i]);
}

// The moves of the texts, from the current position, which is kept.
template <Edition E>
MoveList lineOf(Board& board, const std::vector<std::string>& texts) {
  MoveList line = play<E>(board, texts);
  takeBackAll<E>(board, line);
  return line;
}

// A line of n moves from the current position that reaches no position
// twice and always leaves a legal reply: at each ply the first legal move
// that leads somewhere new. The board is restored.
template <Edition E>
MoveList lineWithoutRepetition(Board& board, std::size_t n) {
  std::vector<Key> seen{board.signature()};
  MoveList line;
  while (line.size() < n) {
    MoveList moves;
    generateLegalMoves<E>(board, moves);
    bool moved = false;
    for (Move m : moves) {
      playMove<E>(board, m);
      MoveList replies;
      generateLegalMoves<E>(board, replies);
      if (std::find(seen.begin(), seen.end(), board.signature()) == seen.end() && !replies.empty()) {
        seen.push_back(board.signature());
        line.push_back(m);
        moved = true;
        break;
      }
      takeBack<E>(board, m);
    }
    if (!moved) {
      ADD_FAILURE() << "no line of " << n << " moves";
      break;
    }
  }
  takeBackAll<E>(board, line);
  return line;
}

// The colour-mirrored move: squares flipped vertically, colours exchanged.
inline Move mirroredMove(Move m) {
  auto flip = [](Piece p) { return p == EMPTY ? EMPTY : p ^ BLACK; };
  return Move{m.from() ^ 56, m.to() ^ 56, flip(m.piece()), flip(m.capture()), flip(m.promote())};
}

// The colour-mirrored twin of a set-up position: board flipped vertically,
// colours exchanged, the other side to move. (The castled flags follow from
// the kings' squares; a position reached by moves needs its moves mirrored.)
template <Edition E>
Board mirrored(const Board& b) {
  Board m(b.keys());
  Piece squares[64];
  for (Square s = 0; s < 64; ++s) squares[s ^ 56] = b.square(s) ? b.square(s) ^ BLACK : EMPTY;
  // The castled flags follow from the kings' squares, mirrored with them.
  setUpSquares<E>(m, squares, b.sideToMove() ^ 1);
  return m;
}

// A main table of one record after two stores, the second after e2e4 over
// the start position's record (a collision), three hits and a miss: the
// counts the statistics displays are tested with. The board is left after
// e2e4.
template <Edition E, class Table>
void storeTwiceIntoOneRecord(Table& table, Board& board) {
  ASSERT_TRUE(table.allocate(1));
  table.storeEntry(board, 1, Move{}, 4, EXACT);
  play<E>(board, {"e2e4"});
  table.storeEntry(board, 1, Move{}, 4, EXACT);
  for (int i = 0; i < 3; ++i) table.countHit();
  table.countMiss();
}

// Records placed along the line e2e4 e7e5 g1f3 b8c6, one per position from
// the start, and what retrieveLine is to make of them: the length of the
// line it returns (a start of that path) and its score.
struct LineRecord {
  Score value;
  const char* move;  // coordinate text, "" for none
  Depth depth;
  Bound flag;
};
struct RetrievalCase {
  const char* name;
  std::vector<LineRecord> records;
  std::size_t expectedLength;
  Score expectedScore;
};

template <Edition E, class Table>
void checkRetrieval(Table& table, Board& board, const RetrievalCase& c) {
  SCOPED_TRACE(c.name);
  const std::vector<std::string> path = {"e2e4", "e7e5", "g1f3", "b8c6"};
  table.clear();
  for (std::size_t i = 0; i < c.records.size(); ++i) {
    const LineRecord& r = c.records[i];
    const MoveList made =
        play<E>(board, std::vector<std::string>(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(i)));
    table.storeEntry(board, r.value, *r.move ? legal<E>(board, r.move) : Move{}, r.depth, r.flag);
    takeBackAll<E>(board, made);
  }
  const Board before = board;
  MoveList back = lineOf<E>(board, {"a2a3"});  // old content is dropped
  EXPECT_EQ(table.retrieveLine(board, back), c.expectedScore);
  ASSERT_EQ(back.size(), c.expectedLength);
  for (std::size_t i = 0; i < back.size(); ++i) EXPECT_EQ(coordinateText(back[i]), path[i]);
  kest::testing::expectSameBoard(board, before);
}

// A record for the lookup display and the text expected for it.
struct LookupCase {
  const char* name;
  Score value;
  const char* move;  // coordinate text, "" for none
  Depth depth;
  Bound flag;
  int precision;  // of the stream, which the full edition's value follows
  const char* expected;
};

// Positions with castled and uncastled kings, passed, doubled, isolated and
// backward pawns, bishops of both colours, hemmed rooks, imbalances, the
// corner ending and more material than a game can reach.
inline const std::vector<std::string> VARIED_POSITIONS = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
    "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ -",
    "r4rk1/ppp2ppp/8/8/8/8/PPP2PPP/2KR3R b - -",
    "8/5k2/3p4/1p1P4/1P3K2/8/6P1/8 w - -",
    "8/1P6/2K5/8/8/5k2/6p1/8 b - -",
    "8/8/8/3k4/8/8/8/4KBN1 w - -",
    "4kbn1/8/8/8/3K4/8/8/8 b - -",
    "k7/8/8/8/8/8/8/2B1KB2 w - -",
    "r3k3/pppp4/8/8/8/8/PPPP4/1NB1K3 w - -",
    "3qk3/8/8/8/8/8/8/R3K2R w - -",
    "rn2k1nr/8/8/8/8/8/8/RN2K1NR w - -",
    "2r2rk1/1b3ppp/p3p3/1p1nP3/3P4/P2B1N2/1P3PPP/2R2RK1 b - -",
    "6k1/5p2/6pP/8/8/2b5/5PP1/3B2K1 w - -",
    "QQQQQQQQ/QQQQQQQ1/8/8/8/8/8/k6K b - -",
};

}  // namespace kest::edition_tests
