/*
 * Pins down the Kest edition's main transposition table: how a record packs its fields, when a
 * store replaces and counts a collision, how lines are written and read back, and the text of both
 * displays. Stores and probes find their record from the board as it stands, so moves made or
 * taken back between two calls decide which position is meant. The fixture gives each test a new
 * board and 65,536 records; some tests shrink the table to one record to force sharing.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "notation/move_text.h"
#include "search/transposition_table.h"
#include "tests/core/board_fixture.h"
#include "tests/search/edition_board_helpers.h"

namespace kest {
namespace {

constexpr Edition K = Edition::Kest;

// The earlier edition's table on a fresh board in the initial position.
class KestTableTest : public ::testing::Test {
 protected:
  KestTableTest() : board(testing::startBoard<K>()) { EXPECT_TRUE(table.allocate(1 << 16)); }

  Move legal(const std::string& text) { return edition_tests::legal<K>(board, text); }
  MoveList play(const std::vector<std::string>& texts) { return edition_tests::play<K>(board, texts); }
  MoveList lineOf(const std::vector<std::string>& texts) { return edition_tests::lineOf<K>(board, texts); }
  void takeBackAll(const MoveList& line) { edition_tests::takeBackAll<K>(board, line); }

  std::string lookup() {
    std::ostringstream out;
    table.printLookup(out, board);
    return out.str();
  }

  // Not a pure read: printing also clears the hit, miss and collision counters, so a second call
  // gives another text.
  std::string statistics() {
    std::ostringstream out;
    table.printStatistics(out);
    return out.str();
  }

  Board board;
  KestTranspositionTable table;
};

TEST(KestTTEntryLayout, DepthInFiveBitsAndTheBoundInTwo) {
  using Policy = EditionPolicy<Edition::Kest>;
  const struct {
    Bound flag;
    std::uint32_t code;
  } bounds[] = {{EXACT, 0}, {ALPHA, 1}, {BETA, 2}};
  for (const auto& b : bounds) {
    KestTTEntry r{};
    // 31 fills all five depth bits and 0xABCDEF needs 24 bits, so a field that is too narrow or
    // spills into its neighbour shows up below. The negative value checks that the sign survives.
    Policy::writeRecord(r, 77, -123456, Move(0xABCDEF), 31, b.flag, 0);
    EXPECT_EQ(r.signature, 77u);
    EXPECT_EQ(r.value, -123456);
    EXPECT_EQ(r.move, 0xABCDEFu);
    EXPECT_EQ(r.depth, 31u);
    EXPECT_EQ(r.flag, b.code);
    EXPECT_EQ(r.unused, 0u);
  }
  EXPECT_EQ(KestTranspositionTable::DEFAULT_HASH_ENTRIES, 10'000'000);
  EXPECT_EQ(KestTranspositionTable::MAX_LINE, 32u);
}

// Depths wrap at 32: 33 is binary 100001, whose low five bits give 1. Negative depths do not wrap
// but read as 0, whereas masking -1 would give 31.
TEST_F(KestTableTest, DepthIsKeptInWholePliesAsItsLowFiveBits) {
  const struct {
    Depth stored, read;
  } cases[] = {{0, 0}, {1, 1}, {31, 31}, {32, 0}, {33, 1}, {-1, 0}, {-7, 0}};
  for (const auto& c : cases) {
    table.storeEntry(board, 5, Move{}, c.stored, EXACT);
    EXPECT_EQ(table.probeEntry(board).depth(), c.read) << c.stored;
  }
}

TEST_F(KestTableTest, EveryStoreOverwritesAndCountsCollisionsOverOtherPositions) {
  ASSERT_TRUE(table.allocate(1));  // every position shares the one record
  const Move e4 = legal("e2e4");
  table.storeEntry(board, 50, e4, 20, EXACT);
  // Shallower, worse for white, another bound: it still replaces the record.
  table.storeEntry(board, -70, Move{}, 3, BETA);
  KestTTProbe p = table.probeEntry(board);
  ASSERT_TRUE(p.found());
  EXPECT_EQ(p.value(), -70);
  EXPECT_EQ(p.depth(), 3);
  EXPECT_EQ(p.flag(), BETA);
  EXPECT_FALSE(p.hasMove());
  EXPECT_EQ(table.stores(), 2);
  EXPECT_EQ(table.collisions(), 0);  // an empty record, then the same position

  MoveList made = play({"g1f3"});
  // With a single record the index cannot tell positions apart, so this miss rests on the
  // signature.
  EXPECT_FALSE(table.probeEntry(board).found());
  table.storeEntry(board, 100000, e4, 1, ALPHA);  // 32-bit values are kept whole
  EXPECT_EQ(table.collisions(), 1);
  p = table.probeEntry(board);
  EXPECT_EQ(p.value(), 100000);
  EXPECT_EQ(p.flag(), ALPHA);
  EXPECT_EQ(p.move(), e4);
  takeBackAll(made);
  EXPECT_FALSE(table.probeEntry(board).found());
}

TEST_F(KestTableTest, SideToMoveIsPartOfThePosition) {
  table.storeEntry(board, 5, Move{}, 2, EXACT);
  switchSide<K>(board);
  EXPECT_FALSE(table.probeEntry(board).found());
}

// A size of 0 gives the same 65,536 records as one megabyte: 1,048,576 / 16 bytes. Resizing
// empties the records and zeroes the hits, but the store count carries on.
TEST_F(KestTableTest, ResizeFollowsTheMegabyteFormula) {
  table.storeEntry(board, 5, Move{}, 2, EXACT);
  table.countHit();
  ASSERT_TRUE(table.resize(0));
  EXPECT_EQ(table.hashEntries(), 65'536);
  EXPECT_EQ(table.hits(), 0);
  EXPECT_EQ(table.stores(), 1);
  EXPECT_FALSE(table.probeEntry(board).found());
  ASSERT_TRUE(table.resize(2));
  EXPECT_EQ(table.hashEntries(), 131'072);
}

// ------------------------------------------------------- lines of play

TEST_F(KestTableTest, LinesOfOneMoveAreNotStored) {
  // A stored line fills one record for each position a move is played from, hence two for the
  // two-move line below.
  table.storeLine(board, 35, lineOf({"e2e4"}));
  table.storeLine(board, 35, MoveList{});
  EXPECT_EQ(table.usedRecords(), 0);
  table.storeLine(board, 35, lineOf({"e2e4", "e7e5"}));
  EXPECT_EQ(table.usedRecords(), 2);
}

// The walk goes on while the record is exact and has a move. The result is the value of the last
// record that gave a move, seen from the root: 45 at ply 2 stays 45, -40 at ply 1 becomes 40. The
// record that stops the walk adds neither move nor value; with no moves the result is 0.
TEST_F(KestTableTest, RetrieveLineFollowsExactRecordsWhateverTheirDepth) {
  const edition_tests::RetrievalCase cases[] = {
      {"empty table", {}, 0, 0},
      {"depth falls by many plies",
       {{30, "e2e4", 20, EXACT}, {-40, "e7e5", 1, EXACT}, {45, "g1f3", 0, EXACT}},
       3,
       45},
      {"depth rises", {{30, "e2e4", 1, EXACT}, {-40, "e7e5", 9, EXACT}}, 2, 40},
      {"record not exact", {{30, "e2e4", 5, EXACT}, {-40, "e7e5", 4, BETA}}, 1, 30},
      {"first record not exact", {{30, "e2e4", 5, ALPHA}}, 0, 0},
      {"record without a move", {{30, "e2e4", 5, EXACT}, {-40, "", 4, EXACT}}, 1, 30},
  };
  for (const auto& c : cases) edition_tests::checkRetrieval<K>(table, board, c);
}

TEST_F(KestTableTest, RetrieveLineGoesRoundARepetitionUpToThirtyTwoMoves) {
  // The knights go out and back: the fourth move returns to the start,
  // whose record leads round again until the line is 32 moves long.
  const MoveList cycle = lineOf({"g1f3", "g8f6", "f3g1", "f6g8"});
  table.storeLine(board, 12, cycle);
  const Board before = board;
  MoveList back;
  // The 32nd move comes from the fourth record, where Black is to move, yet the result is 12 as
  // stored for White: the sign flips from ply to ply on storing and back on reading.
  EXPECT_EQ(table.retrieveLine(board, back), 12);
  ASSERT_EQ(back.size(), 32u);
  for (std::size_t i = 0; i < back.size(); ++i) EXPECT_EQ(back[i], cycle[i % 4]) << i;
  testing::expectSameBoard(board, before);
}

// ------------------------------------------------------------- displays

TEST_F(KestTableTest, LookupDisplay) {
  // Values print in hundredths, and the depth is the stored one, so 32 shows as 0. Bound 4 must
  // not simply be cut to two bits, which would give 0, the code of EXACT; with 1 and 2 also taken,
  // only 3 is left for an unknown flag.
  const edition_tests::LookupCase cases[] = {
      {"exact with move", 25, "e2e4", 5, EXACT, 1,
       "Hash entry found:\nbest move    = e4\nsearch depth = 5 \nvalue        =  +0.25\nflag         = EXACT "
       "\n"},
      {"alpha without move", -150, "", 12, ALPHA, 1,
       "Hash entry found:\nbest move    = - - -\nsearch depth = 12 \nvalue        =  -1.50\nflag         = "
       "ALPHA \n"},
      {"beta", 9998, "g1f3", 32, BETA, 1,
       "Hash entry found:\nbest move    = Nf3\nsearch depth = 0 \nvalue        = +99.98\nflag         = BETA "
       "\n"},
      {"a bound no search writes", 0, "", 1, static_cast<Bound>(4), 1,
       "Hash entry found:\nbest move    = - - -\nsearch depth = 1 \nvalue        =  +0.00\nflag unknown \n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    table.storeEntry(board, c.value, *c.move ? legal(c.move) : Move{}, c.depth, c.flag);
    EXPECT_EQ(lookup(), c.expected);
  }
  play({"e2e4"});
  EXPECT_EQ(lookup(), "Hash entry not found\n");
}

TEST_F(KestTableTest, StatisticsDisplay) {
  ASSERT_TRUE(table.resize(1));
  EXPECT_EQ(statistics(),
            "\n"
            "Hash table statistics:\n"
            "=====================\n"
            "main transposition table =    1MB,\n"
            " (65536 records, 16 bytes/record)\n"
            "main table full:         0.0%, 0 records\n"
            "main table hits:        -----\n"
            "main table misses:      -----\n"
            "main table collisions:  -----\n");

  // Leaves one record, two stores and one collision. The collision rate is collisions /
  // (collisions + stores), here 1 / 3, and 16 bytes round down to 0MB.
  edition_tests::storeTwiceIntoOneRecord<K>(table, board);
  EXPECT_EQ(statistics(),
            "\n"
            "Hash table statistics:\n"
            "=====================\n"
            "main transposition table =    0MB,\n"
            " (1 records, 16 bytes/record)\n"
            "main table full:       100.0%, 1 records\n"
            "main table hits:        75.0%\n"
            "main table misses:      25.0%\n"
            "main table collisions:  33.3%\n"
            "\n");
  // The display zeroes hits, misses and collisions; stores stay.
  EXPECT_EQ(table.stores(), 2);
  // Hits and misses have nothing left to divide by and print dashes. The two stores still count in
  // the collision rate, which becomes 0 / 2.
  EXPECT_NE(statistics().find("main table hits:        -----\n"
                              "main table misses:      -----\n"
                              "main table collisions:   0.0%\n\n"),
            std::string::npos);
}

}  // namespace
}  // namespace kest
