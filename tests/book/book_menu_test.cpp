// The book menu driven through scripted input: its prompts and their
// loops, each option, pruning, and the timing of book lines.

#include "book/book_menu.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "book/book_pruning.h"
#include "tests/book/book_workbench.h"

namespace kest {
namespace {

using testing::BookWorkbench;
using testing::fixturePath;
using testing::legalMoveOf;
using testing::positionsOf;
using testing::TestPosition;

// The tests compare this text literally and count its copies to learn how often the menu was
// shown, so it must match what bookMenu prints character for character.
constexpr const char* MENU =
    "\nOpening book:\n=============\n"
    "1 = lookup current position in book\n"
    "2 = create a new opening book from a pgn file\n"
    "3 = statistics of book\n"
    "4 = prune the book\n"
    "5 = check pgn file\n"
    "6 = time random book access speed\n"
    "enter option (1-6): ";

// The search goes on one character after the start of each hit, so overlapping hits count too:
// "aa" is found twice in "aaa".
int occurrences(const std::string& hay, const std::string& needle) {
  int n = 0;
  for (std::size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
  return n;
}

// Each test scripts a whole dialogue: run() feeds the answers to the menu and keeps what was
// printed in `output`, and the tests then compare that text, the book file and the state of the
// workbench. Relative file names in the answers are looked up in the workbench's directory.
class BookMenuTest : public ::testing::Test {
 protected:
  // A book of two positions with three and two moves.
  void writeSmallBook() {
    // Signatures ascend and the moves of a position go from frequent to rare, the order in which
    // built books are stored too.
    ASSERT_TRUE(w.writeAndOpen(
        positionsOf({{100, {{1, 5, 0}, {2, 3, 0}, {3, 1, 0}}}, {200, {{4, 2, 0}, {5, 1, 0}}}})));
  }
  // A book built from a PGN file of the fixtures.
  void writeBookFrom(const std::string& fixture) {
    writeSmallBook();
    // The answers in turn: create a book, the file, 999 for complete games, 3 for all moves. The
    // build replaces the small book written just before.
    run("2\n" + fixturePath(fixture) + "\n999\n3\n");
    ASSERT_TRUE(w.book.isOpen()) << output;
  }
  // Input and output start afresh on each call: answers left over from an earlier run are dropped,
  // and `output` holds the text of this run alone, so tests may compare it as a whole.
  void run(const std::string& input) {
    w.input = StringInput(input);
    bookMenu(w.context);
    output = w.takeOutput();
  }
  // Reads the file on the disk, not what w.book holds in memory, so that comparisons are byte for
  // byte.
  std::string bookBytes() { return w.dir.read("book.bk"); }

  BookWorkbench w;
  std::string output;
};

TEST_F(BookMenuTest, OptionOutOfRangeOrNoNumberShowsTheMenuAgain) {
  writeSmallBook();
  // 0, 7 and abc are each turned down and 3 is taken, so the menu appears 1 + 3 = 4 times.
  run("0\n7\nabc\n3\n");
  EXPECT_EQ(occurrences(output, MENU), 4);
  // Cutting off four menu lengths works because the menus follow each other with nothing between
  // them. The size is 8232 + 12 * 2 + 4 + 9 * 5 = 8305 bytes, shown as 8 KB.
  EXPECT_EQ(output.substr(4 * std::string(MENU).size()),
            "\nOpening book statistics:\n========================\n\n"
            "file     : book.bk\n"
            "version  : 1\n"
            "moves    :          5\n"
            "positions:          2\n"
            "file size:          8 KB\n\n");
}

TEST_F(BookMenuTest, EveryPromptEndsAtTheEndOfInput) {
  writeSmallBook();
  const std::string before = bookBytes();
  // Each input runs dry at a different place: at the menu, at the menu after a wrong option, at
  // the depth, at the type of moves, at either pruning threshold, and at the file name of options
  // 2 and 5.
  for (const std::string& input :
       {std::string(""), std::string("9\n"), "2\n" + fixturePath("filters.pgn") + "\n",
        "2\n" + fixturePath("filters.pgn") + "\n0\nx\n5\n", std::string("4\n-3\n"), std::string("4\n2\n"),
        std::string("2\n"), std::string("5\n")}) {
    SCOPED_TRACE(input);
    run(input);
    EXPECT_EQ(bookBytes(), before);
    // The answers given were all read, so the dialogue stopped for lack of input and not before.
    EXPECT_TRUE(w.input.ended());
  }
  run("2\n" + fixturePath("filters.pgn") + "\n0\nx\n5\n");
  // 0 and x are turned down and 5 is taken, which makes three depth prompts. The type is asked for
  // just once: the end of input does not count as a wrong answer to be asked again.
  EXPECT_EQ(occurrences(output, "enter depth (999 = use complete game): "), 3);
  EXPECT_EQ(occurrences(output, "enter number (1-3): "), 1);
}

TEST_F(BookMenuTest, LookupExplainsTheChoiceAndTimesIt) {
  writeBookFrom("filters.pgn");
  run("1\n");
  // Each first move occurs once, so the pattern accepts whichever of them is listed first. [^]*
  // also matches line ends, which a dot would not, and the final $ rules out text after the time.
  EXPECT_TRUE(
      std::regex_search(output, std::regex("enter option \\(1-6\\): book move\\(s\\) found:\n"
                                           " 1: (e4|d4|f3|c4|b3) \\(1x\\)\n[^]*selected move: [a-h][1-8]\n"
                                           "time required to lookup position: [0-9]+ ms\n$")))
      << output;
}

TEST_F(BookMenuTest, CreateAsksDepthAndTypeAgainUntilTheyAreValid) {
  writeSmallBook();
  // The build deletes the hash tables to free their memory and restores them afterwards; the sizes
  // noted here are compared at the end.
  const std::int64_t entries = w.table.hashEntries();
  const std::size_t pawnEntries = w.pawnTable.pawnHashEntries();
  // Depth: 0 and -5 are refused, 10 is taken, three prompts. Type: none, 0 and 4 are refused, 1 is
  // taken, four prompts.
  run("2\n" + fixturePath("filters.pgn") + "\n0\n-5\n10\nnone\n0\n4\n1\n");
  const std::string depthPrompt =
      "\nDepth (plies) to use from pgn file:\n===================================\n"
      "enter depth (999 = use complete game): ";
  const std::string typePrompt =
      "\nType of moves to use from pgn file:\n===================================\n"
      "1 = wins only\n2 = wins & draws only\n3 = all moves\nenter number (1-3): ";
  EXPECT_EQ(occurrences(output, depthPrompt), 3);
  EXPECT_EQ(occurrences(output, typePrompt), 4);
  // The five points stand for the five games of the file. The pattern also fixes the order of the
  // steps: the tables come back before the new book is opened and its size shown. It expects a
  // time of 0 s, so the fixture has to stay small.
  EXPECT_TRUE(std::regex_search(
      output,
      std::regex(
          "enter number \\(1-3\\): temporary deleting hash tables \\.\\.\\. done\n"
          "\\.\\.\\.\\.\\.\nsorting tmp data \\.\\.\\. done \n"
          "saving tmp file \\.\\.\\. done\n"
          "reading tmp file \\.\\.\\. done\n"
          "emptying tmp file \\.\\.\\. done\n"
          "sorting moves \\.\\.\\. done\n"
          "writing new book file \\.\\.\\. Opening book: book.bk\nsection 1 \\(header\\) = 8232 bytes\n"
          "[^]*total book = 8 KB\ndone\n"
          "restoring hash tables \\.\\.\\. done\n"
          "Opening book: book.bk\n\\(8 KB\\)\n"
          "time required to create book: 0 s\n$")))
      << output;
  // Ten plies, wins only: white's moves of the game white won, black's of
  // the one it won.
  EXPECT_EQ(w.book.totalBookMoves(), 5 + 2);
  EXPECT_EQ(w.table.hashEntries(), entries);
  EXPECT_EQ(w.pawnTable.pawnHashEntries(), pawnEntries);
  EXPECT_EQ(w.board.plyCount(), 0);
}

TEST_F(BookMenuTest, PgnFileThatCannotBeOpenedIsNamed) {
  writeSmallBook();
  const std::string before = bookBytes();
  // On Linux, fopen opens a directory for reading without an error, so a check for a null handle
  // alone would let this name through.
  mkdir("games", 0755);
  for (const char* option : {"2", "5"})
    for (const char* name : {"nosuch.pgn", "games"}) {
      run(std::string(option) + "\n" + name + "\n");
      // The whole output is compared: the name is refused before depth and type are asked for, and
      // the menu is not shown again.
      std::string expected = MENU;
      expected.append("enter pgn filename: error opening file: ").append(name).append("\n");
      EXPECT_EQ(output, expected);
    }
  EXPECT_EQ(bookBytes(), before);
}

// A build that cannot finish keeps the old book: no move in the file, or a
// temporary file that cannot be written.
TEST_F(BookMenuTest, FailedCreationKeepsTheOldBookAndTheTables) {
  writeSmallBook();
  const std::string before = bookBytes();
  const std::int64_t entries = w.table.hashEntries();
  w.dir.write("empty.pgn", "");
  run("2\nempty.pgn\n999\n3\n");
  // The text runs on past the failure line to show that the tables are restored and the old book
  // is opened again after it.
  EXPECT_NE(output.find("Kest> no moves recorded from empty.pgn: the book is left as it was\nrestoring hash "
                        "tables ... done\n"
                        "Opening book: book.bk\n"),
            std::string::npos)
      << output;
  EXPECT_EQ(bookBytes(), before);
  // A plain file of that name would make mkdir fail, so it is removed first; if there is none,
  // unlink changes nothing. The directory then stops the build from opening its temporary file.
  unlink("~$kestx.tmp");
  ASSERT_EQ(mkdir("~$kestx.tmp", 0755), 0);
  run("2\n" + fixturePath("filters.pgn") + "\n999\n3\n");
  EXPECT_NE(
      output.find(
          "saving tmp file ... Kest> error opening file: ~$kestx.tmp\nrestoring hash tables ... done\n"),
      std::string::npos)
      << output;
  // The temporary file comes before the new book, so this failure ends the build while the old
  // book is still untouched.
  EXPECT_EQ(output.find("writing new book file"), std::string::npos);
  EXPECT_EQ(bookBytes(), before);
  EXPECT_TRUE(w.book.isOpen());
  EXPECT_EQ(w.table.hashEntries(), entries);
}

// While another run builds or prunes the book in this directory, options
// 2 and 4 say so after their prompts and return without touching the
// tables, the temporary file or the book; afterwards they work again.
TEST_F(BookMenuTest, BuildRunningElsewhereKeepsCreationAndPruningOut) {
  writeSmallBook();
  const std::string before = bookBytes();
  const std::int64_t entries = w.table.hashEntries();
  char full[PATH_MAX];
  // The message names the resolved directory, which can differ from the path the directory was
  // created under when a symbolic link is on the way.
  ASSERT_NE(realpath(".", full), nullptr);
  const std::string busy = "Kest> a book is being built in " + std::string(full) +
                           " by another run; try again when it has finished\n";
  // Each script is paired with the last prompt it answers. The busy line must follow that prompt
  // directly, which shows that no table was deleted in between.
  const std::vector<std::pair<std::string, std::string>> options = {
      {"2\n" + fixturePath("filters.pgn") + "\n999\n3\n", "enter number (1-3): "},
      {"4\n0\n0\n", "0 = don't prune moves\nfrequency: "},
  };
  {
    // The test itself holds the lock, so it must keep out a second taker in the same process as
    // well. It is released at the end of this block, before the options are tried again.
    const Result<std::unique_ptr<BookBuildLock>> other = BookBuildLock::acquire(w.book.bookFileName);
    ASSERT_TRUE(other) << other.message();
    for (const auto& [input, lastPrompt] : options) {
      run(input);
      EXPECT_TRUE(output.ends_with(lastPrompt + busy)) << output;
      EXPECT_EQ(bookBytes(), before);
      EXPECT_FALSE(w.dir.exists("~$kestx.tmp"));
      EXPECT_EQ(w.table.hashEntries(), entries);
      EXPECT_TRUE(w.book.isOpen());
    }
  }
  // The build comes first and puts its book in place of the small one; the pruning then rewrites
  // that book. Both print the header section when they write.
  for (const auto& [input, lastPrompt] : options) {
    run(input);
    EXPECT_EQ(output.find("being built"), std::string::npos) << output;
    EXPECT_NE(output.find("Opening book: book.bk\nsection 1 (header)"), std::string::npos) << output;
  }
}

TEST_F(BookMenuTest, PruningWithZeroThresholdsRewritesTheSameBook) {
  writeBookFrom("engine-games-sample.pgn");
  const std::string before = bookBytes();
  // For positions -1 and abc are refused and 0 is taken, three prompts; for moves -2 is refused
  // and 0 is taken, two prompts.
  run("4\n-1\nabc\n0\n-2\n0\n");
  EXPECT_EQ(occurrences(output, "Threshold frequency for positions:\n"), 3);
  EXPECT_EQ(occurrences(output, "Threshold frequency for moves:\n"), 2);
  EXPECT_TRUE(std::regex_search(
      output, std::regex("frequency: temporary deleting hash tables \\.\\.\\. done\n"
                         "reading book file \\.\\.\\. Opening book: book.bk\n\\([0-9]+ KB\\)\ndone\n"
                         "pruning moves \\.\\.\\. done\n"
                         "pruning positions/writing temp file \\.\\.\\. done\n"
                         "reading temp file \\.\\.\\. done\n"
                         "writing book file \\.\\.\\. Opening book: book.bk\nsection 1[^]*done\n"
                         "restoring hash tables \\.\\.\\. done\n"
                         "Opening book: book.bk\n\\([0-9]+ KB\\)\n"
                         "time required to prune the book: 0 s\n$")))
      << output;
  // A threshold of 0 drops nothing, and moves of equal frequency must also keep their order on the
  // way through the temporary file, or the bytes would differ.
  EXPECT_EQ(bookBytes(), before);
}

TEST_F(BookMenuTest, PruningDropsRareMovesAndThePositionsLeftWithout) {
  std::vector<TestPosition> list = {
      {10, {{1, 4, 7}, {2, 1, 0}, {3, 1, 0}}},  // keeps the first move and its reserved byte
      {20, {{4, 1, 0}}},                        // loses its only move
      {30, {{5, 2, 0}, {6, 2, 0}}},             // total 4
      {40, {{7, 3, 0}}},                        // total 3
  };
  ASSERT_TRUE(w.writeAndOpen(positionsOf(list)));
  // Positions need a total above 3 and moves a frequency above 1; a value equal to the threshold
  // is dropped. Position 10 falls from 6 to 4 when its two rare moves go and stays, 30 stays with
  // 2 + 2 = 4, and 40 goes with exactly 3.
  ASSERT_TRUE(pruneBook(w.context, *w.lock(), 3, 1));
  OpeningPositions pruned;
  ASSERT_TRUE(w.book.loadBook(w.keys, pruned));
  ASSERT_EQ(pruned.size(), 2u);
  EXPECT_EQ(pruned.signature(0), 10u);
  ASSERT_EQ(pruned.moves(0).size(), 1u);
  EXPECT_EQ(pruned.moves(0)[0], (BookMove{1, 4, 7}));
  EXPECT_EQ(pruned.signature(1), 30u);
  EXPECT_EQ(pruned.moves(1).size(), 2u);
  // Pruning everything leaves the book without positions.
  ASSERT_TRUE(pruneBook(w.context, *w.lock(), 100, 100));
  // With no positions and no moves the size is 8232 + 12 * 0 + 4 + 9 * 0 = 8236 bytes.
  EXPECT_EQ(bookBytes().size(), 8236u);
}

// A book whose position stores one move twice (no book built here does)
// prints the lines that name the repeated record and keeps one.
TEST_F(BookMenuTest, RepeatedMoveOfAPositionIsReportedWhenPruning) {
  // The signature is wider than 32 bits on purpose: the report prints its low 32 bits, 0x34567890,
  // which is 878082192.
  ASSERT_TRUE(w.writeAndOpen(positionsOf({{0x1234567890ull, {{9, 3, 0}, {9, 2, 0}}}})));
  w.takeOutput();
  ASSERT_TRUE(pruneBook(w.context, *w.lock(), 0, 0));
  // The report does not stop the pruning: "done" follows it and pruneBook succeeds.
  EXPECT_NE(w.out.str().find(
                "reading temp file ... i=0\nsignRead=878082192\nopeningPositions[i].signature=878082192\n"
                "moveRead=9\nopeningPositions[i].move[j].move.uInt=9\n"
                "ERROR FOUND WHILE READING THE TMP FILE!!\ndone\n"),
            std::string::npos)
      << w.out.str();
  // pruneBook is called here without the menu, which would open the book again afterwards, so the
  // test opens it before counting its moves.
  ASSERT_TRUE(showOpening(w.out, w.book.open(w.keys)));
  EXPECT_EQ(w.book.totalBookMoves(), 1);
}

TEST_F(BookMenuTest, FailedPruningKeepsTheOldBook) {
  writeBookFrom("filters.pgn");
  const std::string before = bookBytes();
  unlink("~$kestx.tmp");
  // Pruning writes its temporary file before the book, so a directory under that name ends it
  // while the book is still whole.
  ASSERT_EQ(mkdir("~$kestx.tmp", 0755), 0);
  run("4\n0\n0\n");
  EXPECT_NE(output.find("pruning positions/writing temp file ... Kest> error opening file: ~$kestx.tmp\n"
                        "restoring hash tables ... done\n"),
            std::string::npos)
      << output;
  EXPECT_EQ(bookBytes(), before);
  EXPECT_TRUE(w.book.isOpen());
}

TEST_F(BookMenuTest, CheckOptionListsTheGamesAndLeavesTheBoardAtTheStart) {
  writeSmallBook();
  // A move is played first, so that the ply count of 0 at the end shows that the check set the
  // board back.
  makeMove<Edition::Kestx>(w.board, legalMoveOf(w.board, "e2e4"));
  const std::string before = bookBytes();
  run("5\n" + fixturePath("annotated.pgn") + "\nn\n");
  EXPECT_NE(output.find("enter pgn filename: Game #1\nEvent \"An annotated move is no move\"\n"),
            std::string::npos);
  EXPECT_NE(output.find("No matching move found: c4!\n"), std::string::npos);
  EXPECT_NE(output.find("Game #2\n"), std::string::npos);
  EXPECT_EQ(w.board.plyCount(), 0);
  EXPECT_EQ(bookBytes(), before);
}

TEST_F(BookMenuTest, TimingPlaysBookLinesAndCountsTheProbes) {
  writeBookFrom("move_numbers.pgn");  // one line of ten plies
  w.input = StringInput("");
  timeBookAccess(w.context, 200);
  output = w.takeOutput();
  // Every line through this book starts with e4, so the count of this text is the number of lines
  // begun.
  const int lines = occurrences(output, "e4 (1/1:");
  EXPECT_GT(lines, 0);
  // Ten book moves and the probe after the last one, line after line; the
  // time may run out inside the last line.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(output, m, std::regex("\n[0-9]+ ms for ([0-9]+) book probes\n")));
  // A full line takes 10 + 1 = 11 probes. With three lines begun, two are complete and the third
  // has made at least one probe, so the count lies above 22 and is at most 33.
  EXPECT_GT(std::stoi(m[1]), 11 * (lines - 1));
  EXPECT_LE(std::stoi(m[1]), 11 * lines);
  EXPECT_EQ(output.substr(output.size() - 14), " ms per probe\n");
}

// A book built from games that repeat their moves has lines that come back
// to a position: the timing ends such a line and keeps its time budget.
TEST_F(BookMenuTest, TimingEndsLinesThatRepeatAPosition) {
  std::string games = "[Result \"1/2-1/2\"]\n";
  // Four plies bring the knights home, so the 200 plies of this game go round the same few
  // positions, and following the book would never lead out of it.
  for (int i = 0; i < 50; ++i) games += "Nf3 Nf6 Ng1 Ng8 ";
  w.dir.write("shuffle.pgn", games + "1/2-1/2\n");
  writeSmallBook();
  run("2\nshuffle.pgn\n999\n3\n");
  ASSERT_TRUE(w.book.isOpen());
  timeBookAccess(w.context, 300);
  output = w.takeOutput();
  EXPECT_TRUE(std::regex_search(output, std::regex("\n[0-9]+ ms for [0-9]+ book probes\n")))
      << output.substr(0, 300);
  // Each line: Nf3 Nf6 Ng1 Ng8, back at the start.
  EXPECT_LE(occurrences(output, "Nf3 (") - occurrences(output, "Ng8 ("), 1);
  // At least one line got all the way round; the check before it allows for one last line cut
  // short by the time limit.
  EXPECT_GT(occurrences(output, "Ng8 ("), 0);
}

// A book without the initial position: one probe per line.
TEST_F(BookMenuTest, TimingCountsOneProbePerLineOutOfTheBook) {
  // The signatures 100 and 200 are not that of the initial position, so the first probe of a line
  // finds nothing.
  writeSmallBook();
  timeBookAccess(w.context, 100);
  output = w.takeOutput();
  std::smatch m;
  // regex_match needs the whole output to fit, so no move may have been printed before the totals.
  ASSERT_TRUE(std::regex_match(output, m,
                               std::regex("([0-9]+) ms for ([0-9]+) book probes\n([0-9]+) ms per probe\n")));
  // Lines that end at once must not end the timing: it goes on with new ones until the 100 ms are
  // used up, hence more than one probe.
  EXPECT_GE(std::stoll(m[1]), 100);
  EXPECT_GT(std::stoll(m[2]), 1);
}

}  // namespace
}  // namespace kest
