#include "book/book_builder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iostream>
#include <streambuf>
#include <thread>

#include "book/build_progress.h"
#include "book/move_record_sorter.h"
#include "book/parallel_pgn_reading.h"
#include "book/pgn_reader.h"
#include "book/temporary_file.h"
#include "core/file_handle.h"
#include "core/hash_keys.h"
#include "core/stopwatch.h"

namespace kest {
namespace {

constexpr const char* MAKEBOOK_USAGE =
    "usage: kestx makebook FILE.pgn [depth (1 or more, 999 = whole games) [type 1-3]] [threads=N] "
    "[memory=MB]";
constexpr int GAMES_PER_FLUSH = 10000;
constexpr std::int64_t FLUSH_MS = 200;  // the output is flushed this often while games are read
constexpr int MAX_THREADS = 1024;
constexpr int MAX_MEGABYTES = 1 << 20;

// How a build shares its memory: what the reading threads hold ahead of
// the calling thread takes a sixteenth, the sorting buffer eleven
// sixteenths (then, while the runs are merged, their read buffers), and
// the rest is left for the batches being filled, the book writer's
// buffers and the program itself.
std::size_t readAheadBytes(std::size_t memory) { return memory / 16; }
std::size_t sortingBytes(std::size_t memory) { return memory / 16 * 11; }

// A whole word that is a decimal number.
bool wholeNumber(const std::string& word, int& value) {
  if (word.empty()) return false;
  std::size_t i = word[0] == '-' || word[0] == '+' ? 1 : 0;
  if (i >= word.size() || word.size() - i > 9) return false;
  for (std::size_t j = i; j < word.size(); ++j)
    if (word[j] < '0' || word[j] > '9') return false;
  value = std::stoi(word);
  return true;
}

// "name=N" with N from 1 to `most`.
bool namedNumber(const std::string& word, const std::string& name, int most, int& value) {
  return word.compare(0, name.size() + 1, name + "=") == 0 &&
         wholeNumber(word.substr(name.size() + 1), value) && value >= 1 && value <= most;
}

// Writes through to another stream buffer, first taking the progress line
// off the terminal the text goes to.
class ClearingBuffer : public std::streambuf {
 public:
  ClearingBuffer(std::streambuf* target, BuildProgress& progress) : target_(target), progress_(progress) {}

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    progress_.clear();
    return target_->sputc(traits_type::to_char_type(c));
  }
  std::streamsize xsputn(const char* p, std::streamsize n) override {
    progress_.clear();
    return target_->sputn(p, n);
  }
  int sync() override { return target_->pubsync(); }

 private:
  std::streambuf* target_;
  BuildProgress& progress_;
};

// One build: it takes the games from the reading in the order of the file,
// prints what the menu shows while games are read, sorts the records, and
// counts and writes them as the new book.
class BookBuild : public PgnRecorder {
 public:
  BookBuild(BookContext& c, const BookBuildOptions& o, std::int64_t fileBytes)
      : c_(c),
        options_(o),
        progress_(o.progress ? *o.progress : std::cerr, o.progress != nullptr, fileBytes),
        clearing_(c.out.rdbuf(), progress_),
        out_(!o.points && o.progress ? static_cast<std::streambuf*>(&clearing_) : c.out.rdbuf()),
        sorter_(sortingBytes(o.memoryBytes), std::max(o.threads, 1u), temporary_, o.mergeWidth),
        lastFlush_(monotonicMs()) {}

  bool run(int fd, std::int64_t size, const std::string& pgnName, int depth, int moveType);

  void gameBegins(std::int64_t offset) override {
    if (failed_) return;
    offset_ = offset;
    ++gamesFound_;
    if (gamesFound_ % GAMES_PER_FLUSH == 0) {
      if (options_.points) out_ << "\ngamesFound=" << gamesFound_ << '\n';
      if (!flushGameRecords()) return;
    }
    if (options_.points) out_ << '.';
    progress_.reading(gamesFound_, offset);
    if (const std::int64_t now = monotonicMs(); now - lastFlush_ >= FLUSH_MS) {
      out_.flush();
      lastFlush_ = now;
    }
  }

  void record(Key signature, std::uint32_t move) override {
    if (!failed_ && !sorter_.add(signature, move)) fail(sorter_.failure());
  }

  std::ostream& report() override { return out_; }
  bool stopped() const override { return failed_; }

 private:
  // What the menu prints every 10000 games: the records so far are sorted
  // and the temporary file made ready for them.
  bool flushGameRecords() {
    if (options_.points) out_ << "\nsorting tmp data ... done \nsaving tmp file ... " << std::flush;
    if (!temporary_.open()) {
      fail(TemporaryFileFailure::Opening);
      return false;
    }
    if (options_.points) out_ << "done\n";
    return true;
  }

  bool finishSorting();
  bool readGameRecords(std::int64_t& positions, std::int64_t& moves);
  bool writeNewBook(std::int64_t positions, std::int64_t moves);

  void fail(TemporaryFileFailure what) {
    failed_ = true;
    reportTemporaryFileError(out_, what);
  }

  // A step that failed: the temporary file goes with whatever it holds.
  bool abandon() {
    temporary_.remove();
    out_.flush();
    return false;
  }

  void idle() {
    progress_.reading(gamesFound_, offset_);
    out_.flush();
  }

  void stage(const std::string& what) {
    if (options_.points) progress_.stage(what);
  }

  BookContext& c_;
  const BookBuildOptions& options_;
  BuildProgress progress_;
  ClearingBuffer clearing_;
  std::ostream out_;
  TemporaryFile temporary_;
  MoveRecordSorter sorter_;
  std::int64_t gamesFound_ = 0;
  std::int64_t offset_ = 0;
  std::int64_t lastFlush_;
  bool failed_ = false;
};

bool BookBuild::run(int fd, std::int64_t size, const std::string& pgnName, int depth, int moveType) {
  const BoardOrientation normal;
  const PgnReadingPlan plan{std::max(options_.threads, 1u), readAheadBytes(options_.memoryBytes), 0};
  recordPgnInOrder(fd, size, c_.keys, c_.orientation ? *c_.orientation : normal,
                   PgnReading{false, depth, moveType}, *this, plan, [&] { idle(); });
  startFromInitialPosition(c_.board);
  progress_.clear();
  if (failed_ || !finishSorting()) return abandon();
  if (sorter_.recorded() == 0) {
    out_ << "Kest> no moves recorded from " << pgnName << ": the book is left as it was\n";
    temporary_.emptyAndClose();
    out_.flush();
    return false;
  }
  std::int64_t positions = 0, moves = 0;
  if (!readGameRecords(positions, moves) || !writeNewBook(positions, moves)) return abandon();
  if (temporary_.isOpen() && !temporary_.emptyAndClose())
    reportTemporaryFileError(out_, TemporaryFileFailure::Writing);
  progress_.clear();
  out_.flush();
  return true;
}

// The last flush: what is left in memory is sorted and, when runs went to
// the temporary file already, written there too and the runs merged.
bool BookBuild::finishSorting() {
  out_ << "\nsorting tmp data ... " << std::flush;
  stage("sorting");
  out_ << "done \nsaving tmp file ... " << std::flush;
  if (!temporary_.open()) {
    fail(TemporaryFileFailure::Opening);
    return false;
  }
  if (!sorter_.finish()) {
    fail(sorter_.failure());
    return false;
  }
  out_ << "done\n";
  return true;
}

// Counts the positions and moves of the new book (the header comes first
// in the file). When every record stayed in memory the temporary file has
// nothing to keep and is emptied here; otherwise after the book is written.
bool BookBuild::readGameRecords(std::int64_t& positions, std::int64_t& moves) {
  out_ << "reading tmp file ... " << std::flush;
  stage("counting the positions");
  bool first = true;
  Key last = 0;
  const bool read = sorter_.forEach([&](Key signature, std::uint32_t, std::uint64_t) {
    ++moves;
    if (first || signature != last) ++positions;
    first = false;
    last = signature;
  });
  if (!read) {
    fail(TemporaryFileFailure::Reading);
    return false;
  }
  out_ << "done\n";
  out_ << "emptying tmp file ... " << std::flush;
  if (sorter_.runs() == 0 && !temporary_.emptyAndClose())
    reportTemporaryFileError(out_, TemporaryFileFailure::Writing);
  else
    out_ << "done\n";
  out_ << "sorting moves ... done\n";
  return true;
}

// Each position's moves come in ascending move order with their counts,
// are put in frequency order and handed to the book writer.
bool BookBuild::writeNewBook(std::int64_t positions, std::int64_t moves) {
  out_ << "writing new book file ... " << std::flush;
  stage("writing the book");
  bool read = true;
  const bool written = c_.book.writeBook(out_, positions, moves, c_.keys, [&](BookFileWriter& w) {
    std::vector<BookMove> list;
    Key signature = 0;
    auto hand = [&] {
      sortMovesByFrequency(std::span<BookMove>(list));
      w.addPosition(signature, list);
      list.clear();
    };
    read = sorter_.forEach([&](Key s, std::uint32_t move, std::uint64_t count) {
      if (!list.empty() && s != signature) hand();
      signature = s;
      list.push_back({move, static_cast<std::int32_t>(std::min<std::uint64_t>(count, INT32_MAX)), 0});
    });
    if (!list.empty()) hand();
    return read;
  });
  if (!read) fail(TemporaryFileFailure::Reading);
  if (!written) return false;
  out_ << "done\n";
  return true;
}

}  // namespace

unsigned defaultBuildThreads() {
  const unsigned n = std::thread::hardware_concurrency();
  return n > 0 ? n : 1;
}

bool buildBook(BookContext& c, const BookBuildLock&, std::FILE* pgn, const std::string& pgnName, int depth,
               int moveType, const BookBuildOptions& options) {
  struct stat st {};
  const int fd = fileno(pgn);
  const std::int64_t size = fstat(fd, &st) == 0 ? static_cast<std::int64_t>(st.st_size) : 0;
  BookBuild build(c, options, size);
  return build.run(fd, size, pgnName, depth, moveType);
}

int runMakeBook(BookContext& c, const std::vector<std::string>& args,
                const std::function<void()>& readSettings) {
  std::ostream& out = c.out;
  int depth = WHOLE_GAME_DEPTH, moveType = ALL_MOVES, threads = 0, megabytes = 0;
  std::vector<std::string> positional;
  bool usable = !args.empty() && !args[0].empty();
  for (std::size_t i = 1; usable && i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.compare(0, 8, "threads=") == 0)
      usable = namedNumber(a, "threads", MAX_THREADS, threads);
    else if (a.compare(0, 7, "memory=") == 0)
      usable = namedNumber(a, "memory", MAX_MEGABYTES, megabytes);
    else
      positional.push_back(a);
  }
  if (!usable || positional.size() > 2 ||
      (positional.size() > 0 && (!wholeNumber(positional[0], depth) || depth < 1)) ||
      (positional.size() > 1 && (!wholeNumber(positional[1], moveType) || moveType < 1 || moveType > 3))) {
    out << MAKEBOOK_USAGE << '\n';
    return 1;
  }
  FileHandle pgn = openRegularFileForReading(args[0], "rb");
  if (!pgn) {
    out << "error opening file: " << args[0] << '\n';
    return 1;
  }
  readSettings();
  // The keys in use: those of the book there is, or else the generated ones.
  generateKeys(c.keys, c.random);
  c.book.openForReading(out, c.keys);
  const std::unique_ptr<BookBuildLock> lock = BookBuildLock::acquire(c.book.bookFileName, out);
  if (!lock) return 1;
  BookBuildOptions options;
  if (c.buildThreads > 0) options.threads = c.buildThreads;
  if (threads > 0) options.threads = static_cast<unsigned>(threads);
  if (megabytes > 0) options.memoryBytes = static_cast<std::size_t>(megabytes) << 20;
  if (isatty(STDERR_FILENO)) {
    options.progress = &std::cerr;
    options.points = !isatty(STDOUT_FILENO);
  }
  Stopwatch watch;
  if (!buildBook(c, *lock, pgn.get(), args[0], depth, moveType, options)) return 1;
  if (!c.book.openForReading(out, c.keys)) return 1;
  out << "time required to create book: " << watch.elapsedMs() / 1000 << " s\n";
  printBookStatistics(c.book, out);
  return 0;
}

}  // namespace kest
