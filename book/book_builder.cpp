#include "book/book_builder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdint>
#include <iostream>
#include <optional>

#include "book/move_record_sorter.h"
#include "book/polyglot_book_builder.h"
#include "book/stop_signals.h"
#include "book/temporary_file.h"
#include "core/command_arguments.h"
#include "core/file_handle.h"
#include "core/hash_keys.h"
#include "core/stopwatch.h"
#include "search/helper_threads.h"

namespace kest {
namespace {

constexpr const char* MAKEBOOK_USAGE =
    "usage: kestx makebook FILE.pgn [depth (1 or more, 999 = whole games) [type 1-3]] [threads=N] "
    "[memory=MB]\n"
    "       kestx makebook FILE.pgn out=NAME.bin [max-ply=N] [min-game=N] [min-score=PERCENT] "
    "[only-white|only-black] [uniform] [threads=N] [memory=MB]\n"
    "       kestx makebook BOOK.bk out=NAME.bin";
constexpr int GAMES_PER_FLUSH = 10000;
constexpr int MAX_MEGABYTES = 1 << 20;

// A whole word that is a decimal number from `least` to `most`.
bool numberIn(std::string_view word, int least, int most, int& value) {
  const std::optional<std::int64_t> n = wholeNumber(word);
  if (!n || *n < least || *n > most) return false;
  value = static_cast<int>(*n);
  return true;
}

// A whole word that is a decimal number with or without a fraction, from
// 0 to 100.
bool percentIn(std::string_view word, double& value) {
  std::size_t point = word.find('.');
  const std::string_view whole = word.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view{} : word.substr(point + 1);
  if (word.empty() || word == "." || whole.find_first_not_of("0123456789") != std::string_view::npos ||
      fraction.find_first_not_of("0123456789") != std::string_view::npos || word.size() > 20)
    return false;
  value = std::stod(std::string(word));
  return value <= 100;
}

// One build: it takes the games from the reading in the order of the file,
// prints what the menu shows while games are read, sorts the records, and
// counts and writes them as the new book.
class BookBuild : public BuildReading {
 public:
  BookBuild(BookContext& c, const BookBuildOptions& o, std::int64_t fileBytes)
      : BuildReading(c.out, o, fileBytes),
        c_(c),
        temporary_(c.book.bookFileName),
        sorter_(sortingBytes(o.memoryBytes), std::max(o.threads, 1u), temporary_, o.mergeWidth, o.stop) {}

  Result<> run(int fd, std::int64_t size, const std::string& pgnName, int depth, int moveType);

  void record(Key signature, std::uint32_t move) override {
    if (!stopped() && !sorter_.add(signature, move))
      fail(temporaryFileError(sorter_.failure(), temporary_.name()));
  }

 protected:
  void onGame(std::int64_t games) override {
    if (games % GAMES_PER_FLUSH == 0) {
      if (options().points) out() << "\ngamesFound=" << games << '\n';
      if (!flushGameRecords()) return;
    }
    if (options().points) out() << '.';
  }

 private:
  // What the menu prints every 10000 games: the records so far are sorted
  // and the temporary file made ready for them.
  bool flushGameRecords() {
    if (options().points) out() << "\nsorting tmp data ... done \nsaving tmp file ... " << std::flush;
    if (!temporary_.open()) {
      fail(temporaryFileError(TemporaryFileFailure::Opening, temporary_.name()));
      return false;
    }
    if (options().points) out() << "done\n";
    return true;
  }

  bool finishSorting();
  bool readGameRecords(std::int64_t& positions, std::int64_t& moves);
  bool writeNewBook(std::int64_t positions, std::int64_t moves);

  BookContext& c_;
  TemporaryFile temporary_;  // goes when the build ends, however it ends
  MoveRecordSorter sorter_;
};

Result<> BookBuild::run(int fd, std::int64_t size, const std::string& pgnName, int depth, int moveType) {
  if (sorter_.memoryBytes() == 0) return failure("Kest> not enough memory for a book build");
  const BoardOrientation normal;
  readGames(fd, size, c_.keys, c_.orientation ? *c_.orientation : normal, PgnReading{false, depth, moveType},
            sorter_.memoryShare());
  startFromInitialPosition(c_.board);
  if (stopped() || !finishSorting()) return whyStopped();
  if (sorter_.recorded() == 0) {
    out().flush();
    return failure("Kest> no moves recorded from " + pgnName + ": the book is left as it was");
  }
  std::int64_t positions = 0, moves = 0;
  if (!readGameRecords(positions, moves) || !writeNewBook(positions, moves)) return whyStopped();
  temporary_.close();
  progress().clear();
  out().flush();
  return {};
}

// The last flush: what is left in memory is sorted and, when runs went to
// the temporary file already, written there too and the runs merged.
bool BookBuild::finishSorting() {
  out() << "\nsorting tmp data ... " << std::flush;
  stage("sorting");
  out() << "done \nsaving tmp file ... " << std::flush;
  if (!temporary_.open()) {
    fail(temporaryFileError(TemporaryFileFailure::Opening, temporary_.name()));
    return false;
  }
  if (!sorter_.finish()) {
    fail(temporaryFileError(sorter_.failure(), temporary_.name()));
    return false;
  }
  out() << "done\n";
  return true;
}

// Counts the positions and moves of the new book (the header comes first
// in the file). When every record stayed in memory the temporary file has
// nothing to keep and goes here; otherwise after the book is written.
bool BookBuild::readGameRecords(std::int64_t& positions, std::int64_t& moves) {
  out() << "reading tmp file ... " << std::flush;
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
    fail(temporaryFileError(TemporaryFileFailure::Reading, temporary_.name()));
    return false;
  }
  out() << "done\n";
  out() << "emptying tmp file ... " << std::flush;
  if (sorter_.runs() == 0) temporary_.close();
  out() << "done\n";
  out() << "sorting moves ... done\n";
  return true;
}

// Each position's moves come in ascending move order with their counts,
// are put in frequency order and handed to the book writer.
bool BookBuild::writeNewBook(std::int64_t positions, std::int64_t moves) {
  out() << "writing new book file ... " << std::flush;
  stage("writing the book");
  const Result<> written =
      c_.book.writeBook(out(), positions, moves, c_.keys, [&](BookFileWriter& w) -> Result<> {
        std::vector<BookMove> list;
        Key signature = 0;
        auto hand = [&] {
          sortMovesByFrequency(std::span<BookMove>(list));
          w.addPosition(signature, list);
          list.clear();
        };
        const bool read = sorter_.forEach([&](Key s, std::uint32_t move, std::uint64_t count) {
          if (!list.empty() && s != signature) hand();
          signature = s;
          list.push_back({move, static_cast<std::int32_t>(std::min<std::uint64_t>(count, INT32_MAX)), 0});
        });
        if (!list.empty()) hand();
        if (read) return {};
        return failure(temporaryFileError(TemporaryFileFailure::Reading, temporary_.name()));
      });
  if (!written) {
    fail(written.message());
    return false;
  }
  out() << "done\n";
  return true;
}

// What the words after "makebook" ask for.
struct MakeBookCommand {
  std::string input;
  int depth = WHOLE_GAME_DEPTH, moveType = ALL_MOVES, threads = 0, megabytes = 0;
  std::optional<std::string> polyglotBook;  // out=NAME
  PolyglotBookRules rules;
  bool rulesGiven = false;
};

std::optional<MakeBookCommand> parseMakeBook(const std::vector<std::string>& args) {
  if (args.empty() || args[0].empty()) return std::nullopt;
  MakeBookCommand c;
  c.input = args[0];
  std::vector<std::string> positional;
  bool white = false, black = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string_view a = args[i];
    const std::size_t equals = a.find('=');
    const std::string_view name = a.substr(0, equals);
    const std::string_view value =
        equals == std::string_view::npos ? std::string_view{} : a.substr(equals + 1);
    const bool rule = name == "max-ply" || name == "min-game" || name == "min-score" || a == "uniform" ||
                      a == "only-white" || a == "only-black";
    c.rulesGiven = c.rulesGiven || rule;
    bool usable = true;
    if (equals == std::string_view::npos) {
      if (a == "uniform")
        c.rules.uniform = true;
      else if (a == "only-white")
        white = true;
      else if (a == "only-black")
        black = true;
      else
        positional.push_back(std::string(a));
    } else if (name == "threads") {
      usable = numberIn(value, 1, MAX_THREADS, c.threads);
    } else if (name == "memory") {
      usable = numberIn(value, 1, MAX_MEGABYTES, c.megabytes);
    } else if (name == "out") {
      c.polyglotBook = std::string(value);
    } else if (name == "max-ply") {
      usable = numberIn(value, 0, INT_MAX, c.rules.maxPly);
    } else if (name == "min-game") {
      usable = numberIn(value, 0, INT_MAX, c.rules.minGame);
    } else if (name == "min-score") {
      usable = percentIn(value, c.rules.minScore);
    } else {
      positional.push_back(std::string(a));
    }
    if (!usable) return std::nullopt;
  }
  if (white && black) return std::nullopt;
  c.rules.side = white ? WHITE_SIDE : black ? BLACK_SIDE : NO_SIDE;
  if (c.polyglotBook) {
    if (c.polyglotBook->empty() || !positional.empty()) return std::nullopt;
    return c;
  }
  if (c.rulesGiven || positional.size() > 2 ||
      (positional.size() > 0 && !numberIn(positional[0], 1, INT_MAX, c.depth)) ||
      (positional.size() > 1 && !numberIn(positional[1], 1, 3, c.moveType)))
    return std::nullopt;
  return c;
}

// Whether the open file starts as a book of this program does.
bool isBookOfThisProgram(std::FILE* f) {
  unsigned char id[4];
  const bool read = ::pread(fileno(f), id, sizeof id, 0) == static_cast<ssize_t>(sizeof id);
  return read && (id[0] | id[1] << 8 | id[2] << 16 | id[3] << 24) == BOOK_ID;
}

// Output that could not be written (a full disk, a file-size limit) is a
// failure the user must hear of, on standard error.
int checkOutput(std::ostream& out, int status) {
  out.flush();
  if (out) return status;
  std::cerr << "kestx makebook: the output could not be written\n";
  return 1;
}

int runPolyglotMakeBook(BookContext& c, const MakeBookCommand& command, FileHandle input,
                        const BookBuildOptions& options) {
  std::ostream& out = c.out;
  const std::string& name = *command.polyglotBook;
  const Result<std::unique_ptr<BookBuildLock>> lock = BookBuildLock::acquire(name);
  if (!lock) {
    out << lock.message() << '\n';
    return 1;
  }
  Stopwatch watch;
  const bool converting = isBookOfThisProgram(input.get());
  if (converting && command.rulesGiven) {
    out << MAKEBOOK_USAGE << '\n';
    return 1;
  }
  Result<PolyglotBookMade> made = failure("");
  if (converting) {
    input.reset();
    made = convertToPolyglot(command.input, name, options, out);
  } else {
    made = buildPolyglotBook(c, **lock, input.get(), command.input, name, command.rules, options);
  }
  if (!made) {
    out << made.message() << '\n';
    return 1;
  }
  if (made->unreached > 0)
    out << made->unreached << " positions of the book are reached by no line from the initial position and "
        << "are left out\n";
  out << "time required to create book: " << watch.elapsedMs() / 1000 << " s\n";
  out << "polyglot book " << name << ": " << made->positions << " positions, " << made->entries
      << " entries\n";
  return 0;
}

int runBookMakeBook(BookContext& c, const MakeBookCommand& command, std::FILE* input,
                    const BookBuildOptions& options) {
  std::ostream& out = c.out;
  // A book of this program written over it would lose the polyglot book.
  if (c.book.isPolyglot()) {
    out << "Kest> " << c.book.bookFileName << " is a polyglot book: it is left as it is; "
        << "give out=NAME.bin for a polyglot book, or another book name in the settings\n";
    return 1;
  }
  const Result<std::unique_ptr<BookBuildLock>> lock = BookBuildLock::acquire(c.book.bookFileName);
  if (!lock) {
    out << lock.message() << '\n';
    return 1;
  }
  Stopwatch watch;
  if (Result<> built = buildBook(c, **lock, input, command.input, command.depth, command.moveType, options);
      !built) {
    out << built.message() << '\n';
    return 1;
  }
  if (!showOpening(out, c.book.open(c.keys))) return 1;
  out << "time required to create book: " << watch.elapsedMs() / 1000 << " s\n";
  printBookStatistics(c.book, out);
  return 0;
}

}  // namespace

Result<> buildBook(BookContext& c, const BookBuildLock&, std::FILE* pgn, const std::string& pgnName,
                   int depth, int moveType, const BookBuildOptions& options) {
  struct stat st {};
  const int fd = fileno(pgn);
  const std::int64_t size = fstat(fd, &st) == 0 ? static_cast<std::int64_t>(st.st_size) : 0;
  BookBuild build(c, options, size);
  return build.run(fd, size, pgnName, depth, moveType);
}

int runMakeBook(BookContext& c, const std::vector<std::string>& args,
                const std::function<void()>& readSettings, bool interruptible) {
  // A file-size limit makes a write fail, the output's included, instead of
  // ending the program before it can say so.
  std::signal(SIGXFSZ, SIG_IGN);
  std::ostream& out = c.out;
  const std::optional<MakeBookCommand> command = parseMakeBook(args);
  if (!command) {
    out << MAKEBOOK_USAGE << '\n';
    return checkOutput(out, 1);
  }
  FileHandle input = openRegularFileForReading(command->input, "rb");
  if (!input) {
    out << "error opening file: " << command->input << '\n';
    return checkOutput(out, 1);
  }
  readSettings();
  BookBuildOptions options;
  if (c.buildThreads > 0) options.threads = c.buildThreads;
  if (command->threads > 0) options.threads = static_cast<unsigned>(command->threads);
  if (command->megabytes > 0) options.memoryBytes = static_cast<std::size_t>(command->megabytes) << 20;
  if (isatty(STDERR_FILENO)) {
    options.progress = &std::cerr;
    options.points = !isatty(STDOUT_FILENO);
  }
  StopSignals signals(interruptible);
  options.stop = &StopSignals::flag();
  int status = 1;
  if (command->polyglotBook) {
    status = runPolyglotMakeBook(c, *command, std::move(input), options);
  } else {
    // The keys in use: those of the book there is, or else the generated ones.
    generateKeys(c.keys, c.random);
    showOpening(out, c.book.open(c.keys));
    status = runBookMakeBook(c, *command, input.get(), options);
  }
  status = checkOutput(out, status);
  signals.endProgramIfCaught();
  return status;
}

}  // namespace kest
