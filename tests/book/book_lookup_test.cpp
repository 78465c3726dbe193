// Looking positions up in the book file: the interpolation search over the
// stored signatures, and the probe that turns the stored moves of a
// position into a legal move to play, with the lines it prints.

#include "book/book_lookup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/book/book_workbench.h"

namespace kest {
namespace {

using testing::BookWorkbench;
using testing::legalMoveOf;
using testing::positionsOf;
using testing::TestPosition;

// Each test writes a small book to disk through a BookWorkbench, opens it, and asks the code under
// test about it. The search tests use made-up signatures and look only at the index found and the
// steps taken. The probe tests need real signatures and move words, so they play moves on the
// workbench board, and then compare the returned move and the printed text with the frequencies
// they stored.
constexpr Edition KX = Edition::Kestx;

// Draws from a seeded generator until n different keys exist; the set drops duplicates and returns
// the rest in ascending order, as the book stores them. Setting bit 0 keeps every key nonzero. The
// mask must leave at least n different odd values, or the loop would not end.
std::vector<Key> sortedKeys(std::size_t n, std::uint64_t seed, Key mask = ~Key{0}) {
  std::mt19937_64 gen(seed);
  std::set<Key> keys;
  while (keys.size() < n) keys.insert((gen() & mask) | 1);
  return {keys.begin(), keys.end()};
}

// Gives each signature the same single move, a filler word: the search compares signatures and the
// move is not looked at here.
OpeningPositions bookOf(const std::vector<Key>& signatures) {
  std::vector<TestPosition> list;
  for (Key k : signatures) list.push_back({k, {{0x12345, 1, 0}}});
  return positionsOf(list);
}

TEST(BookSearchTest, EveryStoredSignatureIsFoundAndNoOther) {
  for (std::size_t n : {1u, 2u, 3u, 4u, 100u, 5000u}) {
    SCOPED_TRACE(n);
    BookWorkbench w;
    // The size is also the seed, so each book differs from the others yet is the same on every
    // run.
    const std::vector<Key> keys = sortedKeys(n, n);
    ASSERT_TRUE(w.writeAndOpen(bookOf(keys)));
    for (std::size_t i = 0; i < n; ++i) {
      const BookSearch s = findBookPosition(w.book, keys[i]);
      ASSERT_TRUE(s.index.has_value()) << i;
      EXPECT_EQ(*s.index, static_cast<std::int64_t>(i));
    }
    // Another seed gives 200 strangers spread over the same range; one that happens to be stored
    // is skipped, since finding it would be right.
    for (Key other : sortedKeys(200, n + 1000))
      if (!std::binary_search(keys.begin(), keys.end(), other)) {
        EXPECT_FALSE(findBookPosition(w.book, other).index);
      }
  }
}

TEST(BookSearchTest, KeysOutsideTheRangeEndAfterOneStep) {
  BookWorkbench w;
  // The mask clears the top bit, so every stored key lies below 0x8000000000000000. With the
  // lowest key raised to at least 0x101, two of the probed keys lie below the range and two above
  // it.
  std::vector<Key> keys = sortedKeys(1000, 7, 0x7FFFFFFFFFFFFFFEull);
  keys.front() |= 0x100;  // above 1
  ASSERT_TRUE(w.writeAndOpen(bookOf(keys)));
  for (Key outside : {Key{0}, Key{1}, ~Key{0}, Key{0x8000000000000000ull}}) {
    const BookSearch s = findBookPosition(w.book, outside);
    EXPECT_FALSE(s.index);
    EXPECT_EQ(s.steps, 1) << outside;
  }
}

TEST(BookSearchTest, OnePositionIsFoundByTheFirstComparison) {
  BookWorkbench w;
  ASSERT_TRUE(w.writeAndOpen(bookOf({0xABCDEF0123456789ull})));
  // With a single record there is nothing to narrow, so the hit costs 0 steps. The miss below
  // differs only in the last bit.
  const BookSearch s = findBookPosition(w.book, 0xABCDEF0123456789ull);
  EXPECT_EQ(s.index, 0);
  EXPECT_EQ(s.steps, 0);
  EXPECT_FALSE(findBookPosition(w.book, 0xABCDEF0123456788ull).index);
}

// Signatures whose upper halves are all equal give the guess no slope: the
// search still narrows step by step and finds every one.
TEST(BookSearchTest, EqualUpperHalvesStillFindEveryPosition) {
  BookWorkbench w;
  std::vector<Key> keys;
  // The largest product is 300 * 977 = 293100, which fits the lower half, so the keys come out
  // ascending and the upper half stays 0x55555555.
  for (Key i = 1; i <= 300; ++i) keys.push_back(0x5555555500000000ull | (i * 977));
  ASSERT_TRUE(w.writeAndOpen(bookOf(keys)));
  for (std::size_t i = 0; i < keys.size(); ++i)
    EXPECT_EQ(findBookPosition(w.book, keys[i]).index, static_cast<std::int64_t>(i));
  // 978 lies between the first two stored values, 977 and 1954, so this miss falls inside the
  // range and has to be narrowed down.
  EXPECT_FALSE(findBookPosition(w.book, 0x5555555500000000ull | 978).index);
}

// A book for the initial position and the position after 1.e4.
class BookProbeTest : public ::testing::Test {
 protected:
  // Expects the board at the initial position and leaves it there: e4 is made only to read the
  // signature behind it, then taken back.
  void write(const std::vector<BookMove>& initialMoves) {
    Board& b = w.board;
    const Key start = b.signature();
    const Move e4 = legalMoveOf(b, "e2e4");
    makeMove<KX>(b, e4);
    const Key afterE4 = b.signature();
    unmakeMove<KX>(b, e4);
    std::vector<TestPosition> list = {{start, initialMoves},
                                      {afterE4, {{legalMoveOf(b, "e2e4").uInt, 1, 0}}}};
    // The book wants ascending signatures, and which of the two hashes is smaller can't be told
    // from the moves.
    std::sort(list.begin(), list.end(),
              [](const TestPosition& x, const TestPosition& y) { return x.signature < y.signature; });
    ASSERT_TRUE(w.writeAndOpen(positionsOf(list)));
  }
  std::uint32_t word(const std::string& text) { return legalMoveOf(w.board, text).uInt; }
  // Passes the workbench's own settings on each call, so a test can switch w.xboard between two
  // probes.
  Move probe(bool verbose) { return probeBook(w.book, w.board, verbose, w.xboard, w.random, w.out); }

  BookWorkbench w;
};

TEST_F(BookProbeTest, PlayLineNamesTheMoveItsFrequencyTheTotalAndTheTime) {
  write({{word("e2e4"), 3, 0}, {word("d2d4"), 1, 0}});
  const Move m = probe(false);
  const std::string line = w.takeOutput();
  ASSERT_TRUE(m == legalMoveOf(w.board, "e2e4") || m == legalMoveOf(w.board, "d2d4"));
  EXPECT_TRUE(std::regex_match(
      line,
      std::regex(m == legalMoveOf(w.board, "e2e4") ? "e4 \\(3/4:[0-9]+ms\\)\n" : "d4 \\(1/4:[0-9]+ms\\)\n")))
      << line;
  // The probe left the board alone, so the same position is asked again; only the prefix of four
  // zeros is new.
  w.xboard = true;
  probe(false);
  EXPECT_TRUE(std::regex_match(w.takeOutput(), std::regex("0 0 0 0 (e4 \\(3|d4 \\(1)/4:[0-9]+ms\\)\n")));
}

TEST_F(BookProbeTest, VerboseProbeListsTheMovesAndTheChoice) {
  write({{word("e2e4"), 3, 0}, {word("d2d4"), 1, 0}});
  probe(true);
  const std::string text = w.takeOutput();
  // The quote after the comma tells this line from the earlier one with the same total, so the
  // fixed text is compared exactly up to the random part. 5% of 4 is 0.2, printed as cutoff 0, and
  // both moves stay.
  EXPECT_EQ(text.substr(0, text.find("updated total frequency = 4, '")),
            "book move(s) found:\n"
            " 1: e4 (3x)\n"
            " 2: d4 (1x)\n"
            "total frequency = 4, book threshold = 5%, cutoff frequency = 0\n"
            "nrMovs left = 2, updated total frequency = 4, book selectivity = 50\n"
            "frequencies scaled: \n"
            " 1: e4 (3x)\n"
            " 2: d4 (1x)\n");
  EXPECT_TRUE(
      std::regex_search(text, std::regex("'randomized' selection = [0-4]\nselected move: (e4|d4)\n$")))
      << text;
  // Out of the book.
  makeMove<KX>(w.board, legalMoveOf(w.board, "g1f3"));
  // A miss gives the null move either way, but only the verbose probe says so.
  EXPECT_TRUE(probe(true).isNull());
  EXPECT_EQ(w.takeOutput(), "no book move found\n");
  EXPECT_TRUE(probe(false).isNull());
  EXPECT_EQ(w.takeOutput(), "");
}

// Stored words that are no legal move here are left out before the choice,
// and the totals are those of what is left.
TEST_F(BookProbeTest, OnlyLegalBookMovesArePlayedAndCounted) {
  Board& b = w.board;
  for (const char* t : {"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6"}) makeMove<KX>(b, legalMoveOf(b, t));
  const Key castlePosition = b.signature();
  const std::uint32_t castle = legalMoveOf(b, "e1g1").uInt;
  // Both legal words are taken from the position itself, after the six plies that clear f1 and g1
  // for castling.
  const std::uint32_t quiet = legalMoveOf(b, "d2d3").uInt;
  ASSERT_TRUE(
      w.writeAndOpen(positionsOf({{castlePosition,
                                   {{castle, 9, 0},
                                    {0xFFFFFF, 5, 0},                                     // no move at all
                                    {Move(E2, E4, WHITE_PAWN, EMPTY, EMPTY).uInt, 4, 0},  // no pawn on e2
                                    {quiet, 2, 0}}}})));
  // Here castling is legal and takes part.
  w.takeOutput();
  probe(true);
  // The dropped words carried 5 and 4, so the total is 9 + 2 = 11 and not 20, and the numbering
  // has no gap.
  EXPECT_NE(w.out.str().find(" 1: O-O (9x)\n 2: d3 (2x)\ntotal frequency = 11,"), std::string::npos)
      << w.out.str();
}

TEST_F(BookProbeTest, CastlingWithoutTheRightIsNeverPlayed) {
  Board& b = w.board;
  for (const char* t : {"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6"}) makeMove<KX>(b, legalMoveOf(b, t));
  const Key placement = b.signature();
  // Taken while castling is still legal; the king moves below lose the right for good.
  const std::uint32_t castle = legalMoveOf(b, "e1g1").uInt;
  ASSERT_TRUE(w.writeAndOpen(positionsOf({{placement, {{castle, 9, 0}}}})));
  // King and bishop step out and back, which restores the placement but not the right. The
  // signature is the same again, so it can't tell the two positions apart and the legality test
  // must reject the move.
  for (const char* t : {"e1f1", "f8c5", "f1e1", "c5f8"}) makeMove<KX>(b, legalMoveOf(b, t));
  ASSERT_EQ(b.signature(), placement);
  EXPECT_TRUE(probe(true).isNull());
  EXPECT_EQ(w.takeOutput(), "no book move found\n");
  // With a legal move beside it, the legal one is played and only it counts.
  ASSERT_TRUE(
      w.writeAndOpen(positionsOf({{placement, {{castle, 9, 0}, {legalMoveOf(b, "d2d3").uInt, 2, 0}}}})));
  // The total is 2, without the 9 of the castling move.
  EXPECT_EQ(probe(false), legalMoveOf(b, "d2d3"));
  EXPECT_TRUE(std::regex_match(w.takeOutput(), std::regex("d3 \\(2/2:[0-9]+ms\\)\n")));
}

TEST_F(BookProbeTest, GarbageMoveWordsAreDroppedAndTheBoardStaysWhole) {
  std::vector<BookMove> garbage;
  std::mt19937 gen(5);
  for (int i = 0; i < 40; ++i)
    garbage.push_back({static_cast<std::uint32_t>(gen()), static_cast<std::int32_t>(gen() % 9), 0});
  garbage.push_back({word("g1f3"), 1, 0});
  write(garbage);
  // Copied after the book is written, so any difference comes from the probe trying out the
  // garbage words.
  const Board before = w.board;
  EXPECT_EQ(probe(false), legalMoveOf(w.board, "g1f3"));
  EXPECT_EQ(w.board.signature(), before.signature());
  EXPECT_TRUE(std::equal(w.board.squares(), w.board.squares() + 64, before.squares()));
}

TEST_F(BookProbeTest, ClosedBookAnswersNothingAndPrintsNothing) {
  w.book.close();
  // Even a verbose probe is silent here, unlike a miss in an open book.
  EXPECT_TRUE(probe(true).isNull());
  EXPECT_EQ(w.takeOutput(), "");
}

}  // namespace
}  // namespace kest
