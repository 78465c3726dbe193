#include "search/pawn_table.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>

namespace kest {
namespace {

std::string statistics(PawnTable& table) {
  std::ostringstream out;
  table.printPawnStatistics(out);
  return out.str();
}

const PawnBlock SAMPLE{1, 2, 3, 4, 5, 6};

TEST(PawnTableTest, FreshTableShowsDashes) {
  PawnTable table;
  ASSERT_TRUE(table.allocate());
  EXPECT_EQ(table.pawnHashEntries(), 100000u);
  EXPECT_EQ(statistics(table),
            "\npawn transposition table = 3125KB,\n (100000 records, 32 bytes/record)\n"
            "pawn table full:         0.0%, 0 records\n"
            "pawn table hits:        -----\n"
            "pawn table misses:      -----\n"
            "pawn table collisions:  -----\n");
}

TEST(PawnTableTest, ProbesStoresAndCollisionsAreCountedThenReset) {
  PawnTable table;
  ASSERT_TRUE(table.resizePawnTable(1));  // 32 records: signatures 1 and 33 share a record
  PawnBlock block;
  EXPECT_FALSE(table.probe(1, block));
  table.store(1, SAMPLE);
  EXPECT_TRUE(table.probe(1, block));
  EXPECT_EQ(block, SAMPLE);
  EXPECT_FALSE(table.probe(33, block));
  table.store(33, PawnBlock{});         // over signature 1: a collision
  EXPECT_FALSE(table.probe(1, block));  // overwritten
  EXPECT_FALSE(table.probe(2, block));
  table.store(2, SAMPLE);  // into an empty record: none
  EXPECT_FALSE(table.probe(3, block));
  table.store(3, SAMPLE);

  const PawnTableCounts c = table.counts();
  EXPECT_EQ(c.hits, 1u);
  EXPECT_EQ(c.misses, 5u);
  EXPECT_EQ(c.collisions, 1u);
  EXPECT_EQ(c.used, 3u);

  const std::string header =
      "\npawn transposition table =    1KB,\n (32 records, 32 bytes/record)\n"
      "pawn table full:         9.4%, 3 records\n";
  EXPECT_EQ(statistics(table), header +
                                   "pawn table hits:        16.7%\n"
                                   "pawn table misses:      83.3%\n"
                                   "pawn table collisions:  16.7%\n\n");
  // The display zeroes the counters; the records stay.
  EXPECT_EQ(statistics(table), header +
                                   "pawn table hits:        -----\n"
                                   "pawn table misses:      -----\n"
                                   "pawn table collisions:  -----\n");
}

TEST(PawnTableTest, ResizeClampsKilobytesAndEmptiesTheTable) {
  struct Case {
    int kilobytes;
    std::size_t records;
  };
  const Case cases[] = {{1, 32}, {0, 32}, {-7, 32}, {100, 3200}, {16384, 524288}, {20000, 524288}};
  for (const Case& c : cases) {
    PawnTable table;
    ASSERT_TRUE(table.allocate(64));
    PawnBlock block;
    table.probe(5, block);
    table.store(5, SAMPLE);
    ASSERT_TRUE(table.resizePawnTable(c.kilobytes));
    EXPECT_EQ(table.pawnHashEntries(), c.records) << c.kilobytes;
    const PawnTableCounts counts = table.counts();
    EXPECT_EQ(counts.used, 0u);
    EXPECT_EQ(counts.misses, 0u);
    EXPECT_FALSE(table.probe(5, block));
  }
}

TEST(PawnTableTest, ClearEmptiesRecordsAndCounters) {
  PawnTable table;
  ASSERT_TRUE(table.allocate(16));
  PawnBlock block;
  table.probe(7, block);
  table.store(7, SAMPLE);
  table.clear();
  EXPECT_EQ(table.pawnHashEntries(), 16u);
  EXPECT_EQ(table.counts().used, 0u);
  EXPECT_EQ(table.counts().misses, 0u);
  EXPECT_FALSE(table.probe(7, block));
}

// A failed allocation is reported and leaves the table as it was.
TEST(PawnTableTest, FailedAllocationKeepsTheOldTable) {
  PawnTable table;
  ASSERT_TRUE(table.allocate(8));
  table.store(3, SAMPLE);
  EXPECT_FALSE(table.allocate(0));
  EXPECT_FALSE(table.allocate(std::numeric_limits<std::size_t>::max() / 2));
#ifndef __SANITIZE_ADDRESS__  // the address sanitizer stops the process on huge requests
  EXPECT_FALSE(table.allocate(std::size_t{1} << 50));
#endif
  EXPECT_EQ(table.pawnHashEntries(), 8u);
  PawnBlock block;
  EXPECT_TRUE(table.probe(3, block));
  EXPECT_EQ(block, SAMPLE);
}

// A table that never got records caches nothing and still works.
TEST(PawnTableTest, TableWithoutRecordsCachesNothing) {
  PawnTable table;
  PawnBlock block;
  table.store(9, SAMPLE);
  EXPECT_FALSE(table.probe(9, block));
  EXPECT_EQ(statistics(table),
            "\npawn transposition table =    0KB,\n (0 records, 32 bytes/record)\n"
            "pawn table full:         0.0%, 0 records\n"
            "pawn table hits:        -----\n"
            "pawn table misses:      -----\n"
            "pawn table collisions:  -----\n");
}

// Counts past the 32-bit range print whole and give sound percentages.
TEST(PawnTableTest, StatisticsOfCountsBeyond32Bits) {
  PawnTableCounts c;
  c.entries = 4'294'967'296;
  c.bytesPerRecord = 32;
  c.used = 3'221'225'472;
  c.hits = 3'000'000'000;
  c.misses = 1'000'000'000;
  c.collisions = 3'000'000'000;
  std::ostringstream out;
  writePawnStatistics(out, c);
  EXPECT_EQ(out.str(),
            "\npawn transposition table = 134217728KB,\n (4294967296 records, 32 bytes/record)\n"
            "pawn table full:        75.0%, 3221225472 records\n"
            "pawn table hits:        75.0%\n"
            "pawn table misses:      25.0%\n"
            "pawn table collisions:  75.0%\n\n");
}

}  // namespace
}  // namespace kest
