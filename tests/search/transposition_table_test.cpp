#include "search/transposition_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "core/fen.h"
#include "core/legality.h"
#include "core/make_move.h"
#include "notation/move_text.h"

namespace kest {
namespace {

constexpr Edition X = Edition::Kestx;

// A fresh board, keys and a small table for every test.
class TranspositionTableTest : public ::testing::Test {
 protected:
  TranspositionTableTest() : board(keys) {
    LibcRandom random;
    generateKeys(keys, random);
    initBoard<X>(board);
    resetGameLine(board, StartRights{});
    EXPECT_TRUE(table.allocate(1 << 16));
  }

  void setup(const char* placement, const char* side, const char* castling, const char* ep) {
    ASSERT_EQ(setupFEN<X>(board, placement, side, castling, ep), std::nullopt);
  }

  // The legal move with this coordinate text in the current position.
  Move legal(const std::string& text) {
    MoveList list;
    generateLegalMoves<X>(board, list);
    for (Move m : list)
      if (coordinateText(m) == text) return m;
    ADD_FAILURE() << "no legal move " << text;
    return Move{};
  }

  // Plays coordinate moves on the board and returns them.
  MoveList play(const std::vector<std::string>& texts) {
    MoveList line;
    for (const std::string& t : texts) {
      Move m = legal(t);
      makeMove<X>(board, m);
      line.push_back(m);
    }
    return line;
  }

  void takeBackAll(const MoveList& line) {
    for (std::size_t i = line.size(); i-- > 0;) unmakeMove<X>(board, line[i]);
  }

  // Stores one record in the position reached by `path` (coordinate moves
  // from the current position); the board is restored.
  void storeAfter(const std::vector<std::string>& path, Score value, const std::string& move, Depth depth,
                  int flag) {
    MoveList made = play(path);
    table.storeEntry(board, value, move.empty() ? Move{} : legal(move), depth, flag);
    takeBackAll(made);
  }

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

// Everything of the position that make and unmake touch.
struct Snapshot {
  explicit Snapshot(const Board& b)
      : signature(b.signature), psignature(b.psignature), side(b.sideToMove), plies(b.plyCount()),
        castling(b.castlingRights()) {
    std::memcpy(square, b.square, sizeof square);
    std::memcpy(pieces, b.pieces, sizeof pieces);
    occupied[0] = b.occupiedSquares000;
    occupied[1] = b.occupiedSquares045;
    occupied[2] = b.occupiedSquares090;
    occupied[3] = b.occupiedSquares315;
    for (int s = 0; s < 2; ++s) {
      sums[s][0] = b.valMat[s];
      sums[s][1] = b.valPos[s];
      sums[s][2] = b.kingLocation[s];
      sums[s][3] = b.matIndex[s];
    }
  }
  bool operator==(const Snapshot& o) const {
    return signature == o.signature && psignature == o.psignature && side == o.side && plies == o.plies &&
           castling == o.castling && std::memcmp(square, o.square, sizeof square) == 0 &&
           std::memcmp(pieces, o.pieces, sizeof pieces) == 0 &&
           std::memcmp(occupied, o.occupied, sizeof occupied) == 0 && std::memcmp(sums, o.sums, sizeof sums) == 0;
  }
  Key signature, psignature;
  int side, plies, castling;
  Piece square[64];
  Bitboard pieces[16];
  Bitboard occupied[4];
  int sums[2][4];
};

// ---------------------------------------------------------------- records

TEST(TTEntryLayout, PackedFieldsKeepTheirWidths) {
  TTEntry e{};
  e.move = 0xFFFFFFu;
  e.flag = BETA;
  e.value = -9998;
  e.depth = -4;
  EXPECT_EQ(e.move, 0xFFFFFFu);
  EXPECT_EQ(e.flag, 3u);
  EXPECT_EQ(e.value, -9998);
  EXPECT_EQ(e.depth, -4);
  EXPECT_EQ(EXACT, 1);
  EXPECT_EQ(ALPHA, 2);
  EXPECT_EQ(BETA, 3);
}

// ------------------------------------------------------ replacement rule

struct ReplacementCase {
  const char* name;
  int side;
  Depth firstDepth;
  int firstFlag;
  Score firstValue;
  Depth secondDepth;
  int secondFlag;
  Score secondValue;
  bool secondWins;
};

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
  const Key start = board.signature;
  table.storeEntry(board, 50, legal("e2e4"), 40, EXACT);
  EXPECT_EQ(table.stores(), 1);
  EXPECT_EQ(table.collisions(), 0);  // the record was empty

  MoveList made = play({"g1f3"});
  ASSERT_NE(board.signature, start);
  EXPECT_FALSE(table.probeEntry(board).found());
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
  EXPECT_EQ(table.stores(), 4);
  EXPECT_EQ(table.collisions(), 2);
}

TEST_F(TranspositionTableTest, StoredMoveKeepsOnlyItsLow24Bits) {
  Move m = legal("e2e4");
  Move wide;
  wide.uInt = m.uInt | 0xAB000000u;
  table.storeEntry(board, 0, wide, 4, EXACT);
  EXPECT_EQ(table.probeEntry(board).move().uInt, m.uInt);
  EXPECT_EQ(table.probeEntry(board).flag(), EXACT);
}

// ------------------------------------------------ allocation and clearing

TEST(HashEntriesForMegabytes, ClampsAndNeverOverflows) {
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

TEST_F(TranspositionTableTest, ResizeGivesTheClampedSizeAndKeepsOnlyStores) {
  table.storeEntry(board, 5, Move{}, 4, EXACT);
  table.countHit();
  table.countMiss();
  ASSERT_TRUE(table.allocate(1));
  table.storeEntry(board, 5, Move{}, 4, EXACT);
  play({"e2e4"});
  table.storeEntry(board, 5, Move{}, 4, EXACT);
  table.countHit();
  table.countMiss();
  ASSERT_EQ(table.stores(), 2);
  ASSERT_EQ(table.collisions(), 1);

  ASSERT_TRUE(table.resize(0));
  EXPECT_EQ(table.hashEntries(), 65'536);
  EXPECT_EQ(table.bytesPerRecord(), 16);
  EXPECT_EQ(table.stores(), 2);
  EXPECT_EQ(table.hits(), 0);
  EXPECT_EQ(table.misses(), 0);
  EXPECT_EQ(table.collisions(), 0);
  EXPECT_EQ(table.usedRecords(), 0);
  EXPECT_FALSE(table.probeEntry(board).found());
}

TEST_F(TranspositionTableTest, AllocateStartsEmptyWithZeroCounters) {
  table.storeEntry(board, 5, Move{}, 4, EXACT);
  table.countHit();
  ASSERT_TRUE(table.allocate(1000));
  EXPECT_EQ(table.hashEntries(), 1000);
  EXPECT_EQ(table.usedRecords(), 0);
  EXPECT_EQ(table.stores(), 0);
  EXPECT_EQ(table.hits(), 0);
  EXPECT_FALSE(table.probeEntry(board).found());
}

TEST_F(TranspositionTableTest, FailedAllocationIsReportedAndLeavesAUsableTable) {
  for (std::int64_t entries : {std::int64_t{0}, std::int64_t{-1}, std::numeric_limits<std::int64_t>::max()}) {
    SCOPED_TRACE(entries);
    table.storeEntry(board, 5, Move{}, 4, EXACT);
    EXPECT_FALSE(table.allocate(entries));
    EXPECT_EQ(table.hashEntries(), 1);
    EXPECT_EQ(table.usedRecords(), 0);
    EXPECT_EQ(table.stores(), 0);
    table.storeEntry(board, 9, Move{}, 4, EXACT);
    EXPECT_TRUE(table.probeEntry(board).found());
    MoveList line;
    EXPECT_EQ(table.retrieveLine(board, line), 0);
    EXPECT_TRUE(line.empty());
  }
}

TEST_F(TranspositionTableTest, ClearZeroesRecordsAndAllCounters) {
  storeAfter({}, 5, "e2e4", 4, EXACT);
  storeAfter({"e2e4"}, 5, "e7e5", 4, EXACT);
  table.countHit();
  table.countMiss();
  ASSERT_EQ(table.usedRecords(), 2);
  table.clear();
  EXPECT_EQ(table.hashEntries(), 1 << 16);
  EXPECT_EQ(table.usedRecords(), 0);
  EXPECT_EQ(table.stores(), 0);
  EXPECT_EQ(table.hits(), 0);
  EXPECT_EQ(table.misses(), 0);
  EXPECT_EQ(table.collisions(), 0);
  EXPECT_FALSE(table.probeEntry(board).found());
}

// ------------------------------------------------------- lines of play

TEST_F(TranspositionTableTest, StoredLineComesBackWithItsScore) {
  const struct {
    std::vector<std::string> moves;
    Score score;
  } cases[] = {{{"e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6"}, 35},
               {{"d2d4", "g8f6", "c2c4"}, -120},
               {{"g1f3"}, 9998}};
  for (const auto& c : cases) {
    table.clear();
    MoveList line = play(c.moves);
    takeBackAll(line);
    const Snapshot before(board);
    table.storeLine(board, c.score, line);
    EXPECT_TRUE(Snapshot(board) == before);

    MoveList back;
    EXPECT_EQ(table.retrieveLine(board, back), c.score);
    EXPECT_EQ(back, line);
    EXPECT_TRUE(Snapshot(board) == before);
  }
}

TEST_F(TranspositionTableTest, StoreLineWritesAlternatingExactRecords) {
  MoveList line = play({"e2e4", "e7e5", "g1f3"});
  takeBackAll(line);
  table.storeLine(board, 40, line);
  for (std::size_t i = 0; i < line.size(); ++i) {
    const TTProbe p = table.probeEntry(board);
    ASSERT_TRUE(p.found());
    EXPECT_EQ(p.value(), i % 2 == 0 ? 40 : -40);
    EXPECT_EQ(p.depth(), static_cast<int>(line.size() - i) * 4);
    EXPECT_EQ(p.move().uInt, line[i].uInt);
    EXPECT_EQ(p.flag(), EXACT);
    makeMove<X>(board, line[i]);
  }
  EXPECT_FALSE(table.probeEntry(board).found());
  takeBackAll(line);

  // An empty line writes nothing.
  table.clear();
  table.storeLine(board, 40, MoveList{});
  EXPECT_EQ(table.usedRecords(), 0);
}

TEST_F(TranspositionTableTest, StoreLineIgnoresTheReplacementRule) {
  table.storeEntry(board, 500, legal("d2d4"), 60, BETA);
  MoveList line = play({"e2e4"});
  takeBackAll(line);
  table.storeLine(board, 10, line);
  const TTProbe p = table.probeEntry(board);
  EXPECT_EQ(p.move().uInt, line[0].uInt);
  EXPECT_EQ(p.depth(), 4);
  EXPECT_EQ(p.value(), 10);
}

TEST_F(TranspositionTableTest, RetrieveLineStopsAfter64Moves) {
  // A long line without repeated positions: at each ply the first legal move
  // that leads somewhere new.
  std::vector<Key> seen{board.signature};
  MoveList line;
  while (line.size() < 70) {
    MoveList moves;
    generateLegalMoves<X>(board, moves);
    bool moved = false;
    for (Move m : moves) {
      makeMove<X>(board, m);
      MoveList replies;
      generateLegalMoves<X>(board, replies);
      if (std::find(seen.begin(), seen.end(), board.signature) == seen.end() && !replies.empty()) {
        seen.push_back(board.signature);
        line.push_back(m);
        moved = true;
        break;
      }
      unmakeMove<X>(board, m);
    }
    ASSERT_TRUE(moved);
  }
  takeBackAll(line);
  table.storeLine(board, 77, line);

  const Snapshot before(board);
  MoveList back;
  EXPECT_EQ(table.retrieveLine(board, back), 77);
  ASSERT_EQ(back.size(), 64u);
  EXPECT_TRUE(std::equal(back.begin(), back.end(), line.begin()));
  EXPECT_TRUE(Snapshot(board) == before);
}

TEST_F(TranspositionTableTest, RetrieveLineStopsAtARepeatedPosition) {
  // The knights go out and back: the fourth move returns to the start, whose
  // record would lead round the cycle again.
  MoveList line = play({"g1f3", "g8f6", "f3g1", "f6g8"});
  takeBackAll(line);
  table.storeLine(board, 12, line);
  MoveList back;
  EXPECT_EQ(table.retrieveLine(board, back), 12);
  EXPECT_EQ(back, line);
}

TEST_F(TranspositionTableTest, RetrieveLineStopConditions) {
  // Records are placed along e2e4 e7e5 g1f3 b8c6; `records` gives, per
  // position on that path, value, move, depth and flag.
  struct Record {
    Score value;
    const char* move;
    Depth depth;
    int flag;
  };
  const std::vector<std::string> path = {"e2e4", "e7e5", "g1f3", "b8c6"};
  const struct {
    const char* name;
    std::vector<Record> records;
    std::size_t expectedLength;
    Score expectedScore;
  } cases[] = {
      {"empty table", {}, 0, 0},
      {"first record without a move", {{30, "", 20, EXACT}, {-30, "e7e5", 16, EXACT}}, 0, 0},
      {"first record not exact", {{30, "e2e4", 20, BETA}}, 0, 0},
      {"no record for the second position", {{30, "e2e4", 20, EXACT}}, 1, 30},
      {"record without a move", {{30, "e2e4", 20, EXACT}, {-30, "e7e5", 16, EXACT}, {55, "", 12, EXACT}}, 2, 30},
      {"record not exact", {{30, "e2e4", 20, EXACT}, {-30, "e7e5", 16, EXACT}, {55, "g1f3", 12, ALPHA}}, 2, 30},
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
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    table.clear();
    for (std::size_t i = 0; i < c.records.size(); ++i) {
      const Record& r = c.records[i];
      storeAfter(std::vector<std::string>(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(i)), r.value,
                 r.move, r.depth, r.flag);
    }
    const Snapshot before(board);
    MoveList back = play({"a2a3"});  // any old content is dropped
    takeBackAll(back);
    EXPECT_EQ(table.retrieveLine(board, back), c.expectedScore);
    ASSERT_EQ(back.size(), c.expectedLength);
    for (std::size_t i = 0; i < back.size(); ++i) EXPECT_EQ(coordinateText(back[i]), path[i]);
    EXPECT_TRUE(Snapshot(board) == before);
  }
}

// A stored en-passant capture or castling is not handed out in a position
// with the same signature where it is illegal.
TEST_F(TranspositionTableTest, RetrieveLineDropsAnEnPassantCaptureThatIsNoLongerPossible) {
  // Reached by the double step: exd6 is legal and the table learns it.
  setup("4k3/3p4/8/4P3/8/8/8/4K3", "b", "-", "-");
  play({"d7d5"});
  const Key placement = board.signature;
  const Move exd6 = legal("e5d6");
  ASSERT_TRUE(exd6.isEnPassant());
  table.storeLine(board, 90, MoveList{exd6});
  MoveList back;
  EXPECT_EQ(table.retrieveLine(board, back), 90);
  EXPECT_EQ(back, MoveList{exd6});

  // The same placement reached by a single step: no en passant.
  setup("4k3/8/3p4/4P3/8/8/8/4K3", "b", "-", "-");
  play({"d6d5"});
  ASSERT_EQ(board.signature, placement);
  ASSERT_TRUE(table.probeEntry(board).found());
  const Snapshot before(board);
  EXPECT_EQ(table.retrieveLine(board, back), 0);
  EXPECT_TRUE(back.empty());
  EXPECT_TRUE(Snapshot(board) == before);

  // The same through the FEN en-passant field.
  setup("4k3/8/8/3pP3/8/8/8/4K3", "w", "-", "d6");
  ASSERT_EQ(board.signature, placement);
  EXPECT_EQ(table.retrieveLine(board, back), 90);
  EXPECT_EQ(back.size(), 1u);
  setup("4k3/8/8/3pP3/8/8/8/4K3", "w", "-", "-");
  EXPECT_EQ(table.retrieveLine(board, back), 0);
  EXPECT_TRUE(back.empty());
}

TEST_F(TranspositionTableTest, RetrieveLineDropsACastlingThatIsNoLongerAllowed) {
  setup("4k3/8/8/8/8/8/8/4K2R", "w", "K", "-");
  const Key placement = board.signature;
  const Move castle = legal("e1g1");
  ASSERT_TRUE(castle.isCastle());
  table.storeLine(board, 15, MoveList{castle});
  MoveList back;
  EXPECT_EQ(table.retrieveLine(board, back), 15);
  EXPECT_EQ(back, MoveList{castle});

  // The king went out and came back: same placement, no right.
  MoveList shuffle = play({"e1f1", "e8d8", "f1e1", "d8e8"});
  ASSERT_EQ(board.signature, placement);
  EXPECT_EQ(table.retrieveLine(board, back), 0);
  EXPECT_TRUE(back.empty());
  takeBackAll(shuffle);

  // Through the FEN castling field.
  setup("4k3/8/8/8/8/8/8/4K2R", "w", "-", "-");
  EXPECT_EQ(table.retrieveLine(board, back), 0);
  EXPECT_TRUE(back.empty());
}

TEST_F(TranspositionTableTest, RetrieveLineEndsBeforeAnIllegalMoveInsideTheLine) {
  setup("4k3/8/8/8/8/8/8/4K2R", "b", "K", "-");
  MoveList line = play({"e8d8", "e1g1"});
  takeBackAll(line);
  table.storeLine(board, 30, line);
  MoveList back;
  EXPECT_EQ(table.retrieveLine(board, back), 30);
  EXPECT_EQ(back, line);

  setup("4k3/8/8/8/8/8/8/4K2R", "b", "-", "-");
  const Snapshot before(board);
  EXPECT_EQ(table.retrieveLine(board, back), 30);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(coordinateText(back[0]), "e8d8");
  EXPECT_TRUE(Snapshot(board) == before);
}

TEST_F(TranspositionTableTest, RetrieveLineRefusesAMoveOfAnotherPositionsShape) {
  // A record whose signature matches but whose move does not fit the board
  // (a damaged or foreign record) gives an empty line.
  table.storeEntry(board, 10, Move(E2, E5, WHITE_PAWN, EMPTY, EMPTY), 40, EXACT);
  MoveList back;
  EXPECT_EQ(table.retrieveLine(board, back), 0);
  EXPECT_TRUE(back.empty());
  // A pinned piece's move is generated but leaves the king in check.
  setup("4k3/4r3/8/8/8/8/4N3/4K3", "w", "-", "-");
  table.storeEntry(board, 10, Move(E2, C3, WHITE_KNIGHT, EMPTY, EMPTY), 40, EXACT);
  EXPECT_EQ(table.retrieveLine(board, back), 0);
  EXPECT_TRUE(back.empty());
}

// ------------------------------------------------------------- displays

TEST_F(TranspositionTableTest, StatisticsRightAfterAllocation) {
  ASSERT_TRUE(table.resize(1));
  EXPECT_EQ(table.hashEntries(), 65'536);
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
  ASSERT_TRUE(table.allocate(1));
  table.storeEntry(board, 1, Move{}, 4, EXACT);
  play({"e2e4"});
  table.storeEntry(board, 1, Move{}, 4, EXACT);  // over the start position
  for (int i = 0; i < 3; ++i) table.countHit();
  table.countMiss();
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

TEST_F(TranspositionTableTest, LookupDisplay) {
  const struct {
    const char* name;
    Score value;
    const char* move;
    int flag;
    int precision;
    const char* expected;
  } cases[] = {
      {"exact with move", 25, "e2e4", EXACT, 6,
       "Hash entry found:\nbest move    = e4\nsearch depth = 8\nvalue        = 0.250000\nflag         = EXACT \n"},
      {"alpha without move", -150, "", ALPHA, 6,
       "Hash entry found:\nbest move    = - - -\nsearch depth = 8\nvalue        = -1.500000\nflag         = ALPHA \n"},
      {"beta, precision 1", 9998, "g1f3", BETA, 1,
       "Hash entry found:\nbest move    = Nf3\nsearch depth = 8\nvalue        = 100.0\nflag         = BETA \n"},
      {"flag unknown", 0, "", 0, 1,
       "Hash entry found:\nbest move    = - - -\nsearch depth = 8\nvalue        = 0.0\nflag unknown \n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    table.clear();
    storeAfter({}, c.value, c.move, 8, c.flag);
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
  table.clear();
  table.storeEntry(board, 0, legal("b7b8q"), 4, EXACT);
  EXPECT_NE(lookup().find("best move    = b8=Q\n"), std::string::npos);
}

}  // namespace
}  // namespace kest
