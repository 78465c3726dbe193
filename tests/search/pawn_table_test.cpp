/*
 * Runs the pawn table through hits, misses, overwrites, resizing and failed allocation, once for
 * each edition, and checks its statistics text. The helper lookUp passes a callback that fills a
 * missed record, and reports a hit when that callback did not run, so tests can check both the
 * caching and the content. The last test formats hand-made counts without any table.
 */
#include "search/pawn_table.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>

#include "tests/search/edition_board_helpers.h"

namespace kest {
namespace {

template <class Table>
std::string statistics(Table& table) {
  std::ostringstream out;
  table.printPawnStatistics(out);
  return out.str();
}

// One look-up of a signature. A missed record is filled with `fill`; the
// block handed back is copied to `found`. True for a hit (nothing computed).
template <class Table, class Block>
bool lookUp(Table& table, Key psignature, const Block& fill, Block* found = nullptr) {
  bool computed = false;
  const Block& b = table.lookUp(psignature, [&](Block& record) {
    computed = true;
    record = fill;
  });
  if (found != nullptr) *found = b;
  return !computed;
}

// A block of distinct values for either edition.
template <Edition E>
PawnBlockOf<E> sample() {
  // Distinct values reveal swapped fields. The two blocks are different types, so the branch has
  // to be chosen at compile time.
  if constexpr (E == Edition::Kestx)
    return PawnBlock{1, 2, 3, 4, 5, 6};
  else
    return KestPawnBlock{-60, -33, 45, -72};
}

// This base class depends on the type parameter, so the test bodies must reach its members through
// this->. The table starts without records until a test calls allocate.
template <class Tag>
class PawnTableTest : public ::testing::Test {
 protected:
  static constexpr Edition E = Tag::value;
  using Table = BasicPawnTable<E>;
  using Block = PawnBlockOf<E>;
  static constexpr int RECORD = Table::bytesPerRecord;

  Table table;
  const Block SAMPLE = sample<E>();
};
TYPED_TEST_SUITE(PawnTableTest, edition_tests::BothEditions, edition_tests::EditionName);

TYPED_TEST(PawnTableTest, DefaultSizeAndFreshStatistics) {
  ASSERT_TRUE(this->table.allocate());
  const bool full = TypeParam::value == Edition::Kestx;
  EXPECT_EQ(this->table.pawnHashEntries(), full ? 100000u : 400000u);
  EXPECT_EQ(this->RECORD, full ? 32 : 24);
  // 100,000 x 32 / 1,024 is 3,125 KB, and 400,000 x 24 / 1,024 is 9,375 KB. Rates with nothing to
  // divide by print dashes.
  EXPECT_EQ(statistics(this->table),
            std::string(full ? "\npawn transposition table = 3125KB,\n (100000 records, 32 bytes/record)\n"
                             : "\npawn transposition table = 9375KB,\n (400000 records, 24 bytes/record)\n") +
                "pawn table full:         0.0%, 0 records\n"
                "pawn table hits:        -----\n"
                "pawn table misses:      -----\n"
                "pawn table collisions:  -----\n");
}

TYPED_TEST(PawnTableTest, LookUpsAndCollisionsAreCountedThenReset) {
  ASSERT_TRUE(this->table.allocate(32));  // signatures 1 and 33 share a record
  auto& t = this->table;
  const typename TestFixture::Block other{};
  typename TestFixture::Block block;
  EXPECT_FALSE(lookUp(t, 1, this->SAMPLE));  // into an empty record: no collision
  // The fill given here is all zeros: had this look-up computed anything, the block would differ
  // from SAMPLE.
  EXPECT_TRUE(lookUp(t, 1, other, &block));
  EXPECT_TRUE(block == this->SAMPLE);
  EXPECT_FALSE(lookUp(t, 33, other));  // over signature 1: a collision
  EXPECT_FALSE(lookUp(t, 2, this->SAMPLE));
  EXPECT_FALSE(lookUp(t, 3, this->SAMPLE));
  EXPECT_FALSE(lookUp(t, 1, this->SAMPLE, &block));  // overwritten by 33: a collision again
  EXPECT_TRUE(block == this->SAMPLE);

  // Signatures 1, 33, 2, 3 and then 1 again miss. As 1 and 33 share a record, the five misses
  // leave three records in use.
  const PawnTableCounts c = t.counts();
  EXPECT_EQ(c.hits, 1u);
  EXPECT_EQ(c.misses, 5u);
  EXPECT_EQ(c.collisions, 2u);
  EXPECT_EQ(c.used, 3u);
  EXPECT_EQ(c.bytesPerRecord, this->RECORD);

  // The padding suits a one-digit size: 32 x 32 bytes give 1KB, and 32 x 24 bytes give 0KB by
  // integer division. Three of 32 records are 9.4%.
  const std::string header = "\npawn transposition table =    " + std::to_string(32 * this->RECORD / 1024) +
                             "KB,\n (32 records, " + std::to_string(this->RECORD) +
                             " bytes/record)\npawn table full:         9.4%, 3 records\n";
  // Hits and misses are shares of the six look-ups, 1 / 6 and 5 / 6. Collisions are divided by
  // collisions plus misses: 2 / (2 + 5) is 28.6%.
  EXPECT_EQ(statistics(t), header +
                               "pawn table hits:        16.7%\n"
                               "pawn table misses:      83.3%\n"
                               "pawn table collisions:  28.6%\n\n");
  // The display zeroes the counters; the records stay.
  EXPECT_EQ(statistics(t), header +
                               "pawn table hits:        -----\n"
                               "pawn table misses:      -----\n"
                               "pawn table collisions:  -----\n");
}

// "phashsize": kilobytes clamped to 1 ... 16,384, records of the edition's
// size, the table emptied.
TYPED_TEST(PawnTableTest, ResizeClampsKilobytesAndEmptiesTheTable) {
  const std::size_t record = static_cast<std::size_t>(this->RECORD);
  const struct {
    int kilobytes;
    std::size_t bytes;
  } cases[] = {{1, 1024}, {0, 1024}, {-7, 1024}, {100, 102400}, {16384, 16777216}, {20000, 16777216}};
  for (const auto& c : cases) {
    ASSERT_TRUE(this->table.allocate(64));
    // Leaves a used record and a counted miss behind, so the zeros checked after the resize prove
    // that both were cleared.
    lookUp(this->table, 5, this->SAMPLE);
    ASSERT_TRUE(this->table.resizePawnTable(c.kilobytes));
    // The division rounds down: 1,024 bytes hold 32 records of 32 bytes, or 42 of 24 bytes with 16
    // bytes left over.
    EXPECT_EQ(this->table.pawnHashEntries(), c.bytes / record) << c.kilobytes;
    const PawnTableCounts counts = this->table.counts();
    EXPECT_EQ(counts.used, 0u);
    EXPECT_EQ(counts.misses, 0u);
    EXPECT_FALSE(lookUp(this->table, 5, this->SAMPLE));
  }
}

TYPED_TEST(PawnTableTest, ClearEmptiesRecordsAndCounters) {
  ASSERT_TRUE(this->table.allocate(16));
  lookUp(this->table, 7, this->SAMPLE);
  this->table.clear();
  EXPECT_EQ(this->table.pawnHashEntries(), 16u);
  EXPECT_EQ(this->table.counts().used, 0u);
  EXPECT_EQ(this->table.counts().misses, 0u);
  EXPECT_FALSE(lookUp(this->table, 7, this->SAMPLE));
}

// A failed allocation is reported and leaves the table as it was.
TYPED_TEST(PawnTableTest, FailedAllocationKeepsTheOldTable) {
  ASSERT_TRUE(this->table.allocate(8));
  lookUp(this->table, 3, this->SAMPLE);
  EXPECT_FALSE(this->table.allocate(0));
  // Multiplied by the record size, this count no longer fits in size_t, so the request has to be
  // refused rather than wrap.
  EXPECT_FALSE(this->table.allocate(std::numeric_limits<std::size_t>::max() / 2));
#ifndef __SANITIZE_ADDRESS__  // the address sanitizer stops the process on huge requests
  // 2^50 records of 24 or 32 bytes still fit in a 64-bit byte count, so an overflow check alone
  // would not refuse them.
  EXPECT_FALSE(this->table.allocate(std::size_t{1} << 50));
#endif
  EXPECT_EQ(this->table.pawnHashEntries(), 8u);
  typename TestFixture::Block block;
  EXPECT_TRUE(lookUp(this->table, 3, typename TestFixture::Block{}, &block));
  EXPECT_TRUE(block == this->SAMPLE);
}

// A table that never got records caches nothing and still works.
TYPED_TEST(PawnTableTest, TableWithoutRecordsCachesNothing) {
  typename TestFixture::Block block;
  EXPECT_FALSE(lookUp(this->table, 9, this->SAMPLE, &block));
  EXPECT_TRUE(block == this->SAMPLE);  // computed all the same
  EXPECT_FALSE(lookUp(this->table, 9, this->SAMPLE));
  // Both look-ups above missed, yet the rates stay dashes: without records nothing is counted.
  // Zero entries print as 0.0% full.
  EXPECT_EQ(statistics(this->table), "\npawn transposition table =    0KB,\n (0 records, " +
                                         std::to_string(this->RECORD) +
                                         " bytes/record)\n"
                                         "pawn table full:         0.0%, 0 records\n"
                                         "pawn table hits:        -----\n"
                                         "pawn table misses:      -----\n"
                                         "pawn table collisions:  -----\n");
}

// Counts past the 32-bit range print whole and give sound percentages.
TEST(PawnStatisticsTest, CountsBeyond32Bits) {
  // Filling the counts by hand avoids a table of 2^32 records. That entry count would wrap to 0 in
  // 32 bits; times 32 / 1,024 it gives 134,217,728 KB. The collision rate is 3,000,000,000 /
  // (3,000,000,000 + 1,000,000,000), or 75.0%.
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
