// Polyglot books as the engine reads them: which files are taken for one,
// the entries of a key found on the disk, and the probe that plays from
// one - exactly the book's legal moves, in proportion to their weights, or
// the heaviest; never a move of 0, an illegal move, a move of weight 0 or
// a piece of an entry at the end of the file.

#include "book/polyglot_book.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "book/book_lookup.h"
#include "book/opening_book.h"
#include "tests/book/book_workbench.h"

namespace kest {
namespace {

using testing::BookWorkbench;
using testing::fixturePath;
using testing::generatedKeys;

constexpr Key START = 0x463b96181691fc9cull;     // the initial position
constexpr Key AFTER_E4 = 0x823c9b50fd114196ull;  // after 1.e4
constexpr std::uint16_t E2E4 = 28 | 12 << 6, D2D4 = 27 | 11 << 6, G1F3 = 21 | 6 << 6;

std::string polyglotFixture(const std::string& name) { return fixturePath("polyglot/" + name); }

std::string bytesOf(const std::vector<PolyglotEntry>& entries) {
  std::string b;
  for (const PolyglotEntry& e : entries) {
    unsigned char bytes[POLYGLOT_ENTRY_SIZE];
    encodePolyglotEntry(e, bytes);
    b.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
  }
  return b;
}

// An open file of these bytes.
class BookFile {
 public:
  BookFile(const testing::TempDirectory& dir, const std::string& bytes) : path_(dir.file("book.bin")) {
    dir.write("book.bin", bytes);
    file_.reset(std::fopen(path_.c_str(), "rb"));
  }
  int fd() const { return fileno(file_.get()); }
  std::int64_t size() const {
    struct stat st {};
    fstat(fd(), &st);
    return st.st_size;
  }

 private:
  std::string path_;
  FileHandle file_;
};

TEST(PolyglotEntryTest, EntriesAreSixteenBytesHighestFirst) {
  const PolyglotEntry e{0x0102030405060708ull, 0x090A, 0x0B0C, 0x0D0E0F10};
  unsigned char b[POLYGLOT_ENTRY_SIZE];
  encodePolyglotEntry(e, b);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(b[i], i + 1) << i;
  EXPECT_EQ(decodePolyglotEntry(b), e);
}

// The entries of a key come in the order of the file, found by a binary
// search whether the key is the first of the file, the last, in between or
// runs over many blocks of reading; a key that is not there has none.
TEST(PolyglotFileTest, EntriesOfAKeyAreFoundOnTheDisk) {
  testing::TempDirectory dir;
  std::vector<PolyglotEntry> entries;
  for (Key k = 1; k <= 50; ++k) entries.push_back({k * 1000, static_cast<std::uint16_t>(k), 1, 0});
  for (int i = 0; i < 40; ++i)
    entries.push_back({60000, static_cast<std::uint16_t>(100 + i), static_cast<std::uint16_t>(i), 0});
  for (Key k = 61; k <= 90; ++k) entries.push_back({k * 1000, static_cast<std::uint16_t>(k), 1, 0});
  const BookFile f(dir, bytesOf(entries));
  const PolyglotFile book(f.fd(), f.size());
  ASSERT_EQ(book.entries(), 120);
  EXPECT_EQ(book.entriesOf(1000), (std::vector<PolyglotEntry>{{1000, 1, 1, 0}}));
  EXPECT_EQ(book.entriesOf(90000), (std::vector<PolyglotEntry>{{90000, 90, 1, 0}}));
  const std::vector<PolyglotEntry> many = book.entriesOf(60000);
  ASSERT_EQ(many.size(), 40u);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(many[static_cast<std::size_t>(i)].move, 100 + i);
  for (Key missing : {Key{0}, Key{999}, Key{1001}, Key{59999}, Key{60001}, Key{90001}, ~Key{0}})
    EXPECT_TRUE(book.entriesOf(missing).empty()) << missing;
}

// However many entries a damaged book gives one key, no more are read than
// a position can have moves.
TEST(PolyglotFileTest, EntriesOfOneKeyAreReadUpToABound) {
  testing::TempDirectory dir;
  std::vector<PolyglotEntry> entries(300, PolyglotEntry{77, E2E4, 1, 0});
  const BookFile f(dir, bytesOf(entries));
  EXPECT_EQ(PolyglotFile(f.fd(), f.size()).entriesOf(77).size(), MAX_POLYGLOT_ENTRIES_READ);
}

TEST(PolyglotFileTest, FilesAreTakenForBooksByTheirEntries) {
  testing::TempDirectory dir;
  std::vector<PolyglotEntry> good;
  for (Key k = 1; k <= 300; ++k) good.push_back({k * 0x0040000000000001ull, E2E4, 10, 0});
  struct Case {
    const char* what;
    std::string bytes;
    bool book;
  };
  std::vector<Case> cases = {
      {"a book", bytesOf(good), true},
      {"a book with a stray byte at its end", bytesOf(good) + "x", true},
      {"one entry", bytesOf({good[0]}), true},
      {"less than one entry", bytesOf({good[0]}).substr(0, 15), false},
      {"nothing", "", false},
      {"a PGN file", std::string(400, ' ') + "[Event \"x\"]\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 *\n", false},
  };
  auto spoiled = [&](std::size_t at, PolyglotEntry e) {
    std::vector<PolyglotEntry> b = good;
    b[at] = e;
    return bytesOf(b);
  };
  cases.push_back({"keys out of order at the start", spoiled(3, {1, E2E4, 1, 0}), false});
  cases.push_back({"keys out of order at the end", spoiled(297, {~Key{0}, E2E4, 1, 0}), false});
  cases.push_back({"bit 15 of a move", spoiled(0, {good[0].key, 0x8000 | E2E4, 1, 0}), false});
  cases.push_back({"promotion code 5", spoiled(299, {good[299].key, 60 | 52 << 6 | 5 << 12, 1, 0}), false});
  cases.push_back(
      {"promotion off the last row", spoiled(0, {good[0].key, 28 | 12 << 6 | 4 << 12, 1, 0}), false});
  cases.push_back({"a move onto its own square", spoiled(298, {good[298].key, 12 | 12 << 6, 1, 0}), false});
  cases.push_back({"the move 0 and weight 0", spoiled(1, {good[1].key, 0, 0, 0}), true});
  cases.push_back({"promotions of both sides",
                   spoiled(2, {good[2].key, 56 | 48 << 6 | 4 << 12, 1, 0}) +
                       bytesOf({{~Key{0}, 0 | 8 << 6 | 1 << 12, 1, 0}}),
                   true});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const BookFile f(dir, c.bytes);
    EXPECT_EQ(looksLikePolyglotBook(f.fd(), f.size()), c.book);
  }
}

// A polyglot book opens under any name, leaves the keys as they are and
// says what it is; the book menu's header stays closed.
TEST(PolyglotFileTest, OpeningBookTakesAPolyglotBookByItsContents) {
  BookWorkbench w;
  std::FILE* in = std::fopen(polyglotFixture("engine-all.bin").c_str(), "rb");
  ASSERT_NE(in, nullptr);
  std::string bytes;
  for (int c; (c = std::fgetc(in)) != EOF;) bytes.push_back(static_cast<char>(c));
  std::fclose(in);
  w.dir.write("book.bk", bytes);
  const HashKeys before = w.keys;
  const Result<std::string> opened = w.book.open(w.keys);
  ASSERT_TRUE(opened) << opened.message();
  EXPECT_EQ(*opened, "Opening book: book.bk\n(polyglot book, 2138 entries, 33 KB)");
  EXPECT_TRUE(w.book.isPolyglot());
  EXPECT_FALSE(w.book.isOpen());
  EXPECT_EQ(w.keys.KEY[12][WHITE_PAWN], before.KEY[12][WHITE_PAWN]);
  EXPECT_EQ(w.book.polyglotEntriesOf(START).size(), 3u);
  // Bytes that are neither kind of book: the warning of a foreign book.
  w.dir.write("book.bk", "This is not a book of any kind, but a text of some length.\n");
  const Result<std::string> text = w.book.open(w.keys);
  EXPECT_FALSE(text);
  EXPECT_FALSE(w.book.isPolyglot());
  EXPECT_EQ(text.message(),
            "Opening book: book.bk\n\nwarning: opening book (book.bk) is not created by Kest");
}

// Probing a polyglot book on the workbench's board.
class PolyglotProbeTest : public ::testing::Test {
 protected:
  void openBytes(const std::string& bytes) {
    w.dir.write("book.bin", bytes);
    w.book.bookFileName = "book.bin";
    const Result<std::string> opened = w.book.open(w.keys);
    ASSERT_TRUE(opened) << opened.message();
    ASSERT_TRUE(w.book.isPolyglot());
  }
  void openFixture(const std::string& name) {
    w.book.bookFileName = polyglotFixture(name);
    ASSERT_TRUE(w.book.open(w.keys));
  }
  Move probe(bool xboard = false) { return probeBook(w.book, w.board, false, xboard, w.random, w.out); }
  // How often each move was chosen in `draws` probes.
  std::map<std::string, int> countChoices(int draws) {
    std::map<std::string, int> counts;
    for (int i = 0; i < draws; ++i) ++counts[coordinateText(probe())];
    w.takeOutput();
    return counts;
  }
  void play(const std::string& move) {
    makeMove<Edition::Kestx>(w.board, testing::legalMoveOf(w.board, move));
  }

  BookWorkbench w;
};

// Over many draws (the random sequence is the same in every run) each of
// the book's moves is chosen in proportion to its weight, within five
// standard deviations, and no other move is.
TEST_F(PolyglotProbeTest, MovesAreChosenInProportionToTheirWeights) {
  openFixture("engine-all.bin");
  struct Case {
    std::vector<std::string> before;
    std::map<std::string, int> weights;  // as polyglot's own listing gives them
  };
  const Case cases[] = {
      {{}, {{"d2d4", 24}, {"e2e4", 16}, {"g1f3", 2}}},
      {{"e2e4"}, {{"e7e5", 10}, {"e7e6", 6}, {"c7c5", 4}, {"g8f6", 2}, {"c7c6", 2}}},
  };
  for (const Case& c : cases) {
    startFromInitialPosition(w.board);
    for (const std::string& m : c.before) play(m);
    int total = 0;
    for (const auto& [m, weight] : c.weights) total += weight;
    const int draws = 1000 * total;
    const std::map<std::string, int> counts = countChoices(draws);
    for (const auto& [m, n] : counts) EXPECT_TRUE(c.weights.contains(m)) << m << " was chosen";
    for (const auto& [m, weight] : c.weights) {
      const double p = static_cast<double>(weight) / total;
      const double expected = draws * p, sigma = std::sqrt(draws * p * (1 - p));
      const int n = counts.contains(m) ? counts.at(m) : 0;
      EXPECT_LT(std::abs(n - expected), 5 * sigma) << m << ": " << n << " of " << draws;
    }
  }
}

// With "always the highest weight" the heaviest move is played, and the
// line shows it as the book's own moves are shown: move, weight, total of
// the weights, time; under xboard as a thinking line.
TEST_F(PolyglotProbeTest, BestBookMoveIsTheHeaviestAndItsLineIsShown) {
  openFixture("engine-all.bin");
  w.book.bestBookMove = true;
  for (int i = 0; i < 20; ++i) EXPECT_EQ(coordinateText(probe()), "d2d4");
  EXPECT_TRUE(std::regex_match(w.takeOutput(), std::regex("(d4 \\(24/42:[0-9]+ms\\)\n){20}")));
  probe(true);
  EXPECT_TRUE(std::regex_match(w.takeOutput(), std::regex("0 0 0 0 d4 \\(24/42:[0-9]+ms\\)\n")));
  play("h2h3");
  EXPECT_TRUE(probe().isNull());  // not in the book: nothing is shown
  EXPECT_EQ(w.takeOutput(), "");
}

// Entries that must never be played: the move 0, a move that is not legal
// (a pawn's three steps, castling the position does not allow), a legal
// move of weight 0. Only the one playable move is played, and the total
// shown is that of the legal moves.
TEST_F(PolyglotProbeTest, EntriesThatCannotBePlayedAreNeverPlayed) {
  const std::vector<PolyglotEntry> entries = {
      {START, 0, 500, 0},             // the move 0
      {START, 36 | 12 << 6, 500, 0},  // e2e5
      {START, 7 | 4 << 6, 500, 0},    // e1h1: castling through the bishop and the knight
      {START, E2E4, 0, 0},            // weight 0
      {START, D2D4, 5, 0},
  };
  openBytes(bytesOf(entries));
  for (int i = 0; i < 50; ++i) EXPECT_EQ(coordinateText(probe()), "d2d4");
  EXPECT_TRUE(std::regex_search(w.takeOutput(), std::regex("^d4 \\(5/5:[0-9]+ms\\)\n")));
  w.book.bestBookMove = true;
  EXPECT_EQ(coordinateText(probe()), "d2d4");
}

// The last whole entry is found, and a piece of one after it is no entry:
// Debian's smallbook.bin ends with one stray byte; a book may as well end
// with fifteen bytes of an entry of the position.
TEST_F(PolyglotProbeTest, APieceOfAnEntryAtTheEndIsNoEntry) {
  for (int piece : {1, 8, 15}) {
    SCOPED_TRACE(piece);
    const std::string whole = bytesOf({{START, E2E4, 3, 0}});
    openBytes(whole + bytesOf({{START, D2D4, 60000, 0}}).substr(0, static_cast<std::size_t>(piece)));
    for (int i = 0; i < 20; ++i) EXPECT_EQ(coordinateText(probe()), "e2e4");
    w.takeOutput();
  }
}

// Of moves of equal weight the first of the file is the heaviest.
TEST_F(PolyglotProbeTest, OfEqualWeightsTheFirstIsTheBestBookMove) {
  w.book.bestBookMove = true;
  openBytes(bytesOf({{START, G1F3, 4, 0}, {START, E2E4, 9, 0}, {START, D2D4, 9, 0}}));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(coordinateText(probe()), "e2e4");
  openBytes(bytesOf({{START, D2D4, 9, 0}, {START, E2E4, 9, 0}}));
  EXPECT_EQ(coordinateText(probe()), "d2d4");
}

// Only illegal moves, or only weights of 0: no book move, and nothing shown.
TEST_F(PolyglotProbeTest, APositionWithNothingPlayableHasNoBookMove) {
  for (const std::vector<PolyglotEntry>& entries :
       {std::vector<PolyglotEntry>{{START, 36 | 12 << 6, 7, 0}, {START, 0, 3, 0}},
        std::vector<PolyglotEntry>{{START, E2E4, 0, 0}, {START, D2D4, 0, 0}}}) {
    openBytes(bytesOf(entries));
    for (bool best : {false, true}) {
      w.book.bestBookMove = best;
      EXPECT_TRUE(probe().isNull());
    }
    EXPECT_EQ(w.takeOutput(), "");
  }
}

}  // namespace
}  // namespace kest
