// What the main tables of both editions share: whole lines written and
// read back, the longest line, and stored moves that are not legal where
// they are read or written (the signature does not see castling and
// en-passant rights).

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "search/transposition_table.h"
#include "tests/core/board_fixture.h"
#include "tests/search/edition_board_helpers.h"

namespace kest {
namespace {

template <class Tag>
class TableEditionsTest : public ::testing::Test {
 protected:
  static constexpr Edition E = Tag::value;

  TableEditionsTest() : board(testing::startBoard<E>()) { EXPECT_TRUE(table.allocate(1 << 16)); }

  void setup(const std::string& fen) { testing::loadFen<E>(board, fen); }
  MoveList play(const std::vector<std::string>& texts) { return edition_tests::play<E>(board, texts); }
  MoveList lineOf(const std::vector<std::string>& texts) { return edition_tests::lineOf<E>(board, texts); }
  void takeBackAll(const MoveList& line) { edition_tests::takeBackAll<E>(board, line); }
  Move legal(const std::string& text) { return edition_tests::legal<E>(board, text); }

  Board board;
  BasicTranspositionTable<E> table;
};
TYPED_TEST_SUITE(TableEditionsTest, edition_tests::BothEditions, edition_tests::EditionName);

TYPED_TEST(TableEditionsTest, StoredLineComesBackWithItsScore) {
  const struct {
    std::vector<std::string> moves;
    Score score;
  } cases[] = {{{"e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6"}, 35}, {{"d2d4", "g8f6", "c2c4"}, -120}};
  for (const auto& c : cases) {
    this->table.clear();
    const MoveList line = this->lineOf(c.moves);
    const Board before = this->board;
    this->table.storeLine(this->board, c.score, line);
    testing::expectSameBoard(this->board, before);

    MoveList back;
    EXPECT_EQ(this->table.retrieveLine(this->board, back), c.score);
    EXPECT_EQ(back, line);
    testing::expectSameBoard(this->board, before);
  }
}

// One exact record per move, the plies left in the edition's depth unit,
// the score alternating in sign; an empty line writes nothing.
TYPED_TEST(TableEditionsTest, StoreLineWritesAlternatingExactRecords) {
  constexpr Depth ply = EditionPolicy<TypeParam::value>::TABLE_RULES.depthPerMove;
  const MoveList line = this->lineOf({"e2e4", "e7e5", "g1f3"});
  this->table.storeLine(this->board, 40, line);
  for (std::size_t i = 0; i < line.size(); ++i) {
    const TableProbe<TypeParam::value> p = this->table.probeEntry(this->board);
    ASSERT_TRUE(p.found());
    EXPECT_EQ(p.value(), i % 2 == 0 ? 40 : -40);
    EXPECT_EQ(p.depth(), static_cast<Depth>(line.size() - i) * ply);
    EXPECT_EQ(p.move(), line[i]);
    EXPECT_EQ(p.flag(), EXACT);
    playMove<TypeParam::value>(this->board, line[i]);
  }
  EXPECT_FALSE(this->table.probeEntry(this->board).found());
  this->takeBackAll(line);
  // The line's records are written as they stand, without counting.
  EXPECT_EQ(this->table.stores(), 0);

  this->table.clear();
  this->table.storeLine(this->board, 40, MoveList{});
  EXPECT_EQ(this->table.usedRecords(), 0);
}

TYPED_TEST(TableEditionsTest, RetrieveLineStopsAtTheLongestLine) {
  constexpr std::size_t longest = BasicTranspositionTable<TypeParam::value>::MAX_LINE;
  const MoveList line = edition_tests::lineWithoutRepetition<TypeParam::value>(this->board, longest + 6);
  this->table.storeLine(this->board, 77, line);
  const Board before = this->board;
  MoveList back;
  EXPECT_EQ(this->table.retrieveLine(this->board, back), 77);
  ASSERT_EQ(back.size(), longest);
  EXPECT_TRUE(std::equal(back.begin(), back.end(), line.begin()));
  testing::expectSameBoard(this->board, before);
}

TYPED_TEST(TableEditionsTest, RetrieveLineDropsAnEnPassantCaptureThatIsNoLongerPossible) {
  // Reached by the double step: exd6 is legal and the table learns it.
  this->setup("4k3/3p4/8/4P3/8/8/8/4K3 b - -");
  this->play({"d7d5"});
  const Key placement = this->board.signature();
  const MoveList exd6 = this->lineOf({"e5d6", "e8f7"});
  ASSERT_TRUE(exd6[0].isEnPassant());
  this->table.storeLine(this->board, 90, exd6);
  MoveList back;
  EXPECT_EQ(this->table.retrieveLine(this->board, back), 90);
  EXPECT_EQ(back, exd6);

  // The same placement reached by a single step: no en passant.
  this->setup("4k3/8/3p4/4P3/8/8/8/4K3 b - -");
  this->play({"d6d5"});
  ASSERT_EQ(this->board.signature(), placement);
  ASSERT_TRUE(this->table.probeEntry(this->board).found());
  const Board before = this->board;
  EXPECT_EQ(this->table.retrieveLine(this->board, back), 0);
  EXPECT_TRUE(back.empty());
  testing::expectSameBoard(this->board, before);

  // The same through the FEN en-passant field.
  this->setup("4k3/8/8/3pP3/8/8/8/4K3 w - d6");
  ASSERT_EQ(this->board.signature(), placement);
  EXPECT_EQ(this->table.retrieveLine(this->board, back), 90);
  EXPECT_EQ(back.size(), 2u);
  this->setup("4k3/8/8/3pP3/8/8/8/4K3 w - -");
  EXPECT_EQ(this->table.retrieveLine(this->board, back), 0);
  EXPECT_TRUE(back.empty());
}

TYPED_TEST(TableEditionsTest, RetrieveLineDropsACastlingThatIsNoLongerAllowed) {
  this->setup("4k3/8/8/8/8/8/8/4K2R w K -");
  const Key placement = this->board.signature();
  const MoveList castle = this->lineOf({"e1g1", "e8d8"});
  ASSERT_TRUE(castle[0].isCastle());
  this->table.storeLine(this->board, 15, castle);
  MoveList back;
  EXPECT_EQ(this->table.retrieveLine(this->board, back), 15);
  EXPECT_EQ(back, castle);

  // The king went out and came back: same placement, no right.
  const MoveList shuffle = this->play({"e1f1", "e8d8", "f1e1", "d8e8"});
  ASSERT_EQ(this->board.signature(), placement);
  EXPECT_EQ(this->table.retrieveLine(this->board, back), 0);
  EXPECT_TRUE(back.empty());
  this->takeBackAll(shuffle);

  // Through the FEN castling field.
  this->setup("4k3/8/8/8/8/8/8/4K2R w - -");
  EXPECT_EQ(this->table.retrieveLine(this->board, back), 0);
  EXPECT_TRUE(back.empty());
}

// A line whose second move is no longer legal: only the first comes back,
// and storing it there writes only the first record.
TYPED_TEST(TableEditionsTest, LinesEndBeforeAMoveThatIsIllegalWhereItStands) {
  this->setup("4k3/8/8/8/8/8/8/4K2R b K -");
  const MoveList line = this->lineOf({"e8d8", "e1g1"});
  this->table.storeLine(this->board, 30, line);
  MoveList back;
  EXPECT_EQ(this->table.retrieveLine(this->board, back), 30);
  EXPECT_EQ(back, line);

  this->setup("4k3/8/8/8/8/8/8/4K2R b - -");
  const Board before = this->board;
  EXPECT_EQ(this->table.retrieveLine(this->board, back), 30);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0], line[0]);
  testing::expectSameBoard(this->board, before);

  this->table.clear();
  this->table.storeLine(this->board, 30, line);
  testing::expectSameBoard(this->board, before);
  EXPECT_EQ(this->table.usedRecords(), 1);
  EXPECT_TRUE(this->table.probeEntry(this->board).found());
}

// A record whose signature matches but whose move does not fit the board
// (a damaged or foreign record) gives an empty line, and so does a pinned
// man's move, which is generated but leaves the king in check.
TYPED_TEST(TableEditionsTest, RetrieveLineRefusesAMoveThatDoesNotFitTheBoard) {
  this->table.storeEntry(this->board, 10, Move(E2, E5, WHITE_PAWN, EMPTY, EMPTY), 10, EXACT);
  MoveList back;
  EXPECT_EQ(this->table.retrieveLine(this->board, back), 0);
  EXPECT_TRUE(back.empty());
  this->setup("4k3/4r3/8/8/8/8/4N3/4K3 w - -");
  this->table.storeEntry(this->board, 10, Move(E2, C3, WHITE_KNIGHT, EMPTY, EMPTY), 10, EXACT);
  EXPECT_EQ(this->table.retrieveLine(this->board, back), 0);
  EXPECT_TRUE(back.empty());
}

TYPED_TEST(TableEditionsTest, FailedAllocationIsReportedAndLeavesAUsableTable) {
  for (std::int64_t entries : {std::int64_t{0}, std::int64_t{-1}, std::numeric_limits<std::int64_t>::max()}) {
    SCOPED_TRACE(entries);
    this->table.storeEntry(this->board, 5, Move{}, 4, EXACT);
    EXPECT_FALSE(this->table.allocate(entries));
    EXPECT_EQ(this->table.hashEntries(), 1);
    EXPECT_EQ(this->table.usedRecords(), 0);
    EXPECT_EQ(this->table.stores(), 0);
    this->table.storeEntry(this->board, 9, Move{}, 4, EXACT);
    EXPECT_TRUE(this->table.probeEntry(this->board).found());
    MoveList back;
    EXPECT_EQ(this->table.retrieveLine(this->board, back), 0);
    EXPECT_TRUE(back.empty());
  }
}

}  // namespace
}  // namespace kest
