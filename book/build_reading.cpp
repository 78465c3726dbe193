/*
 * Feeds the games of a PGN file to a book build and keeps progress line and output apart.
 * readGames() hands this object to recordPgnInOrder() as the recorder, with idle() as a callback;
 * gameBegins() counts a game, tells onGame() and moves the progress line on. Text goes through
 * out_, wired to the caller's buffer either directly or by way of ClearingBuffer.
 */
#include "book/build_reading.h"

#include <algorithm>
#include <iostream>
#include <thread>

#include "book/parallel_pgn_reading.h"
#include "core/stopwatch.h"

namespace kest {
namespace {

constexpr std::int64_t FLUSH_MS = 200;  // the output is flushed this often while games are read

}  // namespace

unsigned defaultBuildThreads() {
  const unsigned n = std::thread::hardware_concurrency();
  return n > 0 ? n : 1;
}

// The buffer has no put area, so single characters come here and longer text goes to xsputn();
// nothing is held back. An end-of-file argument writes nothing and still reports success.
BuildReading::ClearingBuffer::int_type BuildReading::ClearingBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  progress_.clear();
  return target_->sputc(traits_type::to_char_type(c));
}

std::streamsize BuildReading::ClearingBuffer::xsputn(const char* p, std::streamsize n) {
  progress_.clear();
  return target_->sputn(p, n);
}

// Members are built in the order of their declaration: clearing_ refers to progress_, and out_ may
// point at clearing_. `options` is kept by reference and must outlive this object.
BuildReading::BuildReading(std::ostream& out, const BookBuildOptions& options, std::int64_t fileBytes)
    : options_(options),
      progress_(options.progress ? *options.progress : std::cerr, options.progress != nullptr, fileBytes),
      clearing_(out.rdbuf(), progress_),
      out_(!options.points && options.progress ? static_cast<std::streambuf*>(&clearing_) : out.rdbuf()),
      lastFlush_(monotonicMs()) {}

void BuildReading::gameBegins(std::int64_t offset) {
  if (stopped()) return;
  offset_ = offset;
  onGame(++games_);
  progress_.reading(games_, offset);
  if (const std::int64_t now = monotonicMs(); now - lastFlush_ >= FLUSH_MS) {
    out_.flush();
    lastFlush_ = now;
  }
}

void BuildReading::idle() {
  progress_.reading(games_, offset_);
  out_.flush();
}

void BuildReading::readGames(int fd, std::int64_t size, const HashKeys& keys,
                             const BoardOrientation& orientation, const PgnReading& how, double memoryShare) {
  const double share = std::min(memoryShare, 1.0);
  if (share < 1.0)
    out_ << "Kest> memory=" << (options_.memoryBytes >> 20)
         << " is more than this run can have: the build keeps to "
         << static_cast<std::size_t>(static_cast<double>(options_.memoryBytes >> 20) * share) << " MB\n";
  // With 256 MB and a share of 0.5, a sixteenth is 16 MB and the threads read 8 MB ahead.
  const auto bytesAhead =
      static_cast<std::size_t>(static_cast<double>(readAheadBytes(options_.memoryBytes)) * share);
  const PgnReadingPlan plan{std::max(options_.threads, 1u), bytesAhead, 0};
  recordPgnInOrder(fd, size, keys, orientation, how, *this, plan, [&] { idle(); });
  progress_.clear();
}

}  // namespace kest
