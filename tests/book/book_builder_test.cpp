// Books built from PGN files: every recorded move counted once, signatures
// sorted and unique, moves in frequency order, the file of the stated
// size; the same bytes and the same printed texts on one thread or many,
// in memory or through sorted runs on the disk, as a plain count of the
// records gives; and a temporary file that cannot be used.

#include "book/book_builder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "book/pgn_reader.h"
#include "book/temporary_file.h"
#include "core/file_handle.h"
#include "tests/book/book_workbench.h"
#include "tests/book/random_games.h"

namespace kest {
namespace {

using testing::BookWorkbench;
using testing::fixturePath;
using testing::legalMoveOf;

struct Built {
  OpeningPositions book;
  std::int64_t frequencies = 0;
  std::size_t fileSize = 0;
};

Built build(BookWorkbench& w, int depth, int type) {
  Built b;
  FileHandle pgn(std::fopen(fixturePath("engine-games-sample.pgn").c_str(), "rb"));
  EXPECT_TRUE(buildBook(w.context, *w.lock(), pgn.get(), "sample", depth, type)) << w.out.str();
  EXPECT_TRUE(w.book.loadBook(w.keys, b.book));
  for (std::size_t i = 0; i < b.book.size(); ++i)
    for (const BookMove& m : b.book.moves(i)) b.frequencies += m.frequency;
  b.fileSize = w.dir.read("book.bk").size();
  return b;
}

// The book file and the printed texts of a build of `path`.
struct Result {
  bool built = false;
  std::string book, output;
};

Result buildFrom(const std::string& path, const BookBuildOptions& options, int depth = 999, int type = 3) {
  BookWorkbench w;
  FileHandle pgn(std::fopen(path.c_str(), "rb"));
  Result r;
  // What the book menu shows: the steps, then the failure if there is one.
  const kest::Result<> built = buildBook(w.context, *w.lock(), pgn.get(), "games", depth, type, options);
  if (!built) w.out << built.message() << '\n';
  r.built = built.ok();
  r.output = w.takeOutput();
  r.book = w.dir.exists("book.bk") ? w.dir.read("book.bk") : "";
  EXPECT_FALSE(w.dir.exists(TEMPORARY_FILE_NAME));
  EXPECT_FALSE(w.dir.exists("book.bk.new"));
  EXPECT_EQ(w.board.plyCount(), 0);
  return r;
}

TEST(BookBuilderTest, BookOfACollectionCountsEveryMoveOnceInOrder) {
  BookWorkbench w;
  const Built b = build(w, 999, 3);
  // The 40 games have 4,441 plies, every one of them recorded.
  EXPECT_EQ(b.frequencies, 4441);
  EXPECT_EQ(b.fileSize, 8232 + 12 * b.book.size() + 4 + 9 * b.book.totalMoves());
  for (std::size_t i = 0; i < b.book.size(); ++i) {
    if (i > 0) {
      EXPECT_LT(b.book.signature(i - 1), b.book.signature(i));
    }
    const auto moves = b.book.moves(i);
    ASSERT_FALSE(moves.empty());
    for (std::size_t j = 1; j < moves.size(); ++j) {
      EXPECT_GE(moves[j - 1].frequency, moves[j].frequency);
      EXPECT_NE(moves[j - 1].move, moves[j].move);
    }
  }
  // The initial position holds the first move of each game.
  const std::size_t start = [&] {
    for (std::size_t i = 0; i < b.book.size(); ++i)
      if (b.book.signature(i) == w.board.signature()) return i;
    return b.book.size();
  }();
  ASSERT_LT(start, b.book.size());
  std::int64_t first = 0;
  for (const BookMove& m : b.book.moves(start)) first += m.frequency;
  EXPECT_EQ(first, 40);
}

TEST(BookBuilderTest, DepthTenRecordsTenPliesOfEveryGame) {
  BookWorkbench w;
  EXPECT_EQ(build(w, 10, 3).frequencies, 400);
  EXPECT_EQ(w.board.plyCount(), 0);
}

// The same move from the same position in k games gives one book move of
// frequency k; different moves from one position give one position with
// several moves, the more frequent first.
TEST(BookBuilderTest, RecordsCountIntoFrequencies) {
  BookWorkbench w;
  std::string text;
  for (int i = 0; i < 3; ++i) text += "[Result \"1-0\"]\n1. e4 e5 1-0\n";
  text += "[Result \"1-0\"]\n1. e4 c5 1-0\n";
  w.dir.write("games.pgn", text);
  FileHandle pgn(std::fopen("games.pgn", "rb"));
  ASSERT_TRUE(buildBook(w.context, *w.lock(), pgn.get(), "games.pgn", 999, 3));
  OpeningPositions book;
  ASSERT_TRUE(w.book.loadBook(w.keys, book));
  ASSERT_EQ(book.size(), 2u);
  Board b(w.keys);
  startFromInitialPosition(b);
  const std::size_t start = book.signature(0) == b.signature() ? 0 : 1;
  ASSERT_EQ(book.signature(start), b.signature());
  ASSERT_EQ(book.moves(start).size(), 1u);
  EXPECT_EQ(book.moves(start)[0], (BookMove{legalMoveOf(b, "e2e4").uInt, 4, 0}));
  ASSERT_EQ(book.moves(1 - start).size(), 2u);
  EXPECT_EQ(book.moves(1 - start)[0].frequency, 3);  // e5 before c5
  EXPECT_EQ(book.moves(1 - start)[1].frequency, 1);
}

// Equal frequencies keep the order the Shell sort with halving gaps gives
// them, which is not the order a stable sort would give.
TEST(BookBuilderTest, FrequencyOrderOfEqualFrequenciesIsTheShellSorts) {
  OpeningPositions book;
  book.addPosition(1);
  for (std::uint32_t m = 1; m <= 4; ++m) book.addMove({m, 1, 0});
  book.addMove({5, 2, 0});
  book.addPosition(2);
  for (int f : {3, 1, 2, 3, 2, 1, 3})
    book.addMove({static_cast<std::uint32_t>(10 + book.moves(1).size()), f, 0});
  sortMovesByFrequency(book);
  std::vector<std::uint32_t> first, second;
  for (const BookMove& m : book.moves(0)) first.push_back(m.move);
  for (const BookMove& m : book.moves(1)) second.push_back(m.move);
  EXPECT_EQ(first, (std::vector<std::uint32_t>{5, 2, 1, 4, 3}));
  EXPECT_EQ(second, (std::vector<std::uint32_t>{10, 13, 16, 14, 12, 11, 15}));
}

// One thread or several, all records in memory or sorted runs on the disk
// merged at once or in several passes: the same book, byte for byte, and
// the same texts - a point per game, the lines of every 10000th game, and
// the steps after the reading.
TEST(BookBuilderTest, SameBookAndTextsWhateverTheThreadsAndTheMemory) {
  BookWorkbench files;
  // 1000 random games and 9050 short ones that repeat a few openings.
  std::string text = testing::randomGamesPgn(1000, 21);
  const char* openings[] = {"1. e4 e5 2. Nf3", "1. d4 Nf6 2. c4 e6", "1. e4 c5", "1. c4 1/2-1/2"};
  for (int i = 0; i < 9050; ++i) text += std::string("[Result \"1-0\"]\n\n") + openings[i % 4] + " 1-0\n\n";
  files.dir.write("random.pgn", text);
  const std::string path = files.dir.file("random.pgn");
  const Result one = buildFrom(path, BookBuildOptions{.threads = 1});
  ASSERT_TRUE(one.built) << one.output.substr(0, 2000);
  const std::string reading =
      std::string(9999, '.') +
      "\ngamesFound=10000\n\nsorting tmp data ... done \nsaving tmp file ... done\n" + std::string(51, '.') +
      "\nsorting tmp data ... done \nsaving tmp file ... done\nreading tmp file ... done\n"
      "emptying tmp file ... done\nsorting moves ... done\nwriting new book file ... "
      "Opening book: book.bk\nsection 1 ";
  EXPECT_EQ(one.output.substr(0, reading.size()), reading);
  EXPECT_EQ(one.output.find("No matching"), std::string::npos);
  const BookBuildOptions others[] = {
      {.threads = 8},
      {.threads = 3, .memoryBytes = 512 << 10},                   // runs on the disk
      {.threads = 2, .memoryBytes = 192 << 10, .mergeWidth = 2},  // and merges of merges
  };
  for (const BookBuildOptions& o : others) {
    SCOPED_TRACE(::testing::Message() << o.threads << " threads, " << o.memoryBytes << " bytes");
    const Result r = buildFrom(path, o);
    EXPECT_TRUE(r.built);
    EXPECT_TRUE(r.book == one.book);
    EXPECT_TRUE(r.output == one.output);
  }
}

// The book of a plain count of every record the reader gives, written by
// the writer of whole books in memory.
TEST(BookBuilderTest, BookIsThatOfAPlainCountOfTheRecords) {
  BookWorkbench w;
  w.dir.write("games.pgn", testing::randomGamesPgn(200, 5));
  struct Counter : PgnRecorder {
    std::map<std::pair<Key, std::uint32_t>, std::int32_t> counts;
    std::ostringstream ignored;
    void gameBegins(std::int64_t) override {}
    void record(Key s, std::uint32_t m) override { ++counts[{s, m}]; }
    std::ostream& report() override { return ignored; }
    bool stopped() const override { return false; }
  } counter;
  for (const std::string& name : {w.dir.file("games.pgn"), fixturePath("engine-games-sample.pgn")}) {
    FileHandle f(std::fopen(name.c_str(), "rb"));
    readPgnGames(w.context, f.get(), PgnReading{}, &counter);
  }
  OpeningPositions expected;
  for (const auto& [key, count] : counter.counts) {
    if (expected.empty() || expected.signature(expected.size() - 1) != key.first)
      expected.addPosition(key.first);
    expected.addMove({key.second, count, 0});
  }
  sortMovesByFrequency(expected);
  ASSERT_TRUE(w.book.writeBook(w.out, expected, w.keys));
  const std::string plain = w.dir.read("book.bk");

  std::string both = w.dir.read("games.pgn");
  FileHandle sample(std::fopen(fixturePath("engine-games-sample.pgn").c_str(), "rb"));
  for (int c; (c = std::fgetc(sample.get())) != EOF;) both.push_back(static_cast<char>(c));
  w.dir.write("both.pgn", both);
  const Result r =
      buildFrom(w.dir.file("both.pgn"), BookBuildOptions{.threads = 4, .memoryBytes = 256 << 10});
  ASSERT_TRUE(r.built);
  EXPECT_TRUE(r.book == plain);
}

// A temporary file that is a directory, a link or a second name of another
// file is refused with the error line; nothing it points to changes and
// the book stays as it was.
TEST(BookBuilderTest, TemporaryFileThatIsNoPlainFileIsRefused) {
  struct Case {
    const char* what;
    void (*make)(BookWorkbench&);
  };
  const Case cases[] = {
      {"directory", [](BookWorkbench&) { ASSERT_EQ(mkdir(TEMPORARY_FILE_NAME, 0755), 0); }},
      {"symbolic link",
       [](BookWorkbench& w) {
         w.dir.write("target", "keep me");
         ASSERT_EQ(symlink("target", TEMPORARY_FILE_NAME), 0);
       }},
      {"second name",
       [](BookWorkbench& w) {
         w.dir.write("target", "keep me");
         ASSERT_EQ(link("target", TEMPORARY_FILE_NAME), 0);
       }},
      {"fifo", [](BookWorkbench&) { ASSERT_EQ(mkfifo(TEMPORARY_FILE_NAME, 0600), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BookWorkbench w;
    w.dir.write("book.bk", "old book");
    c.make(w);
    FileHandle pgn(std::fopen(fixturePath("filters.pgn").c_str(), "rb"));
    const kest::Result<> built = buildBook(w.context, *w.lock(), pgn.get(), "filters.pgn", 999, 3);
    EXPECT_FALSE(built);
    EXPECT_TRUE(w.takeOutput().ends_with("\nsorting tmp data ... done \nsaving tmp file ... "));
    EXPECT_EQ(built.message(), "Kest> error opening file: ~$kestx.tmp");
    EXPECT_EQ(w.dir.read("book.bk"), "old book");
    if (w.dir.exists("target")) {
      EXPECT_EQ(w.dir.read("target"), "keep me");
    }
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(w.dir.file(TEMPORARY_FILE_NAME))));
  }
}

}  // namespace
}  // namespace kest
