#include "book/parallel_pgn_reading.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

namespace kest {
namespace {

constexpr std::int64_t MIN_PART = 256 << 10;
constexpr std::int64_t MAX_PART = 4 << 20;
constexpr std::size_t MIN_BATCH = 16 << 10;
constexpr std::size_t MAX_BATCH = 1 << 20;
constexpr auto IDLE_PERIOD = std::chrono::milliseconds(100);

// Where a game begins in a batch: the length of the batch's text before it
// and its offset in the file.
struct GameMark {
  std::size_t text;
  std::int64_t offset;
};

// What a thread read of a part and hands on in one piece: the records, the
// games that began and the reports, in the order they came.
struct Batch {
  std::vector<Key> signatures;
  std::vector<std::uint32_t> moves;
  std::vector<GameMark> games;
  std::string text;

  bool empty() const { return signatures.empty() && games.empty() && text.empty(); }
  // The memory the batch holds (not only what it uses), which moving it
  // on does not change.
  std::size_t bytes() const {
    return signatures.capacity() * sizeof(Key) + moves.capacity() * sizeof(std::uint32_t) +
           games.capacity() * sizeof(GameMark) + text.capacity();
  }
};

// Hands a batch to the calling thread's recorder: each game's reports after
// the game began, then the records.
void replay(const Batch& b, PgnRecorder& to) {
  std::ostream& out = to.report();
  std::size_t written = 0;
  for (const GameMark& g : b.games) {
    if (g.text > written) out.write(b.text.data() + written, static_cast<std::streamsize>(g.text - written));
    written = g.text;
    to.gameBegins(g.offset);
  }
  if (b.text.size() > written)
    out.write(b.text.data() + written, static_cast<std::streamsize>(b.text.size() - written));
  for (std::size_t i = 0; i < b.signatures.size(); ++i) to.record(b.signatures[i], b.moves[i]);
}

// A stream buffer that appends what is written to a string.
class AppendingBuffer : public std::streambuf {
 public:
  explicit AppendingBuffer(std::string& s) : s_(s) {}

 protected:
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) s_.push_back(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* p, std::streamsize n) override {
    s_.append(p, static_cast<std::size_t>(n));
    return n;
  }

 private:
  std::string& s_;
};

// One part of the file: where it was cut, what its thread read of it, and
// where the game after it begins.
struct Part {
  std::int64_t start = -1, end = -1;
  std::deque<Batch> batches;
  bool done = false;
  std::int64_t next = 0;
  std::atomic<bool> cancel{false};
};

class Pipeline {
 public:
  Pipeline(int fd, std::int64_t size, std::int64_t partBytes, std::size_t parts, const PgnReadingPlan& plan)
      : fd_(fd), size_(size), partBytes_(partBytes), budget_(plan.bytesAhead) {
    for (std::size_t j = 0; j < parts; ++j) parts_.push_back(std::make_unique<Part>());
    batchBytes_ =
        std::clamp<std::size_t>(plan.bytesAhead / (4 * std::max(plan.threads, 1u)), MIN_BATCH, MAX_BATCH);
  }

  // A reading thread: claims the parts in order and reads them.
  void work(const HashKeys& keys, const BoardOrientation& orientation, const PgnReading& how);

  std::mutex m;
  std::condition_variable toWorkers, toReader;
  std::vector<std::unique_ptr<Part>> parts_;
  std::size_t claimed = 0;
  std::size_t current = 0;  // the part the calling thread takes from
  std::size_t inFlight = 0;
  bool stop = false;

  friend class BatchRecorder;

 private:
  int fd_;
  std::int64_t size_;
  std::int64_t partBytes_;
  std::size_t budget_;
  std::size_t batchBytes_ = MIN_BATCH;
};

// The recorder of a reading thread: it collects batches and hands them on.
class BatchRecorder : public PgnRecorder {
 public:
  BatchRecorder(Pipeline& pipe, std::size_t index, std::size_t batchBytes)
      : pipe_(pipe),
        part_(*pipe.parts_[index]),
        index_(index),
        batchBytes_(batchBytes),
        buffer_(batch_.text),
        stream_(&buffer_) {}

  void gameBegins(std::int64_t offset) override {
    batch_.games.push_back({batch_.text.size(), offset});
    if (batch_.bytes() >= batchBytes_) handOn(false, 0);
  }
  void record(Key signature, std::uint32_t move) override {
    batch_.signatures.push_back(signature);
    batch_.moves.push_back(move);
    if (batch_.bytes() >= batchBytes_) handOn(false, 0);
  }
  std::ostream& report() override { return stream_; }
  bool stopped() const override { return part_.cancel.load(std::memory_order_relaxed); }

  // Hands the batch on, waiting while too much waits already, unless this
  // part is the one the calling thread takes from and it has little.
  void handOn(bool last, std::int64_t next) {
    Batch out;
    std::swap(out, batch_);
    std::unique_lock lock(pipe_.m);
    if (!out.empty()) {
      const std::size_t bytes = out.bytes();
      pipe_.toWorkers.wait(lock, [&] {
        return pipe_.stop || part_.cancel || pipe_.inFlight + bytes <= pipe_.budget_ ||
               (pipe_.current == index_ && part_.batches.size() < 2);
      });
      if (!pipe_.stop && !part_.cancel) {
        part_.batches.push_back(std::move(out));
        pipe_.inFlight += bytes;
      }
    }
    if (last) {
      part_.done = true;
      part_.next = next;
    }
    lock.unlock();
    pipe_.toReader.notify_all();
  }

 private:
  Pipeline& pipe_;
  Part& part_;
  std::size_t index_;
  std::size_t batchBytes_;
  Batch batch_;
  AppendingBuffer buffer_;
  std::ostream stream_;
};

void Pipeline::work(const HashKeys& keys, const BoardOrientation& orientation, const PgnReading& how) {
  PgnReader reader(keys, orientation, how);
  for (;;) {
    std::size_t j;
    {
      std::lock_guard lock(m);
      if (stop || claimed >= parts_.size()) return;
      j = claimed++;
    }
    Part& p = *parts_[j];
    const std::int64_t nominal = static_cast<std::int64_t>(j) * partBytes_;
    const std::int64_t start = j == 0 ? 0 : likelyGameStart(fd_, nominal, size_);
    const std::int64_t end =
        j + 1 == parts_.size() ? size_ : likelyGameStart(fd_, nominal + partBytes_, size_);
    {
      std::lock_guard lock(m);
      p.start = start;
      p.end = end;
    }
    toReader.notify_all();
    BatchRecorder recorder(*this, j, batchBytes_);
    PgnSource source(fd_, start, &p.cancel);
    const std::int64_t next = reader.recordGames(source, end, recorder);
    recorder.handOn(true, next);
  }
}

}  // namespace

std::int64_t likelyGameStart(int fd, std::int64_t from, std::int64_t size) {
  if (from <= 0) return 0;
  std::vector<unsigned char> block(1 << 16);
  bool lineBegins = false;
  bool tagBefore = true;  // not known for the line `from` falls in
  for (std::int64_t at = from; at < size;) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(size - at, 1 << 16));
    const ssize_t n = ::pread(fd, block.data(), want, static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      const unsigned char c = block[static_cast<std::size_t>(i)];
      if (lineBegins) {
        if (c == '[' && !tagBefore) return at + i;
        tagBefore = c == '[';
        lineBegins = false;
      }
      if (c == '\n') lineBegins = true;
    }
    at += n;
  }
  return size;
}

bool recordPgnInOrder(int fd, std::int64_t size, const HashKeys& keys, const BoardOrientation& orientation,
                      const PgnReading& how, PgnRecorder& to, const PgnReadingPlan& plan,
                      const std::function<void()>& idle) {
  const unsigned wanted = std::max(plan.threads, 1u);
  // Parts small enough that every thread can have one read ahead within
  // the memory allowed (a part's records take about as many bytes as its
  // text), and enough of them that the threads share the file evenly.
  const std::int64_t fitting = static_cast<std::int64_t>(plan.bytesAhead / (4 * wanted));
  const std::int64_t partBytes =
      plan.partBytes > 0 ? plan.partBytes
                         : std::clamp<std::int64_t>(std::min<std::int64_t>(size / (8 * wanted), fitting),
                                                    MIN_PART, MAX_PART);
  const std::size_t parts =
      static_cast<std::size_t>(std::max<std::int64_t>(1, (size + partBytes - 1) / partBytes));
  const unsigned threads = static_cast<unsigned>(std::min<std::size_t>(wanted, parts));
  PgnReader own(keys, orientation, how);
  if (threads <= 1) {
    PgnSource source(fd, 0);
    own.recordGames(source, size, to);
    return !to.stopped();
  }

  Pipeline pipe(fd, size, partBytes, parts, PgnReadingPlan{threads, plan.bytesAhead, partBytes});
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) workers.emplace_back([&] { pipe.work(keys, orientation, how); });

  std::unique_lock lock(pipe.m);
  auto waitUntil = [&](auto ready) {
    while (!ready())
      if (pipe.toReader.wait_for(lock, IDLE_PERIOD) == std::cv_status::timeout && !ready()) {
        lock.unlock();
        idle();
        lock.lock();
      }
  };
  std::int64_t expected = 0;  // where the next game begins
  for (std::size_t j = 0; j < parts && expected < size && !to.stopped(); ++j) {
    Part& p = *pipe.parts_[j];
    waitUntil([&] { return p.start >= 0; });
    if (p.start == expected) {
      for (;;) {
        waitUntil([&] { return !p.batches.empty() || p.done; });
        if (p.batches.empty()) {
          expected = p.next;
          break;
        }
        Batch b = std::move(p.batches.front());
        p.batches.pop_front();
        pipe.inFlight -= b.bytes();
        lock.unlock();
        pipe.toWorkers.notify_all();
        replay(b, to);
        lock.lock();
        if (to.stopped()) break;
      }
    } else {
      // The part was cut where no game begins: read it here from where the
      // game after the last part begins.
      p.cancel = true;
      const std::int64_t end = p.end;
      lock.unlock();
      pipe.toWorkers.notify_all();
      PgnSource source(fd, expected);
      expected = own.recordGames(source, end, to);
      lock.lock();
      waitUntil([&] { return p.done; });
      for (const Batch& b : p.batches) pipe.inFlight -= b.bytes();
      p.batches.clear();
    }
    pipe.current = j + 1;
    pipe.toWorkers.notify_all();
  }
  pipe.stop = true;
  for (auto& p : pipe.parts_) p->cancel = true;
  lock.unlock();
  pipe.toWorkers.notify_all();
  for (std::thread& w : workers) w.join();
  return !to.stopped();
}

}  // namespace kest
