// Opening a book file: which files are taken, and when the keys they carry
// replace the engine's own.

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "book/opening_book.h"
#include "core/hash_keys.h"
#include "core/libc_random.h"
#include "tests/support/program_driver.h"

namespace kest {
namespace {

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

HashKeys generatedKeys() {
  HashKeys keys;
  LibcRandom random;
  generateKeys(keys, random);
  return keys;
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
    const std::string path = dir.path() + "/book.bk";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(contents.data(), 1, contents.size(), f);
    std::fclose(f);
    book.bookFileName = path;
    return book.openForReading(out, keys);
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

}  // namespace
}  // namespace kest
