#pragma once
// The record arrays under the transposition tables of either edition: one
// record per index, the signature modulo the number of records, no second
// probe. A pawn table belongs to one searching thread (HashRecords); the
// main table is shared by all of them (SharedRecords).

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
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

// The main table's array of 16-byte records, which every searching thread
// reads and writes without a lock. A record is kept as two 64-bit words:
// `data`, the record's fields after its signature, and `check`, the
// signature XOR data. Each word is read and written whole, so a record that
// two writers mixed, or that a writer changed between a reader's two
// reads, decodes to a signature that is neither the one written nor
// (but for a chance of one in 2^64) the one looked for: it reads as a
// record of some other position and is never used. Records are handed out
// as copies, decoded at the moment they were read.
template <class Record>
class SharedRecords {
  using Words = std::array<std::uint64_t, 2>;  // signature, data
  static_assert(sizeof(Record) == sizeof(Words) && offsetof(Record, signature) == 0,
                "a shared record is its signature and one word of data");

 public:
  static constexpr std::int64_t MAX_RECORDS = HashRecords<Words>::MAX_RECORDS;

  SharedRecords() = default;
  SharedRecords(const SharedRecords&) = delete;
  SharedRecords& operator=(const SharedRecords&) = delete;

  // Replaces the records by `entries` empty ones. When the memory cannot be
  // had (or entries is below 1) it returns false and nothing changes.
  bool allocate(std::int64_t entries) {
    if (entries < 1 || entries > MAX_RECORDS) return false;
    TableMemory memory = allocateZeroedPages(static_cast<std::size_t>(entries) * sizeof(Slot));
    if (memory == nullptr) return false;
    owned_ = std::move(memory);
    setView(static_cast<Slot*>(owned_.get()), static_cast<std::uint64_t>(entries));
    return true;
  }

  // Frees the records and goes back to the single record of its own.
  void release() {
    owned_.reset();
    fallback_ = Slot{};
    setView(&fallback_, 1);
  }

  // Reads and writes the records of `other` from now on, without owning
  // them, until the next allocate, release or share. `other` keeps its
  // records for as long as this array uses them.
  void share(const SharedRecords& other) {
    owned_.reset();
    setView(other.slots_, other.count_);
  }

  // Empties every record; no other thread may use the array meanwhile.
  void clear() { std::fill_n(slots_, count_, Slot{}); }

  Record load(Key signature) const {
    const Slot& s = slots_[index_(signature)];
    const std::uint64_t data = word(s.data).load(std::memory_order_relaxed);
    const std::uint64_t check = word(s.check).load(std::memory_order_relaxed);
    return recordOf(check, data);
  }

  void store(Key signature, const Record& record) {
    const Words w = wordsOf(record);
    Slot& s = slots_[index_(signature)];
    word(s.check).store(w[0], std::memory_order_relaxed);
    word(s.data).store(w[1], std::memory_order_relaxed);
  }

  // The two words a record is kept as, `check` and `data`, and the record
  // two such words read back as: with words of two records, one whose
  // signature is neither's.
  static std::array<std::uint64_t, 2> wordsOf(const Record& record) {
    const Words w = std::bit_cast<Words>(record);
    return {w[0] ^ w[1], w[1]};
  }
  static Record recordOf(std::uint64_t check, std::uint64_t data) {
    return std::bit_cast<Record>(Words{check ^ data, data});
  }

  // Starts fetching the record of a signature into the cache.
  void prefetch(Key signature) const { __builtin_prefetch(&slots_[index_(signature)]); }

  // Number of records indexed (1 while unallocated).
  std::uint64_t count() const { return count_; }

  // Records that hold a position (walks the whole array).
  std::int64_t used() const {
    return std::count_if(slots_, slots_ + count_, [](const Slot& s) {
      return (word(s.check).load(std::memory_order_relaxed) ^ word(s.data).load(std::memory_order_relaxed)) !=
             0;
    });
  }

  // Per mille of the first thousand records (of all, when there are fewer)
  // that hold a position: an estimate of the whole array's use.
  int permilleUsed() const {
    const std::uint64_t n = std::min<std::uint64_t>(count_, 1000);
    const auto used = std::count_if(slots_, slots_ + n, [](const Slot& s) {
      return (word(s.check).load(std::memory_order_relaxed) ^ word(s.data).load(std::memory_order_relaxed)) !=
             0;
    });
    return static_cast<int>(static_cast<std::uint64_t>(used) * 1000 / n);
  }

 private:
  struct Slot {
    std::uint64_t check;
    std::uint64_t data;
  };
  static std::atomic_ref<std::uint64_t> word(const std::uint64_t& w) {
    return std::atomic_ref<std::uint64_t>(const_cast<std::uint64_t&>(w));
  }
  void setView(Slot* slots, std::uint64_t count) {
    slots_ = slots;
    count_ = count;
    index_ = FastModulo(count_);
  }

  TableMemory owned_;
  Slot fallback_{};
  Slot* slots_ = &fallback_;
  std::uint64_t count_ = 1;
  FastModulo index_{1};  // signature modulo count_
};

}  // namespace kest
