#include "book/move_record_sorter.h"

#include <fcntl.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "book/checked_file.h"

namespace kest {
namespace {

constexpr std::size_t RECORD = sizeof(GameMoveRecord);
constexpr std::size_t MIN_RECORDS = 4096;
constexpr std::size_t MIN_READ_BUFFER = 4096 / RECORD;       // records per run read at least
constexpr std::size_t MAX_READ_BUFFER = (4 << 20) / RECORD;  // and at most
constexpr std::size_t WRITE_BUFFER = 1 << 20;
constexpr std::size_t PARALLEL_SORT_FROM = 1 << 14;  // records; fewer are sorted on one thread

// Ascending signature, then ascending word: equal positions and moves
// together, whatever their counts.
bool before(const GameMoveRecord& a, const GameMoveRecord& b) {
  if (a.signatureHigh != b.signatureHigh) return a.signatureHigh < b.signatureHigh;
  if (a.signatureLow != b.signatureLow) return a.signatureLow < b.signatureLow;
  return a.word < b.word;
}

bool sameMove(const GameMoveRecord& a, const GameMoveRecord& b) {
  return a.signatureLow == b.signatureLow && a.signatureHigh == b.signatureHigh && a.move() == b.move();
}

unsigned bucketOf(const GameMoveRecord& r) { return r.signatureHigh >> 24; }

// Writes `count` of one record as records of at most 256 each, at `out`;
// returns how many were written.
std::size_t emitCounted(GameMoveRecord* out, GameMoveRecord r, std::uint64_t count) {
  std::size_t n = 0;
  while (count > 0) {
    const std::uint32_t part = count > 256 ? 256 : static_cast<std::uint32_t>(count);
    out[n++] = GameMoveRecord::of(r.signature(), r.move(), part);
    count -= part;
  }
  return n;
}

// Sorts records[0..n) and merges equal positions and moves into counted
// records in place; returns the new number of records.
std::size_t sortAndMerge(GameMoveRecord* records, std::size_t n) {
  std::sort(records, records + n, before);
  std::size_t out = 0;
  for (std::size_t i = 0; i < n;) {
    std::uint64_t count = 0;
    std::size_t j = i;
    for (; j < n && sameMove(records[j], records[i]); ++j) count += records[j].count();
    // The merged records never take more room than those they replace.
    out += emitCounted(records + out, records[i], count);
    i = j;
  }
  return out;
}

// Reads one run of the temporary file through a buffer.
class RunReader {
 public:
  RunReader(int fd, std::int64_t offset, std::uint64_t records, std::size_t bufferRecords)
      : fd_(fd), offset_(offset), left_(records), buffer_(bufferRecords) {}

  // The record at the front, if any is left; false in `ok` after a failed
  // read.
  const GameMoveRecord* front() {
    if (pos_ < end_) return &buffer_[pos_];
    if (left_ == 0 || failed_) return nullptr;
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left_, buffer_.size()));
    if (!readFully(fd_, reinterpret_cast<unsigned char*>(buffer_.data()), n * RECORD, offset_)) {
      failed_ = true;
      return nullptr;
    }
    offset_ += static_cast<std::int64_t>(n * RECORD);
    left_ -= n;
    pos_ = 0;
    end_ = n;
    return &buffer_[0];
  }
  void pop() { ++pos_; }
  bool failed() const { return failed_; }

 private:
  int fd_;
  std::int64_t offset_;
  std::uint64_t left_;
  std::vector<GameMoveRecord> buffer_;
  std::size_t pos_ = 0, end_ = 0;
  bool failed_ = false;
};

}  // namespace

MoveRecordSorter::MoveRecordSorter(std::size_t memoryBytes, unsigned threads, TemporaryFile& temporary,
                                   std::size_t mergeWidth)
    : memoryBytes_(std::max(memoryBytes, MIN_RECORDS * RECORD)),
      threads_(std::max(threads, 1u)),
      temporary_(temporary),
      mergeWidth_(mergeWidth),
      capacity_(memoryBytes_ / RECORD) {}

bool MoveRecordSorter::add(Key signature, std::uint32_t move) {
  if (buffer_.empty()) buffer_.reserve(capacity_);
  if (used_ == capacity_) {
    compact();
    if (used_ > capacity_ / 2 && !spill()) return false;
  }
  if (used_ == buffer_.size()) buffer_.emplace_back();
  buffer_[used_++] = GameMoveRecord::of(signature, move);
  ++recorded_;
  return true;
}

// Buckets by the top 8 bits of the signature, in place; each bucket is then
// sorted and merged on its own (on several threads), and the buckets are
// closed up.
void MoveRecordSorter::compact() {
  GameMoveRecord* r = buffer_.data();
  const std::size_t n = used_;
  if (n < PARALLEL_SORT_FROM || threads_ == 1) {
    used_ = sortAndMerge(r, n);
    return;
  }
  std::size_t start[257] = {}, next[256];
  for (std::size_t i = 0; i < n; ++i) ++start[bucketOf(r[i]) + 1];
  for (unsigned b = 0; b < 256; ++b) start[b + 1] += start[b];
  std::copy(start, start + 256, next);
  for (unsigned b = 0; b < 256; ++b)
    while (next[b] < start[b + 1]) {
      const unsigned t = bucketOf(r[next[b]]);
      if (t == b)
        ++next[b];
      else
        std::swap(r[next[b]], r[next[t]++]);
    }
  std::size_t kept[256];
  std::atomic<unsigned> nextBucket{0};
  auto work = [&] {
    for (unsigned b; (b = nextBucket.fetch_add(1)) < 256;)
      kept[b] = sortAndMerge(r + start[b], start[b + 1] - start[b]);
  };
  std::vector<std::thread> helpers;
  for (unsigned t = 1; t < threads_; ++t) helpers.emplace_back(work);
  work();
  for (std::thread& h : helpers) h.join();
  std::size_t to = 0;
  for (unsigned b = 0; b < 256; ++b) {
    if (to != start[b]) std::memmove(r + to, r + start[b], kept[b] * RECORD);
    to += kept[b];
  }
  used_ = to;
}

bool MoveRecordSorter::spill() {
  if (used_ == 0) return true;
  if (!temporary_.open()) {
    failure_ = TemporaryFileFailure::Opening;
    return false;
  }
  if (!writeFully(temporary_.fd(), reinterpret_cast<const unsigned char*>(buffer_.data()), used_ * RECORD,
                  fileEnd_)) {
    failure_ = TemporaryFileFailure::Writing;
    return false;
  }
  runs_.push_back({fileEnd_, used_});
  fileEnd_ += static_cast<std::int64_t>(used_ * RECORD);
  bytesWritten_ += used_ * RECORD;
  used_ = 0;
  return true;
}

std::size_t MoveRecordSorter::readBufferRecords(std::size_t runs) const {
  const std::size_t share = memoryBytes_ / RECORD / (runs + 1);
  return std::clamp(share, MIN_READ_BUFFER, MAX_READ_BUFFER);
}

bool MoveRecordSorter::finish() {
  compact();
  if (runs_.empty()) return true;
  if (!spill()) return false;
  std::vector<GameMoveRecord>().swap(buffer_);  // the runs' read buffers take its room
  const std::size_t widest = std::max<std::size_t>(2, memoryBytes_ / RECORD / (MIN_READ_BUFFER + 1));
  return mergeDownTo(mergeWidth_ >= 2 ? std::min(mergeWidth_, widest) : widest);
}

// Merges groups of runs into longer ones at the end of the file until at
// most `width` are left. The room of merged runs is given back to the
// file system where it can be.
bool MoveRecordSorter::mergeDownTo(std::size_t width) {
  while (runs_.size() > width) {
    std::vector<Run> merged;
    for (std::size_t first = 0; first < runs_.size(); first += width) {
      const std::vector<Run> group(
          runs_.begin() + static_cast<std::ptrdiff_t>(first),
          runs_.begin() + static_cast<std::ptrdiff_t>(std::min(first + width, runs_.size())));
      PositionedWriter w(temporary_.fd(), fileEnd_, WRITE_BUFFER);
      std::uint64_t n = 0;
      GameMoveRecord last{};
      std::uint64_t count = 0;
      auto emit = [&] {
        GameMoveRecord out[8];
        const std::size_t k = emitCounted(out, last, count);
        w.write(out, k * RECORD);
        n += k;
      };
      const bool read = mergeRuns(group, [&](const GameMoveRecord& r) {
        if (count > 0 && sameMove(r, last) && count + r.count() <= 256 * 8) {
          count += r.count();
          return true;
        }
        if (count > 0) emit();
        last = r;
        count = r.count();
        return true;
      });
      if (count > 0) emit();
      if (!read) {
        failure_ = TemporaryFileFailure::Reading;
        return false;
      }
      if (!w.flush()) {
        failure_ = TemporaryFileFailure::Writing;
        return false;
      }
      merged.push_back({fileEnd_, n});
      fileEnd_ += static_cast<std::int64_t>(n * RECORD);
      bytesWritten_ += n * RECORD;
      for (const Run& g : group)
        (void)fallocate(temporary_.fd(), FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, g.offset,
                        static_cast<off_t>(g.records * RECORD));
    }
    runs_ = std::move(merged);
  }
  return true;
}

bool MoveRecordSorter::mergeRuns(const std::vector<Run>& from,
                                 const std::function<bool(const GameMoveRecord&)>& each) {
  const std::size_t bufferRecords = readBufferRecords(from.size());
  std::vector<std::unique_ptr<RunReader>> readers;
  for (const Run& r : from)
    readers.push_back(std::make_unique<RunReader>(temporary_.fd(), r.offset, r.records, bufferRecords));
  // A binary heap of the readers by their front records.
  std::vector<RunReader*> heap;
  for (auto& r : readers)
    if (r->front()) heap.push_back(r.get());
  auto later = [](RunReader* a, RunReader* b) { return before(*b->front(), *a->front()); };
  std::make_heap(heap.begin(), heap.end(), later);
  bool going = true;
  while (!heap.empty() && going) {
    std::pop_heap(heap.begin(), heap.end(), later);
    RunReader* r = heap.back();
    going = each(*r->front());
    r->pop();
    if (r->front())
      std::push_heap(heap.begin(), heap.end(), later);
    else
      heap.pop_back();
  }
  for (auto& r : readers)
    if (r->failed()) return false;
  return true;
}

bool MoveRecordSorter::forEach(
    const std::function<void(Key signature, std::uint32_t move, std::uint64_t count)>& each) {
  bool have = false;
  GameMoveRecord last{};
  std::uint64_t count = 0;
  auto take = [&](const GameMoveRecord& r) {
    if (have && sameMove(r, last)) {
      count += r.count();
      return true;
    }
    if (have) each(last.signature(), last.move(), count);
    have = true;
    last = r;
    count = r.count();
    return true;
  };
  if (runs_.empty()) {
    for (std::size_t i = 0; i < used_; ++i) take(buffer_[i]);
  } else if (!mergeRuns(runs_, take)) {
    failure_ = TemporaryFileFailure::Reading;
    return false;
  }
  if (have) each(last.signature(), last.move(), count);
  return true;
}

}  // namespace kest
