// Reading PGN games: which characters make moves, numbers, comments and
// results, what the depth and the move type record, check mode, and input
// that is damaged or hostile.

#include "book/pgn_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "book/temporary_file.h"
#include "core/display.h"
#include "core/file_handle.h"
#include "tests/book/book_workbench.h"

namespace kest {
namespace {

using testing::BookWorkbench;
using testing::fixturePath;
using testing::legalMoveOf;

constexpr Edition KX = Edition::Kestx;

using Record = std::pair<Key, std::uint32_t>;

// The records of one game line: the plies from `first` up to `last`
// (exclusive) for the side `only` (-1: both sides).
std::vector<Record> recordsOf(const std::vector<std::string>& line, std::size_t first = 0,
                              std::size_t last = 9999, int only = -1) {
  HashKeys keys = testing::generatedKeys();
  Board b(keys);
  startFromInitialPosition(b);
  std::vector<Record> r;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const Move m = legalMoveOf(b, line[i]);
    if (i >= first && i < last && (only < 0 || only == b.sideToMove())) r.emplace_back(b.signature(), m.uInt);
    makeMove<KX>(b, m);
  }
  return r;
}

std::vector<Record> sorted(std::vector<Record> r) {
  std::sort(r.begin(), r.end());
  return r;
}

std::vector<Record> join(std::vector<std::vector<Record>> parts) {
  std::vector<Record> all;
  for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return sorted(all);
}

// Collects the records and writes a point for every game into the output,
// where the reports go too.
class Collector : public PgnRecorder {
 public:
  explicit Collector(std::ostream& out) : out_(out) {}
  void gameBegins(std::int64_t) override { out_ << '.'; }
  void record(Key signature, std::uint32_t move) override { records.emplace_back(signature, move); }
  std::ostream& report() override { return out_; }
  bool stopped() const override { return false; }

  std::vector<Record> records;

 private:
  std::ostream& out_;
};

class PgnReaderTest : public ::testing::Test {
 protected:
  // Reads a PGN file; returns the records sorted and keeps the output.
  std::vector<Record> read(const std::string& path, PgnReading how = {}) {
    FileHandle f(std::fopen(path.c_str(), "rb"));
    EXPECT_TRUE(f) << path;
    if (!f) return {};
    Collector records(w.out);
    result = readPgnGames(w.context, f.get(), how, &records);
    output = w.takeOutput();
    return sorted(records.records);
  }
  std::vector<Record> readText(const std::string& text, PgnReading how = {}) {
    w.dir.write("games.pgn", text);
    return read(w.dir.file("games.pgn"), how);
  }
  std::vector<Record> readFixture(const std::string& name, PgnReading how = {}) {
    return read(fixturePath(name), how);
  }

  BookWorkbench w;
  PgnReadResult result = PgnReadResult::Failed;
  std::string output;
};

TEST_F(PgnReaderTest, MoveNumbersAreSkippedInEveryForm) {
  EXPECT_EQ(
      readFixture("move_numbers.pgn"),
      sorted(recordsOf({"e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6", "b5a4", "g8f6", "e1g1", "f8e7"})));
  EXPECT_EQ(result, PgnReadResult::Finished);
  EXPECT_EQ(output.find("No matching"), std::string::npos) << output;
}

TEST_F(PgnReaderTest, ResultsAsteriskAndAnnotationGlyphEndTheGame) {
  EXPECT_EQ(readFixture("results.pgn"), join({recordsOf({"d2d4", "d7d5"}), recordsOf({"c2c4"}),
                                              recordsOf({"g1f3"}), recordsOf({"e2e4"})}));
  EXPECT_EQ(output.substr(0, 4), "....");
}

TEST_F(PgnReaderTest, CommentsAndVariationsAreSkipped) {
  EXPECT_EQ(readFixture("comments.pgn"), sorted(recordsOf({"e2e4", "e7e5", "g1f3", "b8c6", "f1b5"})));
}

TEST_F(PgnReaderTest, CheckAndMateMarksMayBeLeftOutOrChanged) {
  EXPECT_EQ(readFixture("variants.pgn"),
            join({recordsOf({"e2e4", "e7e5", "d1h5", "b8c6", "f1c4", "g8f6", "h5f7"}),
                  recordsOf({"e2e4", "e7e5", "d1h5", "b8c6", "f1c4", "g8f6", "h5f7"}),
                  recordsOf({"e2e4", "f7f5", "d1h5", "g7g6", "g1f3"})}));
  EXPECT_EQ(output.find("No matching"), std::string::npos) << output;
}

// "e4!" and a token ending in a carriage return match no move: the block
// that shows the position is printed, the moves of the game read so far
// stay recorded, and the next game is read.
TEST_F(PgnReaderTest, UnmatchedTokenPrintsTheBoardAndEndsTheGame) {
  EXPECT_EQ(readFixture("annotated.pgn"), join({recordsOf({"d2d4", "g8f6"}), recordsOf({"f2f4", "e7e5"})}));
  Board b(w.keys);
  startFromInitialPosition(b);
  makeMove<KX>(b, legalMoveOf(b, "d2d4"));
  makeMove<KX>(b, legalMoveOf(b, "g8f6"));
  std::ostringstream board;
  displayBoard(board, b, BoardOrientation{});
  const std::string block = "No matching move found: c4!\n" + board.str();
  ASSERT_NE(output.find(block), std::string::npos) << output;
  const std::string after = output.substr(output.find(block) + block.size());
  EXPECT_EQ(after.substr(0, after.find('\n')).find("Nc3 "), after.find("Nc3 "));  // the moves on one line
  EXPECT_NE(after.find("\n  kest's move = a3\n"), std::string::npos);
  EXPECT_NE(after.find("  kest's move = Kd2\n"), std::string::npos);
  EXPECT_NE(after.find("\n\n\n."), std::string::npos);  // two line ends, then the next game's point

  // The carriage return is shown as what it is.
  EXPECT_EQ(readFixture("crlf.pgn"), sorted(recordsOf({"e2e4"})));
  EXPECT_NE(output.find("No matching move found: e5\\x0d\n"), std::string::npos);
}

// A file cannot send control sequences to the terminal: an unmatched token
// and, in check mode, the tags are shown with their control characters
// written as \xHH; other characters, those of UTF-8 names included, are
// shown as they are.
TEST_F(PgnReaderTest, ControlCharactersOfTheFileAreShownEscaped) {
  const std::string text =
      "[Event \"\x1b[31mred\x07\"]\n[White \"Caf\xc3\xa9\"]\n[Result \"1-0\"]\n\n1. e4 e\x1b[2J5\x7f 1-0\n";
  readText(text);
  EXPECT_NE(output.find("No matching move found: e\\x1b[2J5\\x7f\n"), std::string::npos) << output;
  w.input = StringInput("n\n");
  readText(text, PgnReading{.check = true});
  EXPECT_NE(output.find("Event \"\\x1b[31mred\\x07\"\nWhite \"Caf\xc3\xa9\"\n"), std::string::npos) << output;
  EXPECT_EQ(output.find('\x1b'), std::string::npos);
  EXPECT_EQ(output.find('\x07'), std::string::npos);
  EXPECT_EQ(visibleText(std::string("a\tb\0c", 5)), "a\\x09b\\x00c");
}

// For a polyglot book each move is recorded with its polyglot key and move
// and what the game gave its side, by the Result tag as polyglot reads it:
// 2 to the winner of "1-0" or "0-1", 0 to the loser, 1 to both sides for
// any other value - a draw, "*", a value with more in it, no tag at all; a
// tag of a longer name is no Result tag. Of the side asked for only.
TEST_F(PgnReaderTest, PolyglotRecordsCarryWhatTheGameGaveTheMover) {
  struct Case {
    const char* tags;
    std::uint32_t white, black;  // the gains of 1.e4 and 1...e5
  };
  const Case cases[] = {
      {"[Result \"1-0\"]", 2, 0},
      {"[Result \"0-1\"]", 0, 2},
      {"[Result \"1/2-1/2\"]", 1, 1},
      {"[Result \"*\"]", 1, 1},
      {"[Result \"1-0 \"]", 1, 1},
      {"[Event \"no result\"]", 1, 1},
      {"[Result \"0-1\"]\n[ResultX \"1-0\"]", 0, 2},
  };
  constexpr std::uint16_t E2E4 = 28 | 12 << 6, E7E5 = 36 | 52 << 6;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tags);
    const std::vector<Record> r =
        readText(std::string(c.tags) + "\n\n1. e4 e5 *\n", PgnReading{.polyglot = true});
    EXPECT_EQ(r, sorted({{0x463b96181691fc9cull, polyglotRecord(E2E4, c.white)},
                         {0x823c9b50fd114196ull, polyglotRecord(E7E5, c.black)}}));
  }
  const std::vector<Record> black =
      readText("[Result \"0-1\"]\n\n1. e4 e5 0-1\n", PgnReading{.polyglot = true, .side = BLACK_SIDE});
  EXPECT_EQ(black, (std::vector<Record>{{0x823c9b50fd114196ull, polyglotRecord(E7E5, 2)}}));
}

TEST_F(PgnReaderTest, DepthAndMoveTypeChooseTheRecordedMoves) {
  const std::vector<std::string> whiteWins = {"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6",
                                              "f3g5", "d7d5", "e4d5", "f6d5", "g5f7", "e8f7"};
  const std::vector<std::string> draw = {"d2d4", "d7d5", "c2c4", "e7e6"};
  const std::vector<std::string> blackWins = {"f2f3", "e7e5", "g2g4", "d8h4"};
  const std::vector<std::string> unfinished = {"c2c4", "c7c5"};
  const std::vector<std::string> noResult = {"b2b3", "b7b6", "c1b2", "c8b7"};
  struct Case {
    int depth, type;
    std::vector<Record> expected;
  };
  const Case cases[] = {
      {999, 3,
       join({recordsOf(whiteWins), recordsOf(draw), recordsOf(blackWins), recordsOf(unfinished),
             recordsOf(noResult)})},
      {3, 3,
       join({recordsOf(whiteWins, 0, 3), recordsOf(draw, 0, 3), recordsOf(blackWins, 0, 3),
             recordsOf(unfinished), recordsOf(noResult, 0, 3)})},
      {999, 1, join({recordsOf(whiteWins, 0, 99, WHITE_SIDE), recordsOf(blackWins, 0, 99, BLACK_SIDE)})},
      {999, 2,
       join({recordsOf(whiteWins, 0, 99, WHITE_SIDE), recordsOf(draw),
             recordsOf(blackWins, 0, 99, BLACK_SIDE)})},
      {2, 2,
       join({recordsOf(whiteWins, 0, 2, WHITE_SIDE), recordsOf(draw, 0, 2),
             recordsOf(blackWins, 0, 2, BLACK_SIDE)})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "depth " << c.depth << " type " << c.type);
    EXPECT_EQ(readFixture("filters.pgn", PgnReading{false, c.depth, c.type}), c.expected);
  }
  // Ten plies of every game of a real collection, all moves.
  const std::vector<Record> ten = readFixture("engine-games-sample.pgn", PgnReading{false, 10, 3});
  EXPECT_EQ(ten.size(), 400u);
  EXPECT_EQ(output.find("No matching"), std::string::npos);
}

TEST_F(PgnReaderTest, CheckModeListsGamesTagsResultsAndUnmatchedMoves) {
  w.input = StringInput("n\n");
  EXPECT_TRUE(readFixture("annotated.pgn", PgnReading{true, 999, 3}).empty());
  EXPECT_EQ(result, PgnReadResult::Finished);
  EXPECT_EQ(output.substr(0, output.find("No matching")),
            "Game #1\n"
            "Event \"An annotated move is no move\"\n"
            "Result \"1-0\"\n"
            "white wins\n"
            "\n");
  EXPECT_NE(output.find("  kest's move = Kd2\nenter n to continue...\n\nGame #2\n"
                        "Event \"The next game is read again\"\nResult \"0-1\"\nblack wins\n\n"),
            std::string::npos)
      << output;
  EXPECT_FALSE(w.dir.exists(TEMPORARY_FILE_NAME));  // check mode writes nothing
  // The result line of every kind of tag.
  readFixture("filters.pgn", PgnReading{true, 999, 3});
  for (const char* line :
       {"white wins\n", "draw\n", "black wins\n", "unfinished game\n", "no result found\n"})
    EXPECT_NE(output.find(line), std::string::npos) << line;
}

// Waiting for a key in check mode ends when the input does.
TEST_F(PgnReaderTest, CheckModeEndsAtTheEndOfInput) {
  w.input = StringInput("  \n");
  readFixture("annotated.pgn", PgnReading{true, 999, 3});
  EXPECT_EQ(result, PgnReadResult::InputEnded);
  EXPECT_EQ(output.find("Game #2"), std::string::npos);
  EXPECT_EQ(w.board.plyCount(), 0);
}

// Long tags and tokens are cut at 254 characters, and the rest of them is
// read past as one.
TEST_F(PgnReaderTest, LongTagsAndTokensAreCut) {
  const std::string longTag(1000, 'T');
  const std::string longToken = "N" + std::string(300000, 'x');
  w.input = StringInput("n\n");
  readText("[Event \"" + longTag + "\"]\n[Result \"1-0\"]\n\n1. e4 " + longToken +
               " e5 1-0\n[Result \"0-1\"]\n1. d4 0-1\n",
           PgnReading{true, 999, 3});
  EXPECT_NE(output.find("\nEvent \"" + std::string(247, 'T') + "\n"), std::string::npos);
  EXPECT_NE(output.find("No matching move found: N" + std::string(253, 'x') + "\n"), std::string::npos);
  EXPECT_NE(output.find("Game #2\n"), std::string::npos);
  EXPECT_EQ(output.find("Game #3"), std::string::npos);
}

TEST_F(PgnReaderTest, HostileFilesEndCleanly) {
  std::mt19937 gen(11);
  std::string binary;
  for (int i = 0; i < 200000; ++i) binary.push_back(static_cast<char>(gen()));
  std::string longGame = "[Result \"1/2-1/2\"]\n";
  for (int i = 0; i < 2500; ++i) longGame += "Nf3 Nf6 Ng1 Ng8 ";
  const std::pair<const char*, std::string> files[] = {
      {"empty", ""},
      {"blanks only", "  \n\n "},
      {"binary", binary},
      {"unbalanced braces",
       "[Result \"1-0\"]\n1. e4 {{{ e5 2. Nf3\n[Result \"1-0\"]\n1. d4 }}}} d5 )) 1-0\n"},
      {"unbalanced brackets", "[Result \"1-0\"]\n1. e4 { ] } e5 { [ } 2. Nf3 [Event\n"},
      {"a tag without its end", "[Event \"never closed"},
      {"10000 plies", longGame},
      {"numbers only", "12345678901234567890"},
  };
  for (const auto& [what, text] : files) {
    SCOPED_TRACE(what);
    readText(text);
    EXPECT_EQ(result, PgnReadResult::Finished);
    EXPECT_EQ(w.board.plyCount(), 0);  // left in the initial position
  }
  EXPECT_EQ(readText(longGame).size(), 999u);
  EXPECT_EQ(readText(longGame, PgnReading{false, 20000, 3}).size(), 10000u);
  EXPECT_EQ(readText("").size(), 0u);
  EXPECT_EQ(output, "");  // no game at all
  readText("  \n\n ");
  EXPECT_EQ(output, ".");  // one game of blanks
}

}  // namespace
}  // namespace kest
