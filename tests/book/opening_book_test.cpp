// Opening a book file: which files are taken, and when the keys they carry
// replace the engine's own.

#include "book/opening_book.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <sstream>
#include <string>

#include "core/hash_keys.h"
#include "tests/book/book_workbench.h"
#include "tests/support/program_driver.h"

namespace kest {
namespace {

using testing::BookWorkbench;
using testing::generatedKeys;
using testing::positionsOf;
using testing::TestPosition;

void put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void put64(std::string& out, std::uint64_t v) {
  put32(out, static_cast<std::uint32_t>(v));
  put32(out, static_cast<std::uint32_t>(v >> 32));
}

// A book without positions: the header with the keys and the one address.
std::string emptyBook(const HashKeys& keys) {
  std::string b;
  put32(b, 10101);
  put32(b, 1);
  put32(b, 0);     // positions
  put32(b, 0);     // section 2 size
  put32(b, 4);     // section 3 size
  put32(b, 0);     // section 4 size
  put32(b, 8232);  // section 2 offset
  put32(b, 8232);  // section 3 offset
  for (const auto& square : keys.KEY)
    for (Key k : square) put64(b, k);
  put64(b, keys.KEY_BLACK_TO_MOVE);
  put32(b, 8236);
  return b;
}

// Keys that differ from the generated ones in every entry.
HashKeys otherKeys() {
  HashKeys keys = generatedKeys();
  for (auto& square : keys.KEY)
    for (Key& k : square) k = ~k;
  keys.KEY_BLACK_TO_MOVE = ~keys.KEY_BLACK_TO_MOVE;
  return keys;
}

class OpeningBookOpen : public ::testing::Test {
 protected:
  // Opens `contents` as the book; `keys` start as the generated ones.
  bool open(const std::string& contents) {
    dir.write("book.bk", contents);
    book.bookFileName = dir.file("book.bk");
    return showOpening(out, book.open(keys));
  }

  kest::testing::TempDirectory dir;
  OpeningBook book;
  HashKeys keys = generatedKeys();
  std::ostringstream out;
};

TEST_F(OpeningBookOpen, ValidBookHandsOverItsKeys) {
  const HashKeys stored = otherKeys();
  ASSERT_TRUE(open(emptyBook(stored)));
  EXPECT_TRUE(book.isOpen());
  EXPECT_EQ(keys.KEY[12][WHITE_PAWN], stored.KEY[12][WHITE_PAWN]);
  EXPECT_EQ(keys.KEY_BLACK_TO_MOVE, stored.KEY_BLACK_TO_MOVE);
  EXPECT_EQ(out.str(), "Opening book: " + dir.file("book.bk") + "\n(8 KB)\n");
  // The open alone prints nothing: the lines come with its result.
  const Result<std::string> again = book.open(keys);
  ASSERT_TRUE(again);
  EXPECT_EQ(*again + "\n", out.str());
  std::remove(dir.file("book.bk").c_str());
  const Result<std::string> missing = book.open(keys);
  EXPECT_FALSE(missing);
  EXPECT_FALSE(book.isOpen());
  EXPECT_EQ(missing.message(), "warning: opening book (" + dir.file("book.bk") + ") not found");
}

// Keys that cannot tell positions apart would make every signature equal:
// false repetitions, and table moves played in positions they do not fit.
TEST_F(OpeningBookOpen, DegenerateKeyTablesAreRefusedAndTheKeysStay) {
  struct Case {
    const char* what;
    void (*spoil)(HashKeys&);
  };
  const Case cases[] = {
      {"all zero", [](HashKeys& k) { k = HashKeys{}; }},
      {"zero side key", [](HashKeys& k) { k.KEY_BLACK_TO_MOVE = 0; }},
      {"one zero piece key", [](HashKeys& k) { k.KEY[40][BLACK_QUEEN] = 0; }},
      {"two equal piece keys", [](HashKeys& k) { k.KEY[3][WHITE_KNIGHT] = k.KEY[60][BLACK_ROOK]; }},
      {"side key equals a piece key", [](HashKeys& k) { k.KEY_BLACK_TO_MOVE = k.KEY[0][WHITE_ROOK]; }},
  };
  const HashKeys before = keys;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HashKeys stored = otherKeys();
    c.spoil(stored);
    out.str("");
    EXPECT_FALSE(open(emptyBook(stored)));
    EXPECT_FALSE(book.isOpen());
    EXPECT_NE(out.str().find(") is not created by Kest\n"), std::string::npos) << out.str();
    EXPECT_EQ(keys.KEY[40][BLACK_QUEEN], before.KEY[40][BLACK_QUEEN]);
    EXPECT_EQ(keys.KEY_BLACK_TO_MOVE, before.KEY_BLACK_TO_MOVE);
  }
}

// Keys of the codes that stand for no man are never used, so zeros or
// duplicates there do no harm.
TEST_F(OpeningBookOpen, KeysOfUnusedCodesMayBeAnything) {
  HashKeys stored = otherKeys();
  for (auto& square : stored.KEY) square[EMPTY] = square[4] = square[8] = square[12] = 0;
  EXPECT_TRUE(open(emptyBook(stored)));
}

void writeFile(const std::string& path, const std::string& contents) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  std::fwrite(contents.data(), 1, contents.size(), f);
  std::fclose(f);
}

std::uint32_t get32(const std::string& s, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 8) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 3])) << 24);
}

std::uint64_t get64(const std::string& s, std::size_t at) {
  return get32(s, at) | (static_cast<std::uint64_t>(get32(s, at + 4)) << 32);
}

void set32(std::string& s, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A book of n positions with signatures spread over the whole range and
// 1 to 3 moves each.
OpeningPositions spreadBook(int n) {
  std::vector<TestPosition> list;
  for (int i = 0; i < n; ++i) {
    const Key sig = 0x0123456789ABCDEFull + static_cast<Key>(i) * 0x2545F4914F6CDD1Dull / 7 * 3;
    TestPosition p{sig, {}};
    for (int j = 0; j <= i % 3; ++j)
      p.moves.push_back(
          {static_cast<std::uint32_t>(0x1000 + 17 * i + j), 10 - j, static_cast<std::uint8_t>(j)});
    list.push_back(p);
  }
  std::sort(list.begin(), list.end(),
            [](const TestPosition& a, const TestPosition& b) { return a.signature < b.signature; });
  return positionsOf(list);
}

TEST(BookFileTest, WrittenBookHasTheStatedLayoutAndReadsBack) {
  BookWorkbench w;
  const OpeningPositions written = spreadBook(50);
  ASSERT_TRUE(w.book.writeBook(w.out, written, w.keys)) << w.out.str();
  const std::string f = w.dir.read("book.bk");
  const std::size_t n = written.size(), m = written.totalMoves();
  ASSERT_EQ(f.size(), 8232 + 12 * n + 4 + 9 * m);
  EXPECT_EQ(w.out.str(),
            "Opening book: book.bk\nsection 1 (header) = 8232 bytes\nsection 2 (positions) = 400 bytes\n"
            "section 3 (addresses) = 204 bytes\nsection 4 (moves) = " +
                std::to_string(9 * m) + " bytes\ntotal book = " + std::to_string(f.size() / 1024) + " KB\n");
  const std::uint32_t header[8] = {10101,
                                   1,
                                   static_cast<std::uint32_t>(n),
                                   static_cast<std::uint32_t>(8 * n),
                                   static_cast<std::uint32_t>(4 * n + 4),
                                   static_cast<std::uint32_t>(9 * m),
                                   8232,
                                   static_cast<std::uint32_t>(8232 + 8 * n)};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(get32(f, 4 * i), header[i]) << "header field " << i;
  EXPECT_EQ(get64(f, 32 + 8 * (16 * 12 + WHITE_PAWN)), w.keys.KEY[12][WHITE_PAWN]);
  EXPECT_EQ(get64(f, 8224), w.keys.KEY_BLACK_TO_MOVE);
  for (std::size_t i = 0; i + 1 < n; ++i) EXPECT_LT(get64(f, 8232 + 8 * i), get64(f, 8232 + 8 * (i + 1)));
  const std::size_t addresses = 8232 + 8 * n;
  EXPECT_EQ(get32(f, addresses), 8232 + 12 * n + 4);
  EXPECT_EQ(get32(f, addresses + 4 * n), f.size());
  for (std::size_t i = 0; i < n; ++i)
    EXPECT_EQ(get32(f, addresses + 4 * (i + 1)) - get32(f, addresses + 4 * i), 9 * written.moves(i).size());

  OpeningPositions loaded;
  w.out.str("");
  ASSERT_TRUE(w.book.loadBook(w.keys, loaded));
  ASSERT_EQ(loaded.size(), n);
  for (std::size_t i = 0; i < n; ++i) {
    EXPECT_EQ(loaded.signature(i), written.signature(i));
    ASSERT_EQ(loaded.moves(i).size(), written.moves(i).size());
    for (std::size_t j = 0; j < loaded.moves(i).size(); ++j)
      EXPECT_EQ(loaded.moves(i)[j], written.moves(i)[j]);
  }
  EXPECT_EQ(w.book.totalBookMoves(), static_cast<std::int64_t>(m));
}

TEST(BookFileTest, BookWithoutPositionsIsHeaderAndOneAddress) {
  BookWorkbench w;
  ASSERT_TRUE(w.writeAndOpen(OpeningPositions{}));
  const std::string f = w.dir.read("book.bk");
  ASSERT_EQ(f.size(), 8236u);
  EXPECT_EQ(get32(f, 8232), 8236u);
  EXPECT_EQ(w.book.totalBookMoves(), 0);
}

TEST(BookFileTest, TotalBookSizeSwitchesUnitsAtTheStatedBounds) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {1023, "total book = 1023 bytes\n"},
      {1024, "total book = 1 KB\n"},
      {8236, "total book = 8 KB\n"},
      {1048577, "total book = 1024 KB\n"},
      {1073741824, "total book = 1048576 KB\n"},
      {1073741825, "total book = 1024 MB\n"},
  };
  for (const auto& [bytes, text] : cases) {
    std::ostringstream out;
    printBookTotal(out, bytes);
    EXPECT_EQ(out.str(), text);
  }
}

// A rewrite that fails must leave the book there was, byte for byte, and say
// so instead of "done".
class FailedBookWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(w.writeAndOpen(spreadBook(5)));
    before = w.dir.read("book.bk");
  }
  void expectOldBookKept(const Result<>& written) {
    EXPECT_EQ(w.dir.read("book.bk"), before);
    EXPECT_FALSE(w.dir.exists("book.bk.new"));
    EXPECT_FALSE(written);
    EXPECT_EQ(written.message(), "Kest> error writing book file: book.bk");
  }
  BookWorkbench w;
  std::string before;
};

TEST_F(FailedBookWrite, FileThatCannotBeWrittenLeavesTheOldBook) {
  // Writes beyond a file-size limit fail (the signal that would end the
  // program is ignored, as a shell's "trap '' XFSZ" would).
  void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit small = old;
  small.rlim_cur = 9000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const Result<> written = w.book.writeBook(w.out, spreadBook(400), w.keys);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);
  expectOldBookKept(written);
  EXPECT_TRUE(w.book.isOpen());  // the old book is still the open one
}

TEST_F(FailedBookWrite, NewFileThatCannotBeCreatedLeavesTheOldBook) {
  ASSERT_EQ(mkdir("book.bk.new", 0755), 0);
  ASSERT_EQ(mkdir("book.bk.new/x", 0755), 0);  // a directory that unlink cannot remove
  const Result<> written = w.book.writeBook(w.out, spreadBook(3), w.keys);
  EXPECT_EQ(w.dir.read("book.bk"), before);
  EXPECT_EQ(written.message(), "Kest> error opening file: book.bk.new");
  EXPECT_EQ(w.out.str(), "");  // no section sizes without the new file
}

TEST_F(FailedBookWrite, BookNameTakenByADirectoryIsNotReplaced) {
  w.book.bookFileName = "shelf";
  ASSERT_EQ(mkdir("shelf", 0755), 0);
  ASSERT_EQ(mkdir("shelf/inside", 0755), 0);
  const Result<> written = w.book.writeBook(w.out, spreadBook(3), w.keys);
  EXPECT_TRUE(w.dir.exists("shelf/inside"));
  EXPECT_FALSE(w.dir.exists("shelf.new"));
  EXPECT_EQ(written.message(), "Kest> error writing book file: shelf");
  EXPECT_TRUE(w.out.str().starts_with("Opening book: shelf\nsection 1 (header) = 8232 bytes\n"))
      << w.out.str();
}

// Damaged copies of a valid book: each is refused with the foreign-book
// warning, the keys stay the generated ones, and nothing is read outside
// the file.
TEST(BookFileTest, DamagedBooksAreRefusedAndTheKeysStay) {
  BookWorkbench w;
  const HashKeys bookKeys = otherKeys();
  std::ostringstream ignored;
  const OpeningPositions book = spreadBook(20);
  ASSERT_TRUE(w.book.writeBook(ignored, book, bookKeys));
  const std::string good = w.dir.read("book.bk");
  const std::size_t n = book.size();

  struct Case {
    const char* what;
    std::string bytes;
  };
  std::vector<Case> cases = {
      {"cut at 100 bytes", good.substr(0, 100)},
      {"cut at 8232 bytes", good.substr(0, 8232)},
      {"cut in the moves", good.substr(0, good.size() - 13)},
      {"one byte too many", good + "x"},
  };
  for (std::uint32_t badN : {0xFFFFFFFFu, 1000000000u, static_cast<std::uint32_t>(n + 1)}) {
    std::string b = good;
    set32(b, 8, badN);
    cases.push_back({"n patched", b});
  }
  {
    std::string b = good;
    set32(b, 8232 + 8 * n, 8232 + 12 * n + 4 + 9);  // first address past the first moves
    cases.push_back({"first address wrong", b});
  }
  {
    std::string b = good;
    set32(b, 8232 + 8 * n + 4 * n, static_cast<std::uint32_t>(good.size() - 9));
    cases.push_back({"last address short of the end", b});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile("book.bk", c.bytes);
    w.keys = generatedKeys();
    std::ostringstream out;
    EXPECT_FALSE(showOpening(out, w.book.open(w.keys)));
    EXPECT_FALSE(w.book.isOpen());
    EXPECT_EQ(out.str(), "Opening book: book.bk\n\nwarning: opening book (book.bk) is not created by Kest\n");
    EXPECT_EQ(w.keys.KEY[30][BLACK_KNIGHT], generatedKeys().KEY[30][BLACK_KNIGHT]);
  }
  // Another version: both lines, and the keys stay too.
  std::string v2 = good;
  set32(v2, 4, 2);
  writeFile("book.bk", v2);
  std::ostringstream out;
  EXPECT_FALSE(showOpening(out, w.book.open(w.keys)));
  EXPECT_EQ(out.str(),
            "Opening book: book.bk\nwarning: opening book (book.bk) version = 2\n"
            "expected version is 1, this book is not supported.\n");
  EXPECT_EQ(w.keys.KEY_BLACK_TO_MOVE, generatedKeys().KEY_BLACK_TO_MOVE);
}

// A damaged address inside section 3 or a frequency of 0 passes the open;
// the positions it spoils give no moves, and reading the whole book refuses.
TEST(BookFileTest, DamageInsideTheSectionsIsNeverReadAsData) {
  BookWorkbench w;
  const OpeningPositions book = spreadBook(20);
  ASSERT_TRUE(w.writeAndOpen(book));
  std::string bytes = w.dir.read("book.bk");
  const std::size_t n = book.size();
  set32(bytes, 8232 + 8 * n + 4 * 5, get32(bytes, 8232 + 8 * n + 4 * 5) + 5000);  // address 5 decreases after
  writeFile("book.bk", bytes);
  ASSERT_TRUE(showOpening(w.out, w.book.open(w.keys)));
  BookAddress where;
  EXPECT_FALSE(w.book.readBookAddress(5, where));  // past the next address
  EXPECT_FALSE(w.book.readBookAddress(4, where) && where.count > 3);
  EXPECT_TRUE(w.book.readBookAddress(10, where));
  EXPECT_FALSE(w.book.readBookAddress(-1, where));
  EXPECT_FALSE(w.book.readBookAddress(static_cast<std::int64_t>(n), where));
  Key sig;
  EXPECT_FALSE(w.book.readBookSignature(static_cast<std::int64_t>(n), sig));
  OpeningPositions loaded;
  EXPECT_FALSE(w.book.loadBook(w.keys, loaded));
  EXPECT_TRUE(loaded.empty());
}

// Only a regular file is a book: a directory or a FIFO of that name counts
// as missing, and start-up does not wait on the FIFO.
TEST(BookFileTest, NamesThatAreNoRegularFileAreNoBook) {
  BookWorkbench w;
  ASSERT_EQ(mkdir("book.bk", 0755), 0);
  std::ostringstream out;
  EXPECT_FALSE(showOpening(out, w.book.open(w.keys)));
  EXPECT_EQ(out.str(), "warning: opening book (book.bk) not found\n");
  w.book.bookFileName = "pipe.bk";
  ASSERT_EQ(mkfifo("pipe.bk", 0644), 0);
  out.str("");
  EXPECT_FALSE(showOpening(out, w.book.open(w.keys)));
  EXPECT_EQ(out.str(), "warning: opening book (pipe.bk) not found\n");
}

}  // namespace
}  // namespace kest
