// Polyglot books written by "kestx makebook ... out=": how a position's
// moves are counted (hand-worked counts, halving and order), the same bytes
// as polyglot make-book wrote into the fixtures for the same games and
// options, whatever the threads and the memory, and books of this program
// converted.

#include "book/polyglot_book_builder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "book/book_builder.h"
#include "book/polyglot_key.h"
#include "book/temporary_file.h"
#include "core/file_handle.h"
#include "tests/book/book_workbench.h"
#include "tests/frontend/kestx_run.h"

namespace kest {
namespace {

using testing::BookWorkbench;
using testing::fixturePath;
using testing::ProgramDriver;
using testing::RunResult;

constexpr std::uint16_t A = 100, B = 200, C = 300, D = 400;  // four moves of one position

std::vector<PolyglotEntry> entriesOf(const PolyglotTally& t, const PolyglotBookRules& rules) {
  std::vector<PolyglotEntry> out;
  t.entries(7, rules, out);
  return out;
}

std::vector<PolyglotEntry> entries(std::initializer_list<std::pair<std::uint16_t, std::uint16_t>> moves) {
  std::vector<PolyglotEntry> v;
  for (const auto& [m, w] : moves) v.push_back({7, m, w, 0});
  return v;
}

// A: 3 games, gains 2 + 0 + 1; B: 2 games, 1 + 2; C: 1 game, 2; D: 2
// games lost. The heaviest come first, and of equal weights the move that
// came first.
TEST(PolyglotTallyTest, RulesKeepMovesAndWeighThem) {
  PolyglotTally t;
  for (const auto& [m, gain] : std::vector<std::pair<std::uint16_t, std::uint32_t>>{
           {A, 2}, {B, 1}, {D, 0}, {A, 0}, {C, 2}, {B, 2}, {A, 1}, {D, 0}})
    t.add(m, gain);
  struct Case {
    const char* what;
    PolyglotBookRules rules;
    std::vector<PolyglotEntry> expected;
  };
  const Case cases[] = {
      {"one game", {.minGame = 1}, entries({{A, 3}, {B, 3}, {C, 2}})},
      {"two games", {.minGame = 2}, entries({{A, 3}, {B, 3}})},
      {"three games (the default)", {}, entries({{A, 3}})},
      {"uniform", {.minGame = 1, .uniform = true}, entries({{A, 1}, {B, 1}, {C, 1}})},
      {"75 percent", {.minGame = 1, .minScore = 75}, entries({{B, 3}, {C, 2}})},  // A scored 50 %
      {"76 percent", {.minGame = 1, .minScore = 76}, entries({{C, 2}})},
      {"none", {.minGame = 4}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(entriesOf(t, c.rules), c.expected) << c.what;
}

// Once a move has been counted in 16384 games every count of its position
// is halved, rounding up: A's 16384 games and sum 32766 + 0 become 8192
// and 16383, B's 5 games and sum 5 become 3 and 3. Counting then goes on.
TEST(PolyglotTallyTest, CountsAreHalvedAtTheLimit) {
  PolyglotTally t;
  for (int i = 0; i < 5; ++i) t.add(B, 1);
  for (int i = 0; i < 16383; ++i) t.add(A, 2);
  EXPECT_EQ(entriesOf(t, {.minGame = 1}), entries({{A, 32766}, {B, 5}}));
  t.add(A, 0);
  EXPECT_EQ(entriesOf(t, {.minGame = 1}), entries({{A, 16383}, {B, 3}}));
  EXPECT_EQ(entriesOf(t, {.minGame = 4}), entries({{A, 16383}}));  // B is down to 3 games
  t.add(B, 2);
  EXPECT_EQ(entriesOf(t, {.minGame = 4}), entries({{A, 16383}, {B, 5}}));
}

std::string fileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The games make-books.sh writes for "halving": 40000 short games in which
// 1.e4 is played often enough for the counts to be halved.
std::string halvingGames() {
  const char* lines[] = {"1. e4 e5", "1. e4 c5", "1. d4", "1. e4 e5 2. Nf3"};
  const char* results[] = {"1-0", "0-1", "1/2-1/2"};
  std::string pgn;
  for (int i = 0; i < 40000; ++i) {
    const int k = i * 7919 % 13;
    const char* r = results[(k + i / 3) % 3];
    pgn += std::string("[Result \"") + r + "\"]\n\n" + lines[k % 4] + " " + r + "\n\n";
  }
  return pgn;
}

struct FixtureBook {
  std::string book, games;
  std::vector<std::string> options;  // of polyglot make-book: "-min-game", "1", ...
};

std::vector<FixtureBook> fixtureBooks() {
  std::ifstream list(fixturePath("polyglot/books.txt"));
  std::vector<FixtureBook> books;
  for (std::string line; std::getline(list, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    FixtureBook b;
    words >> b.book >> b.games;
    for (std::string w; words >> w;) b.options.push_back(w);
    books.push_back(b);
  }
  return books;
}

// make-book's options as makebook's words: "-min-game 1" is "min-game=1".
std::vector<std::string> makebookWords(const std::vector<std::string>& options) {
  std::vector<std::string> words;
  for (std::size_t i = 0; i < options.size(); ++i) {
    const std::string name = options[i].substr(1);
    if (name == "max-ply" || name == "min-game" || name == "min-score")
      words.push_back(name + "=" + options[++i]);
    else
      words.push_back(name);
  }
  return words;
}

// Every book of the fixtures, made again by the program from the same games
// with the same options, is the same byte for byte; the program leaves
// nothing else in the directory.
TEST(PolyglotBookBuilderTest, SameBytesAsPolyglotMakeBook) {
  const std::vector<FixtureBook> books = fixtureBooks();
  ASSERT_GE(books.size(), 10u);
  testing::TempDirectory dir;
  dir.write("halving.pgn", halvingGames());
  for (const FixtureBook& b : books) {
    SCOPED_TRACE(b.book);
    const std::string games = b.games == "halving" ? dir.file("halving.pgn") : fixturePath(b.games);
    std::vector<std::string> args = {"makebook", games, "out=made.bin"};
    for (const std::string& w : makebookWords(b.options)) args.push_back(w);
    const RunResult r = ProgramDriver::run(testing::KESTX, args, dir.path(), "");
    ASSERT_EQ(r.exitStatus, 0) << r.output;
    EXPECT_TRUE(fileBytes(dir.file("made.bin")) == fileBytes(fixturePath("polyglot/" + b.book)));
    EXPECT_FALSE(dir.exists("made.bin.new"));
    EXPECT_FALSE(dir.exists("~$kestx.tmp"));
  }
}

// One thread or several, every event in memory or sorted runs on the disk
// merged at once or in several passes: the same bytes. (Of the 40000
// games' 100000 events the smallest memory holds 4096 at a time.)
TEST(PolyglotBookBuilderTest, SameBytesWhateverTheThreadsAndTheMemory) {
  const std::string expected = fileBytes(fixturePath("polyglot/halving.bin"));
  const BookBuildOptions cases[] = {
      {.threads = 1},
      {.threads = 4},
      {.threads = 3, .memoryBytes = 512 << 10},                  // runs on the disk
      {.threads = 2, .memoryBytes = 64 << 10, .mergeWidth = 2},  // and merges of merges
  };
  for (const BookBuildOptions& o : cases) {
    SCOPED_TRACE(::testing::Message() << o.threads << " threads, " << o.memoryBytes << " bytes");
    BookWorkbench w;
    w.dir.write("halving.pgn", halvingGames());
    FileHandle pgn(std::fopen("halving.pgn", "rb"));
    const Result<PolyglotBookMade> made = buildPolyglotBook(w.context, *w.lock(), pgn.get(), "halving.pgn",
                                                            "made.bin", PolyglotBookRules{.minGame = 1}, o);
    ASSERT_TRUE(made) << made.message();
    EXPECT_EQ(made->games, 40000);
    EXPECT_EQ(made->entries, 5);
    EXPECT_TRUE(w.dir.read("made.bin") == expected);
    EXPECT_FALSE(w.dir.exists(TEMPORARY_FILE_NAME));
  }
}

// A book of this program becomes a polyglot book of the same positions and
// moves, its frequencies the weights: the 40 games of the sample open with
// 20 times 1.e4, 17 times 1.d4 and once each 1.Nf3, 1.c4 and 1.g3.
TEST(PolyglotBookBuilderTest, BookOfThisProgramIsConverted) {
  BookWorkbench w;
  FileHandle pgn(std::fopen(fixturePath("engine-games-sample.pgn").c_str(), "rb"));
  ASSERT_TRUE(buildBook(w.context, *w.lock(), pgn.get(), "sample", 999, 3));
  const Result<PolyglotBookMade> made = convertToPolyglot("book.bk", "made.bin", BookBuildOptions{}, w.out);
  ASSERT_TRUE(made) << made.message();
  const std::string bytes = w.dir.read("made.bin");
  ASSERT_EQ(bytes.size(), static_cast<std::size_t>(made->entries * 16));
  EXPECT_EQ(made->unreached, 0);
  w.book.bookFileName = "made.bin";
  ASSERT_TRUE(w.book.open(w.keys));
  ASSERT_TRUE(w.book.isPolyglot());
  const std::vector<PolyglotEntry> start = w.book.polyglotEntriesOf(0x463b96181691fc9cull);
  ASSERT_EQ(start.size(), 5u);
  EXPECT_EQ(start[0], (PolyglotEntry{0x463b96181691fc9cull, 28 | 12 << 6, 20, 0}));  // e2e4
  EXPECT_EQ(start[1], (PolyglotEntry{0x463b96181691fc9cull, 27 | 11 << 6, 17, 0}));  // d2d4
  std::set<std::uint16_t> once;
  for (std::size_t i = 2; i < 5; ++i) {
    EXPECT_EQ(start[i].weight, 1);
    once.insert(start[i].move);
  }
  EXPECT_EQ(once, (std::set<std::uint16_t>{21 | 6 << 6, 26 | 10 << 6, 22 | 14 << 6}));  // Nf3, c4, g3
  // Every book move of the sample is an entry: the book of all moves of
  // 40 games reaches each of its positions from the initial position.
  OpeningPositions kest;
  w.book.bookFileName = "book.bk";
  ASSERT_TRUE(w.book.loadBook(w.keys, kest));
  EXPECT_EQ(made->recorded, static_cast<std::int64_t>(kest.totalMoves()));
  EXPECT_LE(made->entries, made->recorded);
  EXPECT_GT(made->entries, made->recorded * 9 / 10);  // lines that transpose meet in one entry
}

// A frequency beyond 16 bits is halved, rounding up, with every other of
// its position until it fits: 200001 and 70001 become 100001 and 35001,
// then 50001 and 17501; a frequency of 0 (a damaged book) is no entry. A
// book that keeps the winner's moves only has no position between two of
// its own; any legal move leads across.
TEST(PolyglotBookBuilderTest, ConvertedWeightsFitAndOneSidedBooksAreWalked) {
  BookWorkbench w;
  Board b(w.keys);
  startFromInitialPosition(b);
  const Key start = b.signature();
  const Move e4 = testing::legalMoveOf(b, "e2e4"), d4 = testing::legalMoveOf(b, "d2d4"),
             a3 = testing::legalMoveOf(b, "a2a3");
  makeMove<Edition::Kestx>(b, e4);
  makeMove<Edition::Kestx>(b, testing::legalMoveOf(b, "c7c5"));
  const Key afterC5 = b.signature();
  const Move nf3 = testing::legalMoveOf(b, "g1f3");
  std::vector<testing::TestPosition> list = {
      {start, {{e4.uInt, 200001, 0}, {d4.uInt, 70001, 0}, {a3.uInt, 0, 0}}}, {afterC5, {{nf3.uInt, 3, 0}}}};
  if (afterC5 < start) std::swap(list[0], list[1]);
  ASSERT_TRUE(w.writeAndOpen(testing::positionsOf(list)));
  const Result<PolyglotBookMade> made = convertToPolyglot("book.bk", "made.bin", BookBuildOptions{}, w.out);
  ASSERT_TRUE(made) << made.message();
  EXPECT_EQ(made->positions, 2);
  EXPECT_EQ(made->unreached, 0);
  w.book.bookFileName = "made.bin";
  ASSERT_TRUE(w.book.open(w.keys));
  EXPECT_EQ(w.book.polyglotEntriesOf(0x463b96181691fc9cull),
            (std::vector<PolyglotEntry>{{0x463b96181691fc9cull, 28 | 12 << 6, 50001, 0},
                                        {0x463b96181691fc9cull, 27 | 11 << 6, 17501, 0}}));
  EXPECT_EQ(w.book.polyglotEntriesOf(polyglotKey(b)),
            (std::vector<PolyglotEntry>{{polyglotKey(b), 21 | 6 << 6, 3, 0}}));
}

}  // namespace
}  // namespace kest
