#pragma once
// The record array under both transposition tables (the main table and the
// pawn table) of either edition: one record per index, the signature modulo
// the number of records, no second probe.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

#include "core/types.h"
#include "search/fast_modulo.h"
#include "search/table_memory.h"

namespace kest {

// An array of records, all zero after allocation and clearing. Every
// record type starts with its 64-bit `signature`, 0 marking an empty
// record. Before the first allocation (or after release) the array holds a
// single empty record of its own, so that indexing never needs a test;
// allocated() tells the two states apart.
template <class Record>
class HashRecords {
 public:
  // The largest array whose size in bytes a pointer difference can hold;
  // larger requests fail without asking the allocator.
  static constexpr std::int64_t MAX_RECORDS =
      static_cast<std::int64_t>(std::numeric_limits<std::ptrdiff_t>::max() / sizeof(Record));

  HashRecords() = default;
  HashRecords(const HashRecords&) = delete;
  HashRecords& operator=(const HashRecords&) = delete;

  // Replaces the records by `entries` zeroed ones. When the memory cannot
  // be had (or entries is below 1) it returns false and nothing changes.
  bool allocate(std::int64_t entries) {
    if (entries < 1 || entries > MAX_RECORDS) return false;
    const std::size_t bytes = static_cast<std::size_t>(entries) * sizeof(Record);
    TableMemory memory = allocateZeroedPages(bytes);
    if (memory == nullptr) return false;
    owned_ = std::move(memory);
    records_ = static_cast<Record*>(owned_.get());
    count_ = static_cast<std::uint64_t>(entries);
    index_ = FastModulo(count_);
    return true;
  }

  // Frees the records and goes back to the single record of its own.
  void release() {
    owned_.reset();
    fallback_ = Record{};
    records_ = &fallback_;
    count_ = 1;
    index_ = FastModulo(1);
  }

  void clear() { std::fill_n(records_, count_, Record{}); }

  Record& at(Key signature) { return records_[index_(signature)]; }
  const Record& at(Key signature) const { return records_[index_(signature)]; }

  // Starts fetching the record of a signature into the cache.
  void prefetch(Key signature) const { __builtin_prefetch(&records_[index_(signature)]); }

  // Number of records indexed (1 while unallocated).
  std::uint64_t count() const { return count_; }
  bool allocated() const { return owned_ != nullptr; }

  // Records that hold a position (walks the whole array).
  std::int64_t used() const {
    return std::count_if(records_, records_ + count_, [](const Record& r) { return r.signature != 0; });
  }

  // Per mille of the first thousand records (of all, when there are fewer)
  // that hold a position: an estimate of the whole array's use.
  int permilleUsed() const {
    const std::uint64_t n = std::min<std::uint64_t>(count_, 1000);
    const auto used = std::count_if(records_, records_ + n, [](const Record& r) { return r.signature != 0; });
    return static_cast<int>(static_cast<std::uint64_t>(used) * 1000 / n);
  }

 private:
  TableMemory owned_;
  Record fallback_{};
  Record* records_ = &fallback_;
  std::uint64_t count_ = 1;
  FastModulo index_{1};  // signature modulo count_
};

}  // namespace kest
