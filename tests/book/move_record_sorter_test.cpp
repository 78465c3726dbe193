// Sorting the recorded moves in bounded memory: the same records and counts
// in the same order whether they stay in memory, go to the temporary file
// as runs, or need merges of merges; counts beyond what one record holds;
// how much goes to the disk; and a temporary file that fails.

#include "book/move_record_sorter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <random>
#include <tuple>
#include <vector>

#include "tests/book/book_workbench.h"

namespace kest {
namespace {

using testing::BookWorkbench;

using Counted = std::tuple<Key, std::uint32_t, std::uint64_t>;

// Records with many repeats (a few hot positions and moves, as the openings
// of real games give) and many that come once, with signatures across the
// whole unsigned range.
std::vector<std::pair<Key, std::uint32_t>> recordsFor(std::size_t n, std::uint32_t seed) {
  std::mt19937_64 random(seed);
  std::vector<std::pair<Key, std::uint32_t>> r;
  for (std::size_t i = 0; i < n; ++i) {
    if (random() % 3 == 0)
      r.emplace_back(0x8000000000000000ull + random() % 5, static_cast<std::uint32_t>(random() % 3));
    else
      r.emplace_back(random(), static_cast<std::uint32_t>(random() & 0xFFFFFF));
  }
  return r;
}

// What the sorter must give: each distinct record once, ascending, counted.
std::vector<Counted> expectedFor(const std::vector<std::pair<Key, std::uint32_t>>& records) {
  std::map<std::pair<Key, std::uint32_t>, std::uint64_t> counts;
  for (const auto& r : records) ++counts[r];
  std::vector<Counted> v;
  for (const auto& [k, c] : counts) v.emplace_back(k.first, k.second, c);
  return v;
}

std::vector<Counted> sortedBy(MoveRecordSorter& sorter) {
  std::vector<Counted> v;
  EXPECT_TRUE(sorter.forEach([&](Key s, std::uint32_t m, std::uint64_t c) { v.emplace_back(s, m, c); }));
  return v;
}

TEST(MoveRecordSorterTest, SameRecordsAndCountsInMemoryOnTheDiskAndAfterMergesOfMerges) {
  const auto records = recordsFor(120000, 3);
  const std::vector<Counted> expected = expectedFor(records);
  struct Case {
    const char* what;
    std::size_t memory;
    unsigned threads;
    std::size_t mergeWidth;
    bool onDisk;
  };
  const Case cases[] = {
      {"in memory", 4 << 20, 1, 0, false},
      {"in memory, sorted on four threads", 4 << 20, 4, 0, false},
      {"runs merged at once", 512 << 10, 1, 0, true},
      {"runs sorted on four threads", 512 << 10, 4, 0, true},
      {"merges of merges, two runs at a time", 64 << 10, 3, 2, true},
      {"merges of merges, three runs at a time", 64 << 10, 1, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BookWorkbench w;
    TemporaryFile temporary;
    MoveRecordSorter sorter(c.memory, c.threads, temporary, c.mergeWidth);
    for (const auto& [s, m] : records) ASSERT_TRUE(sorter.add(s, m));
    ASSERT_TRUE(sorter.finish());
    EXPECT_EQ(sorter.recorded(), records.size());
    EXPECT_EQ(sorter.runs() > 0, c.onDisk);
    if (c.mergeWidth > 0) {
      EXPECT_LE(sorter.runs(), c.mergeWidth);
    }
    EXPECT_EQ(sortedBy(sorter), expected);
    EXPECT_EQ(sortedBy(sorter), expected);  // as often as asked
    if (!c.onDisk) {
      EXPECT_FALSE(w.dir.exists(TEMPORARY_FILE_NAME));
    }
  }
}

// Records written to the temporary file: each once when the runs can be
// merged at once, never more than the records themselves take (merged
// records take less), and again for each level of merges of merges.
TEST(MoveRecordSorterTest, RecordsGoToTheDiskOncePerLevelOfMerging) {
  const auto records = recordsFor(60000, 9);
  for (std::size_t width : {std::size_t{0}, std::size_t{2}}) {
    BookWorkbench w;
    TemporaryFile temporary;
    MoveRecordSorter sorter(width == 0 ? 128 << 10 : 64 << 10, 2, temporary, width);
    for (const auto& [s, m] : records) ASSERT_TRUE(sorter.add(s, m));
    ASSERT_TRUE(sorter.finish());
    EXPECT_GT(sorter.runs(), 0u);
    const std::uint64_t once = 12 * records.size();
    if (width == 0) {
      EXPECT_GT(sorter.bytesWritten(), once / 2);
      EXPECT_LE(sorter.bytesWritten(), once);
    } else {
      EXPECT_GT(sorter.bytesWritten(), 2 * once);  // 14 runs or so: several levels
    }
  }
}

// One record holds up to 256 of the same move; more are counted whole.
TEST(MoveRecordSorterTest, CountsBeyondOneRecordAddUp) {
  for (std::size_t memory : {std::size_t{1} << 20, std::size_t{48} << 10}) {
    BookWorkbench w;
    TemporaryFile temporary;
    MoveRecordSorter sorter(memory, 2, temporary);
    for (int i = 0; i < 100000; ++i) ASSERT_TRUE(sorter.add(42, 7));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(sorter.add(41, 0xFFFFFF));
    ASSERT_TRUE(sorter.finish());
    EXPECT_EQ(sortedBy(sorter), (std::vector<Counted>{{41, 0xFFFFFF, 3}, {42, 7, 100000}}));
  }
}

TEST(MoveRecordSorterTest, NothingRecordedGivesNothing) {
  BookWorkbench w;
  TemporaryFile temporary;
  MoveRecordSorter sorter(1 << 20, 4, temporary);
  ASSERT_TRUE(sorter.finish());
  EXPECT_TRUE(sortedBy(sorter).empty());
  EXPECT_EQ(sorter.recorded(), 0u);
}

// A temporary file that cannot be opened stops the sorting when a run must
// go to the disk, and says so.
TEST(MoveRecordSorterTest, TemporaryFileThatCannotBeOpenedStopsTheSorting) {
  BookWorkbench w;
  ASSERT_EQ(mkdir(TEMPORARY_FILE_NAME, 0755), 0);
  TemporaryFile temporary;
  MoveRecordSorter sorter(48 << 10, 1, temporary);
  bool added = true;
  for (const auto& [s, m] : recordsFor(20000, 1))
    if (!(added = sorter.add(s, m))) break;
  EXPECT_FALSE(added);
  EXPECT_EQ(sorter.failure(), TemporaryFileFailure::Opening);
}

}  // namespace
}  // namespace kest
