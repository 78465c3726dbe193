#pragma once
// Sorting the records of a book build in bounded memory. The records go
// into one buffer; when it is full it is sorted (on several threads, a
// bucket of the top key byte each) and the policy may merge equal records
// into fewer. A buffer that stays more than half full is written to the
// temporary file as a sorted run and emptied. At the end the runs are
// merged, and the records come out once in ascending order - as often as
// the caller asks. When there are more runs than can be merged at once
// (thousands), groups of them are merged into longer runs first.
//
// A policy P says what is sorted and how:
//   using Record = ...;                        a plain record
//   static bool before(const Record&, const Record&);   the order
//   static unsigned bucketOf(const Record&);   0 to 255, ascending with the order
//   static std::size_t settle(Record*, std::size_t n);  sorts n records, merges
//                                              what it can; returns how many are left
//   struct Merger { template <class Emit> void put(const Record&, Emit&);
//                   template <class Emit> void flush(Emit&); };  what a merge of
//                                              runs writes back, merged as it can

#include <fcntl.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "book/checked_file.h"
#include "book/mapped_buffer.h"
#include "book/temporary_file.h"

namespace kest {

namespace run_sorting {

inline constexpr std::size_t MIN_RECORDS = 4096;
inline constexpr std::size_t MIN_READ_BYTES = 4096;     // read buffer of one run, at least
inline constexpr std::size_t MAX_READ_BYTES = 4 << 20;  // and at most
inline constexpr std::size_t WRITE_BUFFER = 1 << 20;
inline constexpr std::size_t PARALLEL_FROM = 1 << 14;   // records; fewer are sorted as one bucket
inline constexpr std::uint64_t CANCEL_CHECK = 1 << 16;  // records merged between looks at the cancel flag

// Starts `work` on up to `helpers` more threads besides the calling one,
// as many as the system lets it start, and waits for them.
inline void runOnThreads(unsigned helpers, const std::function<void()>& work) {
  std::vector<std::thread> started;
  for (unsigned t = 0; t < helpers; ++t) {
    try {
      started.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // no more threads to be had: the ones there do the work
    }
  }
  work();
  for (std::thread& h : started) h.join();
}

// Reads one run of the temporary file through a buffer.
template <class R>
class RunReader {
 public:
  RunReader(int fd, std::int64_t offset, std::uint64_t records, std::size_t bufferRecords)
      : fd_(fd), offset_(offset), left_(records), buffer_(bufferRecords) {}

  // The record at the front, if any is left (none, and failed(), after a
  // failed read).
  const R* front() {
    if (pos_ < end_) return &buffer_[pos_];
    if (left_ == 0 || failed_) return nullptr;
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left_, buffer_.size()));
    if (!readFully(fd_, reinterpret_cast<unsigned char*>(buffer_.data()), n * sizeof(R), offset_)) {
      failed_ = true;
      return nullptr;
    }
    offset_ += static_cast<std::int64_t>(n * sizeof(R));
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
  std::vector<R> buffer_;
  std::size_t pos_ = 0, end_ = 0;
  bool failed_ = false;
};

}  // namespace run_sorting

template <class P>
class RunSorter {
 public:
  using Record = typename P::Record;

  // Holds at most `memoryBytes` (at least a few thousand records' worth;
  // less when the system does not give that much) and sorts on `threads`
  // threads. The runs go to `temporary`, which is opened when the first
  // run is written unless it is open already. `mergeWidth` limits how many
  // runs are merged at once (0: as many as the memory allows). A raised
  // `cancel` flag ends the sorting and the merging early, as a failure.
  RunSorter(std::size_t memoryBytes, unsigned threads, TemporaryFile& temporary, std::size_t mergeWidth = 0,
            const std::atomic<bool>* cancel = nullptr)
      : threads_(std::max(threads, 1u)),
        temporary_(temporary),
        mergeWidth_(mergeWidth),
        cancel_(cancel),
        wanted_(std::max(memoryBytes / sizeof(Record), run_sorting::MIN_RECORDS)),
        buffer_(wanted_, run_sorting::MIN_RECORDS),
        memoryBytes_(buffer_.size() * sizeof(Record)) {}

  // The memory the buffer holds at most; 0 when not even the smallest
  // buffer could be had.
  std::size_t memoryBytes() const { return buffer_.data() ? memoryBytes_ : 0; }
  // The share of the memory asked for that the buffer got (at most 1).
  double memoryShare() const {
    return static_cast<double>(memoryBytes()) / static_cast<double>(wanted_ * sizeof(Record));
  }

  // Adds one record. False when the buffer could not be had, or a run had
  // to be written and the temporary file failed; `failure()` then says how.
  bool add(const Record& r) {
    if (used_ == buffer_.size()) {
      if (!buffer_.data()) {
        failure_ = TemporaryFileFailure::Writing;
        return false;
      }
      settleBuffer();
      if (used_ > buffer_.size() / 2 && !spill()) return false;
    }
    buffer_[used_++] = r;
    ++recorded_;
    return true;
  }

  // Sorts what is in the buffer and, when there are runs on the disk,
  // writes it as the last one and merges the runs down to one pass.
  bool finish() {
    settleBuffer();
    if (runs_.empty()) return !cancelled();
    if (!spill()) return false;
    buffer_.release();  // the runs' read buffers take its room
    const std::size_t leastRead = std::max<std::size_t>(run_sorting::MIN_READ_BYTES / sizeof(Record), 1);
    const std::size_t widest = std::max<std::size_t>(2, memoryBytes_ / sizeof(Record) / (leastRead + 1));
    return mergeDownTo(mergeWidth_ >= 2 ? std::min(mergeWidth_, widest) : widest);
  }

  // Hands every record in ascending order to `each`, which returns false to
  // stop. May be called again after finish(). False when the temporary
  // file could not be read or the sorting was cancelled.
  bool forEach(const std::function<bool(const Record&)>& each) {
    if (runs_.empty()) {
      for (std::size_t i = 0; i < used_; ++i) {
        if ((i & (run_sorting::CANCEL_CHECK - 1)) == 0 && cancelled()) return false;
        if (!each(buffer_[i])) break;
      }
      return true;
    }
    if (!mergeRuns(runs_, each)) {
      failure_ = TemporaryFileFailure::Reading;
      return false;
    }
    return true;
  }

  std::uint64_t recorded() const { return recorded_; }
  std::size_t runs() const { return runs_.size(); }
  std::uint64_t bytesWritten() const { return bytesWritten_; }
  TemporaryFileFailure failure() const { return failure_; }

 private:
  struct Run {
    std::int64_t offset = 0;
    std::uint64_t records = 0;
  };

  bool cancelled() const { return cancel_ && cancel_->load(std::memory_order_relaxed); }

  // Buckets the buffer by P::bucketOf in place; each bucket is settled on
  // its own (on several threads), and the buckets are closed up.
  void settleBuffer() {
    Record* r = buffer_.data();
    const std::size_t n = used_;
    if (n < run_sorting::PARALLEL_FROM) {
      used_ = P::settle(r, n);
      return;
    }
    std::size_t start[257] = {}, next[256];
    for (std::size_t i = 0; i < n; ++i) ++start[P::bucketOf(r[i]) + 1];
    for (unsigned b = 0; b < 256; ++b) start[b + 1] += start[b];
    std::copy(start, start + 256, next);
    for (unsigned b = 0; b < 256; ++b)
      while (next[b] < start[b + 1]) {
        const unsigned t = P::bucketOf(r[next[b]]);
        if (t == b)
          ++next[b];
        else
          std::swap(r[next[b]], r[next[t]++]);
      }
    std::size_t kept[256];
    std::atomic<unsigned> nextBucket{0};
    run_sorting::runOnThreads(threads_ - 1, [&] {
      for (unsigned b; (b = nextBucket.fetch_add(1)) < 256;)
        kept[b] = cancelled() ? 0 : P::settle(r + start[b], start[b + 1] - start[b]);
    });
    std::size_t to = 0;
    for (unsigned b = 0; b < 256; ++b) {
      if (to != start[b]) std::memmove(static_cast<void*>(r + to), r + start[b], kept[b] * sizeof(Record));
      to += kept[b];
    }
    used_ = to;
  }

  bool spill() {
    if (cancelled()) return false;
    if (used_ == 0) return true;
    if (!temporary_.open()) {
      failure_ = TemporaryFileFailure::Opening;
      return false;
    }
    if (!writeFully(temporary_.fd(), reinterpret_cast<const unsigned char*>(buffer_.data()),
                    used_ * sizeof(Record), fileEnd_)) {
      failure_ = TemporaryFileFailure::Writing;
      return false;
    }
    runs_.push_back({fileEnd_, used_});
    fileEnd_ += static_cast<std::int64_t>(used_ * sizeof(Record));
    bytesWritten_ += used_ * sizeof(Record);
    used_ = 0;
    return true;
  }

  std::size_t readBufferRecords(std::size_t runs) const {
    const std::size_t share = memoryBytes_ / sizeof(Record) / (runs + 1);
    return std::clamp(share, std::max<std::size_t>(run_sorting::MIN_READ_BYTES / sizeof(Record), 1),
                      run_sorting::MAX_READ_BYTES / sizeof(Record));
  }

  // Merges groups of runs into longer ones at the end of the file until at
  // most `width` are left. The room of merged runs is given back to the
  // file system where it can be.
  bool mergeDownTo(std::size_t width) {
    while (runs_.size() > width) {
      std::vector<Run> merged;
      for (std::size_t first = 0; first < runs_.size(); first += width) {
        const std::vector<Run> group(
            runs_.begin() + static_cast<std::ptrdiff_t>(first),
            runs_.begin() + static_cast<std::ptrdiff_t>(std::min(first + width, runs_.size())));
        PositionedWriter w(temporary_.fd(), fileEnd_, run_sorting::WRITE_BUFFER);
        std::uint64_t n = 0;
        auto emit = [&](const Record& r) {
          w.write(&r, sizeof r);
          ++n;
        };
        typename P::Merger merger;
        const bool read = mergeRuns(group, [&](const Record& r) {
          merger.put(r, emit);
          return true;
        });
        merger.flush(emit);
        if (!read) {
          failure_ = TemporaryFileFailure::Reading;
          return false;
        }
        if (!w.flush()) {
          failure_ = TemporaryFileFailure::Writing;
          return false;
        }
        merged.push_back({fileEnd_, n});
        fileEnd_ += static_cast<std::int64_t>(n * sizeof(Record));
        bytesWritten_ += n * sizeof(Record);
        for (const Run& g : group)
          (void)fallocate(temporary_.fd(), FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, g.offset,
                          static_cast<off_t>(g.records * sizeof(Record)));
      }
      runs_ = std::move(merged);
    }
    return true;
  }

  bool mergeRuns(const std::vector<Run>& from, const std::function<bool(const Record&)>& each) {
    using Reader = run_sorting::RunReader<Record>;
    const std::size_t bufferRecords = readBufferRecords(from.size());
    std::vector<std::unique_ptr<Reader>> readers;
    for (const Run& r : from)
      readers.push_back(std::make_unique<Reader>(temporary_.fd(), r.offset, r.records, bufferRecords));
    // A binary heap of the readers by their front records.
    std::vector<Reader*> heap;
    for (auto& r : readers)
      if (r->front()) heap.push_back(r.get());
    auto later = [](Reader* a, Reader* b) { return P::before(*b->front(), *a->front()); };
    std::make_heap(heap.begin(), heap.end(), later);
    std::uint64_t handed = 0;
    for (bool going = true; !heap.empty() && going;) {
      if ((++handed & (run_sorting::CANCEL_CHECK - 1)) == 0 && cancelled()) return false;
      std::pop_heap(heap.begin(), heap.end(), later);
      Reader* r = heap.back();
      going = each(*r->front());
      r->pop();
      if (r->front())
        std::push_heap(heap.begin(), heap.end(), later);
      else
        heap.pop_back();
    }
    for (auto& r : readers)
      if (r->failed()) return false;
    return !cancelled();
  }

  unsigned threads_;
  TemporaryFile& temporary_;
  std::size_t mergeWidth_;
  const std::atomic<bool>* cancel_;
  std::size_t wanted_;
  MappedBuffer<Record> buffer_;
  std::size_t memoryBytes_;
  std::size_t used_ = 0;
  std::vector<Run> runs_;
  std::int64_t fileEnd_ = 0;
  std::uint64_t recorded_ = 0;
  std::uint64_t bytesWritten_ = 0;
  TemporaryFileFailure failure_ = TemporaryFileFailure::Writing;
};

}  // namespace kest
