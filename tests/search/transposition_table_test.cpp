/*
 * Checks the main transposition table of the full edition: which of two records for one slot
 * survives, how the counters move, how lines of play are written and read back, and what the
 * displays print. The fixture hands a test a new board in the start position and a table of 65,536
 * records; tests that need two positions to meet shrink the table to a single record. A store or a
 * probe acts on the position standing on the shared board at that moment, so moves that were
 * played have to be taken back before an earlier position is looked at again.
 */
#include "search/transposition_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "core/fen.h"
#include "core/legality.h"
#include "core/libc_random.h"
#include "core/make_move.h"
#include "notation/move_text.h"
#include "tests/core/board_fixture.h"
#include "tests/search/edition_board_helpers.h"

namespace kest {
namespace {

constexpr Edition X = Edition::Kestx;

// A fresh board, keys and a small table for every test.
class TranspositionTableTest : public ::testing::Test {
 protected:
  // Members are built in the order of their declaration, so keys must stay declared before board,
  // which is constructed from it. The table check is an EXPECT because the ASSERT macros return,
  // which a constructor does not allow.
  TranspositionTableTest() : board(keys) {
    LibcRandom random;
    generateKeys(keys, random);
    initBoard<X>(board);
    resetGameLine(board, StartRights{});
    EXPECT_TRUE(table.allocate(1 << 16));
  }

  void setup(const char* placement, const char* side, const char* castling, const char* ep) {
    ASSERT_TRUE(setupFEN<X>(board, placement, side, castling, ep).ok());
  }

  Move legal(const std::string& text) { return edition_tests::legal<X>(board, text); }
  MoveList play(const std::vector<std::string>& texts) { return edition_tests::play<X>(board, texts); }
  void takeBackAll(const MoveList& line) { edition_tests::takeBackAll<X>(board, line); }

  // Stores one record in the position reached by `path` (coordinate moves
  // from the current position); the board is restored.
  void storeAfter(const std::vector<std::string>& path, Score value, const std::string& move, Depth depth,
                  Bound flag) {
    MoveList made = play(path);
    // The move text is resolved after the path has been played, so it must be legal in the
    // position that receives the record. An empty text stores a default move, which stands for no
    // move.
    table.storeEntry(board, value, move.empty() ? Move{} : legal(move), depth, flag);
    takeBackAll(made);
  }

  // Printing has a side effect: it zeroes the counts of hits, misses and collisions but keeps the
  // stores, so a second call can show other text than the first.
  std::string statistics() {
    std::ostringstream out;
    out << std::fixed << std::setprecision(precision);
    table.printStatistics(out);
    return out.str();
  }

  std::string lookup() {
    std::ostringstream out;
    out << std::fixed << std::setprecision(precision);
    table.printLookup(out, board);
    return out.str();
  }

  HashKeys keys;
  Board board;
  TranspositionTable table;
  int precision = 6;
};

// ------------------------------------------------------ replacement rule

struct ReplacementCase {
  const char* name;
  int side;
  Depth firstDepth;
  Bound firstFlag;
  Score firstValue;
  Depth secondDepth;
  Bound secondFlag;
  Score secondValue;
  bool secondWins;
};

// The rule behind the rows: the deeper record stays whatever its bound; at equal depth a different
// bound lets the newer one in; at equal depth and bound the newer value must be strictly better
// for the side to move. With Black to move and depth 8, EXACT in both stores, a first value of 10
// stays against 30, while a first value of 30 gives way to 10. Depths may be negative, and 4 still
// beats -4.
const ReplacementCase REPLACEMENT_CASES[] = {
    {"white keeps higher value", WHITE_SIDE, 8, EXACT, 30, 8, EXACT, 10, false},
    {"white takes higher value", WHITE_SIDE, 8, EXACT, 10, 8, EXACT, 30, true},
    {"white keeps equal value", WHITE_SIDE, 8, BETA, 10, 8, BETA, 10, false},
    {"black keeps lower value", BLACK_SIDE, 8, EXACT, 10, 8, EXACT, 30, false},
    {"black takes lower value", BLACK_SIDE, 8, EXACT, 30, 8, EXACT, 10, true},
    {"black keeps equal value", BLACK_SIDE, 8, ALPHA, 10, 8, ALPHA, 10, false},
    {"different flag, worse value, newer wins", WHITE_SIDE, 8, EXACT, 30, 8, BETA, 10, true},
    {"different flag, black, newer wins", BLACK_SIDE, 8, ALPHA, 10, 8, EXACT, 30, true},
    {"deeper kept", WHITE_SIDE, 12, ALPHA, 10, 8, ALPHA, 30, false},
    {"deeper kept against other flag", WHITE_SIDE, 12, EXACT, 10, 8, BETA, 30, false},
    {"deeper kept against quiescence", BLACK_SIDE, 4, EXACT, 10, -4, EXACT, 0, false},
    {"shallower replaced", WHITE_SIDE, 8, EXACT, 30, 12, EXACT, 10, true},
    {"shallower replaced by other flag", BLACK_SIDE, 0, BETA, 10, 1, ALPHA, 30, true},
};

TEST_F(TranspositionTableTest, ReplacementRuleForTheSamePosition) {
  for (const ReplacementCase& c : REPLACEMENT_CASES) {
    SCOPED_TRACE(c.name);
    setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", c.side == WHITE_SIDE ? "w" : "b", "KQkq", "-");
    ASSERT_TRUE(table.allocate(64));
    const Move first = legal(c.side == WHITE_SIDE ? "e2e4" : "e7e5");
    const Move second = legal(c.side == WHITE_SIDE ? "d2d4" : "d7d5");
    table.storeEntry(board, c.firstValue, first, c.firstDepth, c.firstFlag);
    table.storeEntry(board, c.secondValue, second, c.secondDepth, c.secondFlag);

    const TTProbe p = table.probeEntry(board);
    ASSERT_TRUE(p.found());
    EXPECT_EQ(p.move().uInt, (c.secondWins ? second : first).uInt);
    EXPECT_EQ(p.value(), c.secondWins ? c.secondValue : c.firstValue);
    EXPECT_EQ(p.depth(), c.secondWins ? c.secondDepth : c.firstDepth);
    EXPECT_EQ(p.flag(), c.secondWins ? c.secondFlag : c.firstFlag);
    EXPECT_EQ(table.stores(), c.secondWins ? 2 : 1);
    EXPECT_EQ(table.collisions(), 0);
  }
}

TEST_F(TranspositionTableTest, AnotherPositionIsAlwaysReplacedAndCountsACollision) {
  ASSERT_TRUE(table.allocate(1));  // every position shares the one record
  const Key start = board.signature();
  table.storeEntry(board, 50, legal("e2e4"), 40, EXACT);
  EXPECT_EQ(table.stores(), 1);
  EXPECT_EQ(table.collisions(), 0);  // the record was empty

  MoveList made = play({"g1f3"});
  ASSERT_NE(board.signature(), start);
  EXPECT_FALSE(table.probeEntry(board).found());
  // For the same position this store would be refused, being 48 quarter plies shallower than depth
  // 40; for another position it goes in.
  table.storeEntry(board, -7, Move{}, -8, ALPHA);  // shallower, other flag
  EXPECT_EQ(table.stores(), 2);
  EXPECT_EQ(table.collisions(), 1);
  const TTProbe p = table.probeEntry(board);
  ASSERT_TRUE(p.found());
  EXPECT_EQ(p.value(), -7);
  EXPECT_EQ(p.depth(), -8);
  EXPECT_EQ(p.move().uInt, 0u);
  takeBackAll(made);
  EXPECT_FALSE(table.probeEntry(board).found());

  // Same position again: overwriting its own record is no collision, and a
  // store the rule refuses counts nothing.
  table.storeEntry(board, 1, Move{}, 4, EXACT);
  table.storeEntry(board, 2, Move{}, 8, EXACT);
  table.storeEntry(board, 3, Move{}, 4, EXACT);
  // The first of these three stores pushes out the other position's record (store 3, collision 2),
  // the second goes in as the deeper one (store 4), and the third, depth 4 against 8, is refused.
  EXPECT_EQ(table.stores(), 4);
  EXPECT_EQ(table.collisions(), 2);
}

// While several threads search, a store for another position leaves a
// record of the current search in place when that record was searched at
// least a ply deeper; one thread keeps the rule above.
struct SharedReplacementCase {
  const char* name;
  bool threadsShare;
  bool laterSearch;  // a new search begins between the two stores
  Depth storedDepth;
  Depth newDepth;
  bool replaced;
};

// A ply is 4 quarter plies. Depth 40 against 36 differs by 4, so the record stays; against 37 it
// differs by 3 and is replaced. In the last row the difference is 48 and the record goes all the
// same, because a new search began in between.
constexpr SharedReplacementCase SHARED_REPLACEMENT_CASES[] = {
    {"one thread replaces a deeper record", false, false, 40, -8, true},
    {"a record a ply deeper stays", true, false, 40, 36, false},
    {"a record less than a ply deeper goes", true, false, 40, 37, true},
    {"a shallower record goes", true, false, 8, 12, true},
    {"a leaf never pushes out a searched node", true, false, 4, -4, false},
    {"a record of an earlier search goes", true, true, 40, -8, true},
};

TEST_F(TranspositionTableTest, WhileThreadsShareADeeperRecordOfThisSearchStays) {
  for (const SharedReplacementCase& c : SHARED_REPLACEMENT_CASES) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(table.allocate(1));  // every position shares the one record
    table.setThreadsShare(c.threadsShare);
    table.newSearch();
    table.storeEntry(board, 50, legal("e2e4"), c.storedDepth, EXACT);
    if (c.laterSearch) table.newSearch();
    MoveList made = play({"g1f3"});
    table.storeEntry(board, -7, Move{}, c.newDepth, ALPHA);
    EXPECT_EQ(table.probeEntry(board).found(), c.replaced);
    EXPECT_EQ(table.stores(), c.replaced ? 2 : 1);
    EXPECT_EQ(table.collisions(), c.replaced ? 1 : 0);
    takeBackAll(made);
    EXPECT_EQ(table.probeEntry(board).found(), !c.replaced);
  }
}

// The number of the search shares its byte with the bound: every bound
// reads back as stored whatever the number.
TEST_F(TranspositionTableTest, BoundsReadBackUnderAnySearchNumber) {
  // Three bounds need at least two bits, which leaves at most six bits of the byte, 64 numbers,
  // for the search. Seventy searches therefore run past the last number and cover the wrap as
  // well.
  for (int search = 0; search < 70; ++search) {
    table.newSearch();
    for (Bound flag : {EXACT, ALPHA, BETA}) {
      // The depth rises by 4 from search to search, because the rule for the same position keeps
      // the deeper record and a refused store would leave an old bound to be read.
      table.storeEntry(board, 5, legal("e2e4"), 400 + search * 4 + static_cast<int>(flag), flag);
      ASSERT_EQ(table.probeEntry(board).flag(), flag) << "search " << search;
    }
  }
}

TEST_F(TranspositionTableTest, StoredMoveKeepsOnlyItsLow24Bits) {
  Move m = legal("e2e4");
  Move wide;
  // The top byte gets a bit pattern that must vanish from the stored move. The bound is read back
  // too, because those bits must not run into it.
  wide.uInt = m.uInt | 0xAB000000u;
  table.storeEntry(board, 0, wide, 4, EXACT);
  EXPECT_EQ(table.probeEntry(board).move().uInt, m.uInt);
  EXPECT_EQ(table.probeEntry(board).flag(), EXACT);
}

// ------------------------------------------------ allocation and clearing

TEST(HashEntriesForMegabytes, ClampsAndNeverOverflows) {
  // One megabyte holds 65,536 records of 16 bytes, so 123 gives 123 * 65,536 = 8,060,928. Requests
  // below 1 count as 1 and requests above 512 count as 512, which is 33,554,432 records.
  const struct {
    std::int64_t megabytes, records;
  } cases[] = {{std::numeric_limits<std::int64_t>::min(), 65'536},
               {-5, 65'536},
               {0, 65'536},
               {1, 65'536},
               {2, 131'072},
               {123, 8'060'928},
               {512, 33'554'432},
               {513, 33'554'432},
               {4000, 33'554'432},
               {std::int64_t{1} << 40, 33'554'432}};
  for (const auto& c : cases) EXPECT_EQ(hashEntriesForMegabytes(c.megabytes), c.records) << c.megabytes;
}

// Resizing, allocating and clearing each empty the records and zero the
// counters; only a resize keeps the count of stores.
TEST_F(TranspositionTableTest, ResizeAllocateAndClearEmptyTheRecordsAndZeroTheCounters) {
  const struct {
    const char* name;
    bool (*change)(TranspositionTable&);
    std::int64_t entries;
    std::int64_t stores;
  } cases[] = {
      {"resize(0)", [](TranspositionTable& t) { return t.resize(0); }, 65'536, 2},  // the smallest size
      {"allocate(1000)", [](TranspositionTable& t) { return t.allocate(1000); }, 1000, 0},
      {"clear()",
       [](TranspositionTable& t) {
         t.clear();
         return true;
       },
       1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Two positions in one record: two stores, a collision, a hit and a miss.
    ASSERT_TRUE(table.allocate(1));
    table.storeEntry(board, 5, Move{}, 4, EXACT);
    const MoveList e4 = play({"e2e4"});
    table.storeEntry(board, 5, Move{}, 4, EXACT);
    table.countHit();
    table.countMiss();
    ASSERT_EQ(table.stores(), 2);
    ASSERT_EQ(table.collisions(), 1);
    ASSERT_EQ(table.usedRecords(), 1);

    ASSERT_TRUE(c.change(table));
    EXPECT_EQ(table.hashEntries(), c.entries);
    EXPECT_EQ(table.bytesPerRecord(), 16);
    EXPECT_EQ(table.stores(), c.stores);
    EXPECT_EQ(table.hits(), 0);
    EXPECT_EQ(table.misses(), 0);
    EXPECT_EQ(table.collisions(), 0);
    EXPECT_EQ(table.usedRecords(), 0);
    EXPECT_FALSE(table.probeEntry(board).found());
    takeBackAll(e4);
    EXPECT_FALSE(table.probeEntry(board).found());
  }
}

// ------------------------------------------------------- lines of play

// The full edition keeps lines of a single move as well.
TEST_F(TranspositionTableTest, ALineOfOneMoveComesBack) {
  MoveList line = play({"g1f3"});
  takeBackAll(line);
  table.storeLine(board, 9998, line);
  EXPECT_EQ(table.probeEntry(board).depth(), 4);
  MoveList back;
  EXPECT_EQ(table.retrieveLine(board, back), 9998);
  EXPECT_EQ(back, line);
}

TEST_F(TranspositionTableTest, StoreLineIgnoresTheReplacementRule) {
  // Depth 60 would win against the line's depth 4 if the line went through storeEntry();
  // storeLine() writes over it.
  table.storeEntry(board, 500, legal("d2d4"), 60, BETA);
  MoveList line = play({"e2e4"});
  takeBackAll(line);
  table.storeLine(board, 10, line);
  const TTProbe p = table.probeEntry(board);
  EXPECT_EQ(p.move().uInt, line[0].uInt);
  EXPECT_EQ(p.depth(), 4);
  EXPECT_EQ(p.value(), 10);
}

TEST_F(TranspositionTableTest, RetrieveLineStopsAtARepeatedPosition) {
  // The knights go out and back: the fourth move returns to the start, whose
  // record would lead round the cycle again.
  MoveList line = play({"g1f3", "g8f6", "f3g1", "f6g8"});
  takeBackAll(line);
  table.storeLine(board, 12, line);
  MoveList back;
  // The four records hold the values 12, -12, 12 and -12. The last one lies three plies down, an
  // odd distance, so its -12 is negated and comes back as 12.
  EXPECT_EQ(table.retrieveLine(board, back), 12);
  EXPECT_EQ(back, line);
}

// Each case lists records as value, move, depth and bound, then the number of moves and the value
// expected. The value comes from the last record that gave a move, negated at an odd distance from
// the start: 30 followed by 25 returns -25. A record that ends the line adds nothing, so the 55 is
// not returned. Going from depth 20 to 16 continues the line; going from 20 to 15 ends it.
TEST_F(TranspositionTableTest, RetrieveLineStopConditions) {
  // The full edition also stops where the depth falls by more than a ply
  // (4 quarter plies) from one record to the next.
  const edition_tests::RetrievalCase cases[] = {
      {"empty table", {}, 0, 0},
      {"first record without a move", {{30, "", 20, EXACT}, {-30, "e7e5", 16, EXACT}}, 0, 0},
      {"first record not exact", {{30, "e2e4", 20, BETA}}, 0, 0},
      {"no record for the second position", {{30, "e2e4", 20, EXACT}}, 1, 30},
      {"record without a move",
       {{30, "e2e4", 20, EXACT}, {-30, "e7e5", 16, EXACT}, {55, "", 12, EXACT}},
       2,
       30},
      {"record not exact",
       {{30, "e2e4", 20, EXACT}, {-30, "e7e5", 16, EXACT}, {55, "g1f3", 12, ALPHA}},
       2,
       30},
      {"depth falls by more than one ply", {{30, "e2e4", 20, EXACT}, {-40, "e7e5", 15, EXACT}}, 1, 30},
      {"depth falls by exactly one ply",
       {{30, "e2e4", 20, EXACT}, {-40, "e7e5", 16, EXACT}, {45, "g1f3", 12, EXACT}, {-50, "b8c6", 8, EXACT}},
       4,
       50},
      {"deeper records below are fine", {{30, "e2e4", 4, EXACT}, {-40, "e7e5", 40, EXACT}}, 2, 40},
      {"negative depth ends the line", {{30, "e2e4", 4, EXACT}, {-40, "e7e5", -1, EXACT}}, 1, 30},
      {"quiescence depth 0 follows depth 4", {{30, "e2e4", 4, EXACT}, {-40, "e7e5", 0, EXACT}}, 2, 40},
      {"odd distance negates the value", {{30, "e2e4", 8, EXACT}, {25, "e7e5", 4, EXACT}}, 2, -25},
  };
  for (const auto& c : cases) edition_tests::checkRetrieval<X>(table, board, c);
}

// ------------------------------------------------------------- displays

TEST_F(TranspositionTableTest, StatisticsRightAfterAllocation) {
  ASSERT_TRUE(table.resize(1));
  EXPECT_EQ(table.hashEntries(), 65'536);
  // With nothing counted, the rates are printed as dashes, since a percentage would need a
  // division by zero. The 65,536 records of 16 bytes make exactly 1 MB.
  EXPECT_EQ(statistics(),
            "\n"
            "Hash table statistics:\n"
            "=====================\n"
            "main transposition table = 1MB,\n"
            "(65536 records, 16 bytes/record)\n"
            "main table full:       0.000000%, 0 records\n"
            "main table hits:        -----\n"
            "main table misses:      -----\n"
            "main table collisions:  -----\n");
}

TEST_F(TranspositionTableTest, StatisticsWithCountsAndTheirReset) {
  edition_tests::storeTwiceIntoOneRecord<X>(table, board);
  precision = 1;
  EXPECT_EQ(statistics(),
            "\n"
            "Hash table statistics:\n"
            "=====================\n"
            "main transposition table = 0MB,\n"
            "(1 records, 16 bytes/record)\n"
            "main table full:       100.0%, 1 records\n"
            "main table hits:       75.0%\n"
            "main table misses:     25.0%\n"
            "main table collisions: 33.3%\n"
            "\n");
  EXPECT_EQ(table.hits(), 0);
  EXPECT_EQ(table.misses(), 0);
  EXPECT_EQ(table.collisions(), 0);
  EXPECT_EQ(table.stores(), 2);

  precision = 6;
  // The first display zeroed the hits and misses, so they are dashes now; collisions show zero
  // percent and not dashes because the two stores are still counted.
  EXPECT_EQ(statistics(),
            "\n"
            "Hash table statistics:\n"
            "=====================\n"
            "main transposition table = 0MB,\n"
            "(1 records, 16 bytes/record)\n"
            "main table full:       100.000000%, 1 records\n"
            "main table hits:        -----\n"
            "main table misses:      -----\n"
            "main table collisions: 0.000000%\n"
            "\n");
}

TEST_F(TranspositionTableTest, StatisticsSizeLineFollowsTheTable) {
  ASSERT_TRUE(table.resize(2));
  EXPECT_NE(statistics().find("main transposition table = 2MB,\n(131072 records, 16 bytes/record)\n"),
            std::string::npos);
}

// Values are printed as the stored score divided by 100: 25 gives 0.250000, and 9998 gives 99.98,
// which one digit rounds to 100.0. The depth stays in quarter plies, so 8 means two plies. A bound
// that is none of the three prints its own text without an equals sign.
TEST_F(TranspositionTableTest, LookupDisplay) {
  const edition_tests::LookupCase cases[] = {
      {"exact with move", 25, "e2e4", 8, EXACT, 6,
       "Hash entry found:\nbest move    = e4\nsearch depth = 8\nvalue        = 0.250000\nflag         = "
       "EXACT \n"},
      {"alpha without move", -150, "", 8, ALPHA, 6,
       "Hash entry found:\nbest move    = - - -\nsearch depth = 8\nvalue        = -1.500000\nflag         = "
       "ALPHA \n"},
      {"beta, precision 1", 9998, "g1f3", -4, BETA, 1,
       "Hash entry found:\nbest move    = Nf3\nsearch depth = -4\nvalue        = 100.0\nflag         = BETA "
       "\n"},
      {"flag unknown", 0, "", 8, static_cast<Bound>(0), 1,
       "Hash entry found:\nbest move    = - - -\nsearch depth = 8\nvalue        = 0.0\nflag unknown \n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without the clear, the third row's depth of -4 would be refused in favour of the depth 8
    // record left by the row before.
    table.clear();
    storeAfter({}, c.value, c.move, c.depth, c.flag);
    precision = c.precision;
    EXPECT_EQ(lookup(), c.expected);
  }
  play({"e2e4"});
  EXPECT_EQ(lookup(), "- - -\n");
}

TEST_F(TranspositionTableTest, LookupShowsCastlingAndPromotionTexts) {
  setup("4k3/1P6/8/8/8/8/8/4K2R", "w", "K", "-");
  table.storeEntry(board, 0, legal("e1g1"), 4, EXACT);
  EXPECT_NE(lookup().find("best move    = O-O\n"), std::string::npos);
  // Both stores have the same depth, bound and value, and an equal value leaves the old record in
  // place, so the castling has to be cleared away first.
  table.clear();
  table.storeEntry(board, 0, legal("b7b8q"), 4, EXACT);
  // The new queen gives check along the eighth rank, yet the line ends right after the move: no
  // check sign is printed.
  EXPECT_NE(lookup().find("best move    = b8=Q\n"), std::string::npos);
}

}  // namespace
}  // namespace kest
