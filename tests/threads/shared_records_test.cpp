// The main table's records, which every searching thread reads and writes
// without a lock: a record whose two words come from two different stores
// reads as a record of some other position, never as either one.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "search/kestx_policy.h"
#include "search/transposition_table_records.h"

namespace kest {
namespace {

TTEntry recordOf(Key signature, std::int16_t n) {
  TTEntry r{};
  r.signature = signature;
  r.value = n;
  r.depth = n;
  r.move = static_cast<std::uint32_t>(n) * 0x010101u;
  r.flag = static_cast<std::uint32_t>(n);
  return r;
}

constexpr Key A = 0x0123456789ABCDEFull, B = 0xFEDCBA9876543210ull;

bool sameRecord(const TTEntry& a, const TTEntry& b) {
  return a.signature == b.signature && a.value == b.value && a.depth == b.depth && a.move == b.move &&
         a.flag == b.flag;
}

// The words a reader can see when a second store lands between its two
// loads, or two writers store at once: each word from either record.
TEST(SharedRecords, WordsOfTwoRecordsReadAsNeitherRecord) {
  using Records = SharedRecords<TTEntry>;
  const TTEntry a = recordOf(A, 1), b = recordOf(B, 2);
  const auto wa = Records::wordsOf(a), wb = Records::wordsOf(b);
  // Whole records read back as they were written.
  EXPECT_TRUE(sameRecord(Records::recordOf(wa[0], wa[1]), a));
  EXPECT_TRUE(sameRecord(Records::recordOf(wb[0], wb[1]), b));
  // A torn record: one record's check word with the other's data.
  for (const TTEntry torn : {Records::recordOf(wa[0], wb[1]), Records::recordOf(wb[0], wa[1])}) {
    EXPECT_NE(torn.signature, A);
    EXPECT_NE(torn.signature, B);
  }
  // Stored and loaded through the array, a record is the one stored.
  Records records;
  ASSERT_TRUE(records.allocate(1));
  records.store(A, a);
  EXPECT_TRUE(sameRecord(records.load(A), a));
}

// Two writers store records of two positions into the one record of a
// table while a reader probes it: every record found must be one that was
// written whole, never the signature of one with the data of the other.
TEST(SharedRecords, ARecordMixedByTwoWritersIsNeverFound) {
  SharedRecords<TTEntry> records;
  ASSERT_TRUE(records.allocate(1));
  constexpr int STORES = 200'000;
  std::atomic<int> writing{2};
  const auto writer = [&](Key signature, std::int16_t n) {
    const TTEntry r = recordOf(signature, n);
    for (int i = 0; i < STORES; ++i) records.store(signature, r);
    writing.fetch_sub(1);
  };
  std::thread a(writer, A, std::int16_t{1});
  std::thread b(writer, B, std::int16_t{2});
  int found = 0, mixed = 0;
  while (writing.load() > 0) {
    const TTEntry r = records.load(A);
    if (r.signature != A && r.signature != B) continue;
    ++found;
    if (!sameRecord(r, recordOf(r.signature, r.signature == A ? 1 : 2))) ++mixed;
  }
  a.join();
  b.join();
  EXPECT_EQ(mixed, 0) << "of " << found << " records found";
}

}  // namespace
}  // namespace kest
