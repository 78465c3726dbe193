// The book in the real program: "kestx makebook", the book found at the
// next start, book moves played at the console and under xboard, the
// settings that reach the book, the menu at the end of input, and damaged
// books that leave the engine playing.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "book/opening_book.h"
#include "tests/book/book_workbench.h"
#include "tests/book/random_games.h"
#include "tests/frontend/kestx_run.h"

namespace kest::testing {
namespace {

const std::string SAMPLE = fixturePath("engine-games-sample.pgn");

std::string readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class BookProgramTest : public ::testing::Test {
 protected:
  // The work file goes to the book's directory.
  BookProgramTest() { ::unsetenv("TMPDIR"); }
  RunResult kestx(const std::vector<std::string>& args, const std::string& input = "") {
    return ProgramDriver::run(KESTX, args, dir.path(), input);
  }
  RunResult makebook(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"makebook"};
    all.insert(all.end(), args.begin(), args.end());
    return kestx(all);
  }
  std::string book() const { return dir.exists("book.bk") ? dir.read("book.bk") : ""; }

  TempDirectory dir;
};

TEST_F(BookProgramTest, MakebookInAFreshDirectoryGivesTheBookOfTheNextStart) {
  const RunResult made = makebook({SAMPLE});
  ASSERT_EQ(made.exitStatus, 0) << made.output;
  EXPECT_NE(
      made.output.find("warning: opening book (book.bk) not found\n" + std::string(40, '.') +
                       "\nsorting tmp data ... done \nsaving tmp file ... done\n"
                       "reading tmp file ... done\nemptying tmp file ... done\nsorting moves ... done\n"
                       "writing new book file ... Opening book: book.bk\nsection 1 (header) = 8232 bytes\n"),
      std::string::npos)
      << made.output;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(made.output, m,
                                std::regex("done\nOpening book: book.bk\n\\(([0-9]+) KB\\)\n"
                                           "time required to create book: [0-9]+ s\n\n"
                                           "Opening book statistics:\n========================\n\n"
                                           "file     : book.bk\nversion  : 1\nmoves    : +([0-9]+)\n"
                                           "positions: +([0-9]+)\nfile size: +[0-9]+ KB\n\n$")))
      << made.output;
  const std::size_t moves = std::stoul(m[2]), positions = std::stoul(m[3]);
  EXPECT_EQ(book().size(), 8232 + 12 * positions + 4 + 9 * moves);
  EXPECT_EQ(std::to_string(book().size() / 1024), m[1]);
  EXPECT_FALSE(dir.exists("~$kestx.tmp"));

  const RunResult next = kestx({"m=6"});
  EXPECT_NE(next.output.find("Opening book: book.bk\n(" + std::string(m[1]) + " KB)\nHash table size"),
            std::string::npos)
      << next.output;
}

TEST_F(BookProgramTest, MakebookRefusesBadArgumentsAndKeepsTheBook) {
  ASSERT_EQ(makebook({fixturePath("filters.pgn")}).exitStatus, 0);
  const std::string before = book();
  const std::string usage =
      "usage: kestx makebook FILE.pgn [depth (1 or more, 999 = whole games) [type 1-3]] [threads=N] "
      "[memory=MB]\n"
      "       kestx makebook FILE.pgn out=NAME.bin [max-ply=N] [min-game=N] [min-score=PERCENT] "
      "[only-white|only-black] [uniform] [threads=N] [memory=MB]\n"
      "       kestx makebook BOOK.bk out=NAME.bin\n";
  const std::vector<std::vector<std::string>> bad = {
      {},
      {SAMPLE, "0"},
      {SAMPLE, "abc"},
      {SAMPLE, "12x"},
      {SAMPLE, "10", "4"},
      {SAMPLE, "10", "0"},
      {SAMPLE, "10", "3", "x"},
      {SAMPLE, "threads=0"},
      {SAMPLE, "memory=x"},
      // The rules of polyglot books only with out=, and no depth or type there.
      {SAMPLE, "min-game=2"},
      {SAMPLE, "uniform"},
      {SAMPLE, "out=x.bin", "10"},
      {SAMPLE, "out="},
      {SAMPLE, "out=x.bin", "max-ply=-1"},
      {SAMPLE, "out=x.bin", "min-score=101"},
      {SAMPLE, "out=x.bin", "min-score=5%"},
      {SAMPLE, "out=x.bin", "only-white", "only-black"},
  };
  for (const auto& args : bad) {
    const RunResult r = makebook(args);
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.output, usage);
  }
  for (const std::string& missing : {std::string("nosuch.pgn"), dir.path()}) {
    const RunResult r = makebook({missing});
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.output, "error opening file: " + missing + "\n");
  }
  EXPECT_EQ(book(), before);
}

// PGN files that give no book, or a book that cannot be written, leave the
// book there was byte for byte and end with status 1.
TEST_F(BookProgramTest, MakebookThatCannotFinishKeepsTheOldBook) {
  ASSERT_EQ(makebook({fixturePath("filters.pgn")}).exitStatus, 0);
  const std::string before = book();
  std::string binary;
  for (int i = 0; i < 100000; ++i) binary.push_back(static_cast<char>((i * 7919) % 251));
  dir.write("empty.pgn", "");
  dir.write("binary.pgn", binary);
  dir.write("crlf.pgn", "[Result \"1-0\"]\r\n\r\n1. e4\r\ne5 1-0\r\n");
  for (const char* pgn : {"empty.pgn", "binary.pgn", "crlf.pgn"}) {
    const RunResult r = makebook({dir.file(pgn)});
    EXPECT_EQ(r.exitStatus, 1) << pgn;
    EXPECT_NE(r.output.find("Kest> no moves recorded from "), std::string::npos) << r.output.substr(0, 2000);
    EXPECT_EQ(book(), before) << pgn;
  }
  ::unlink(dir.file("~$kestx.tmp").c_str());
  ASSERT_EQ(mkdir(dir.file("~$kestx.tmp").c_str(), 0755), 0);
  const RunResult r = makebook({SAMPLE});
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_NE(r.output.find("saving tmp file ... Kest> error opening file: ~$kestx.tmp\n"), std::string::npos)
      << r.output;
  EXPECT_EQ(book(), before);
}

TEST_F(BookProgramTest, MakebookOverADirectoryNamedLikeTheBookFails) {
  ASSERT_EQ(mkdir(dir.file("book.bk").c_str(), 0755), 0);
  dir.write("book.bk/inside", "x");
  const RunResult r = makebook({SAMPLE});
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_NE(r.output.find("Kest> error writing book file: book.bk\n"), std::string::npos) << r.output;
  EXPECT_EQ(dir.read("book.bk/inside"), "x");
  EXPECT_FALSE(dir.exists("book.bk.new"));
  // The engine starts without a book and plays.
  const RunResult e = kestx({"m=6"}, "book\n");
  EXPECT_NE(e.output.find("warning: opening book (book.bk) not found\n"), std::string::npos);
  EXPECT_NE(e.output.find("wt> Error: there is no opening book\n"), std::string::npos);
}

// A book named after a FIFO or a socket (or a device: out=/dev/null) is not
// written: the new file renamed over it would take the place of the
// special file. Both kinds of book fail with the name, status 1, and leave
// the special file and no new file.
TEST_F(BookProgramTest, MakebookOverASpecialFileLeavesIt) {
  ASSERT_EQ(mkfifo(dir.file("pipe.bin").c_str(), 0644), 0);
  dir.write("kestx.ini", "book pipe.bk\n");
  ASSERT_EQ(mkfifo(dir.file("pipe.bk").c_str(), 0644), 0);
  struct Case {
    std::vector<std::string> args;
    std::string name;
  };
  const Case cases[] = {{{SAMPLE, "out=pipe.bin"}, "pipe.bin"}, {{SAMPLE}, "pipe.bk"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult r = makebook(c.args);
    EXPECT_EQ(r.exitStatus, 1) << r.output;
    EXPECT_NE(r.output.find("Kest> error opening file: " + c.name + "\n"), std::string::npos) << r.output;
    struct stat st {};
    ASSERT_EQ(lstat(dir.file(c.name).c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_FALSE(dir.exists(c.name + ".new"));
  }
}

// A file-size limit makes a write fail instead of ending the program: the
// failure is reported as every failed write is, with status 1, the old
// book stays byte for byte, and neither the new book's file nor records in
// the temporary file are left behind. The new book hits the limit in the first case, the
// sorted runs of the records (a small memory) in the second.
TEST_F(BookProgramTest, MakebookUnderAFileSizeLimitReportsTheFailedWrite) {
  ASSERT_EQ(makebook({fixturePath("filters.pgn")}).exitStatus, 0);
  const std::string before = book();
  dir.write("random.pgn", randomGamesPgn(3000, 7));
  struct Case {
    std::vector<std::string> args;
    const char* line;
  };
  const std::vector<Case> cases = {
      {{SAMPLE}, "\nKest> error writing book file: book.bk\n"},
      {{dir.file("random.pgn"), "memory=1"}, ".Kest> error writing file: ~$kestx.tmp\n"},
  };
  for (const Case& c : cases) {
    // 40 blocks of 512 bytes: more than the old book, less than the new.
    std::vector<std::string> args = {"-c", "ulimit -f 40 && exec \"$0\" makebook \"$@\"", KESTX};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult r = ProgramDriver::run("/bin/sh", args, dir.path(), "");
    EXPECT_EQ(r.exitStatus, 1) << c.line;
    EXPECT_NE(r.output.find(c.line), std::string::npos) << r.output.substr(r.output.size() - 300);
    EXPECT_EQ(r.output.find("error opening file"), std::string::npos);
    EXPECT_EQ(book(), before) << c.line;
    EXPECT_FALSE(dir.exists("book.bk.new"));
    EXPECT_FALSE(dir.exists("~$kestx.tmp")) << c.line;
  }
}

// A run that finds a build going on in its directory says so and stops
// with status 1 before it touches a file; when that build is over it
// builds.
TEST_F(BookProgramTest, MakebookWhileAnotherBuildRunsStops) {
  BookWorkbench other;
  const std::string place = other.dir.path();
  ASSERT_EQ(ProgramDriver::run(KESTX, {"makebook", fixturePath("filters.pgn")}, place, "").exitStatus, 0);
  const std::string before = other.dir.read("book.bk");
  other.dir.write("~$kestx.tmp", "records of the other run");
  {
    const std::unique_ptr<BookBuildLock> held = other.lock();
    const RunResult r = ProgramDriver::run(KESTX, {"makebook", SAMPLE}, place, "");
    EXPECT_EQ(r.exitStatus, 1);
    char full[PATH_MAX];
    ASSERT_NE(realpath(place.c_str(), full), nullptr);
    EXPECT_NE(r.output.find("(8 KB)\nKest> a book is being built in " + std::string(full) +
                            " by another run; try again when it has finished\n"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(r.output.find("sorting"), std::string::npos);
    EXPECT_EQ(other.dir.read("book.bk"), before);
    EXPECT_EQ(other.dir.read("~$kestx.tmp"), "records of the other run");
  }
  EXPECT_EQ(ProgramDriver::run(KESTX, {"makebook", SAMPLE}, place, "").exitStatus, 0);
  EXPECT_NE(other.dir.read("book.bk"), before);
}

// Two runs started at once in one directory: whichever finds the other
// building stops with status 1, and the book in place is always that of
// a run that ended with status 0, never an empty one, never a mixture.
TEST_F(BookProgramTest, TwoMakebookRunsAtOnceLeaveTheBookOfARunThatSucceeded) {
  dir.write("a.pgn", randomGamesPgn(2500, 31));
  dir.write("b.pgn", randomGamesPgn(2500, 32));
  ASSERT_EQ(makebook({dir.file("a.pgn")}).exitStatus, 0);
  const std::string bookA = book();
  ASSERT_EQ(makebook({dir.file("b.pgn")}).exitStatus, 0);
  const std::string bookB = book();
  ASSERT_NE(bookA, bookB);
  int refused = 0;
  for (int trial = 0; trial < 8; ++trial) {
    ProgramDriver a(KESTX, {"makebook", dir.file("a.pgn")}, dir.path());
    ProgramDriver b(KESTX, {"makebook", dir.file("b.pgn")}, dir.path());
    const int statusA = a.finish(), statusB = b.finish();
    ASSERT_TRUE((statusA == 0 || statusA == 1) && (statusB == 0 || statusB == 1)) << statusA << statusB;
    ASSERT_TRUE(statusA == 0 || statusB == 0) << a.output() << b.output();
    for (const ProgramDriver* d : {&a, &b})
      if (d->output().find("Kest> a book is being built in ") != std::string::npos) ++refused;
    if (statusA != statusB)
      EXPECT_EQ(book(), statusA == 0 ? bookA : bookB) << trial;
    else
      EXPECT_TRUE(book() == bookA || book() == bookB) << trial;
    EXPECT_FALSE(dir.exists("book.bk.new"));
  }
  RecordProperty("refused", refused);
}

// The keys of a book travel with it: a book whose keys differ from the
// generated ones gives them to the next book built beside it, and a later
// run finds its positions with them.
TEST_F(BookProgramTest, BookMovesAreFoundWithTheKeysTheBookCarries) {
  BookWorkbench w;
  HashKeys other = generatedKeys();
  for (auto& square : other.KEY)
    for (Key& k : square) k = k * 0x9E3779B97F4A7C15ull + 1;
  other.KEY_BLACK_TO_MOVE ^= 0x5555;
  w.book.bookFileName = dir.file("book.bk");
  ASSERT_TRUE(w.book.writeBook(w.out, OpeningPositions{}, other));
  ASSERT_EQ(makebook({fixturePath("move_numbers.pgn")}).exitStatus, 0);
  std::ostringstream ignored;
  HashKeys read = generatedKeys();
  ASSERT_TRUE(showOpening(ignored, w.book.open(read)));
  EXPECT_EQ(read.KEY[10][WHITE_ROOK], other.KEY[10][WHITE_ROOK]);

  ConsoleSession console(dir.path());
  ASSERT_TRUE(console.started());
  console.command("time 2");
  const std::string first = console.command("go");
  EXPECT_TRUE(std::regex_search(first, std::regex("^e4 \\(1/1:[0-9]+ms\\)\n"))) << first;
  console.command("e7e5");
  EXPECT_TRUE(std::regex_search(console.command("go"), std::regex("^Nf3 \\(1/1:[0-9]+ms\\)\n")));
}

// At the console "go" in a book position plays a book move and prints its
// line; out of the book the engine searches.
TEST_F(BookProgramTest, ConsolePlaysFromTheBookAndSearchesOutsideIt) {
  ASSERT_EQ(makebook({SAMPLE}).exitStatus, 0);
  ConsoleSession console(dir.path());
  ASSERT_TRUE(console.started());
  console.command("time 2");
  console.command("depth 3");
  const std::string first = console.command("go");
  std::smatch m;
  ASSERT_TRUE(
      std::regex_search(first, m, std::regex("^([a-h][1-8]|N[a-h][1-8]) \\(([0-9]+)/40:[0-9]+ms\\)\n")))
      << first;
  EXPECT_EQ(first.find("ply score"), std::string::npos);
  EXPECT_NE(first.find("bl> "), std::string::npos);
  // h2h3 h7h6 is in no game of the sample: the engine searches.
  console.command("new");
  console.command("h2h3");
  const std::string out = console.command("go");
  EXPECT_NE(out.find("ply score knodes   t  knps best line\n"), std::string::npos) << out;
  // A time per move of 90 ms or less asks no book.
  console.command("new");
  console.command("time 0");
  EXPECT_EQ(console.command("go").find("/40:"), std::string::npos);
}

// Under xboard the book line is a thinking line of depth 0, and the move
// follows it.
TEST_F(BookProgramTest, XboardPlaysBookMovesWithTheThinkingLineBeforeThem) {
  ASSERT_EQ(makebook({SAMPLE}).exitStatus, 0);
  ProgramDriver d(KESTX, {"m=6"}, dir.path());
  ASSERT_TRUE(d.waitFor("wt> "));
  d.sendLine("xboard");
  d.sendLine("new");
  d.sendLine("easy");
  d.sendLine("level 0 5 0");
  d.sendLine("time 30000");
  d.sendLine("otim 30000");
  d.sendLine("go");
  ASSERT_TRUE(d.waitFor("move "));
  ASSERT_TRUE(d.waitFor("\n"));
  const std::string out = d.output();
  EXPECT_TRUE(std::regex_search(
      out, std::regex("\n0 0 0 0 [A-Za-z0-9=]+ \\([0-9]+/40:[0-9]+ms\\)\nmove [a-h][1-8][a-h][1-8]\n")))
      << out;
  d.sendLine("quit");
  EXPECT_EQ(d.finish(), 0);
}

// The settings keys reach the book: its name, the threshold and the
// selectivity shown by the menu's lookup.
TEST_F(BookProgramTest, SettingsNameTheBookAndShapeTheChoice) {
  dir.write("kestx.ini", "book other.bk\nthreshold 0\nselectivity 77\n");
  ASSERT_EQ(makebook({SAMPLE}).exitStatus, 0);
  EXPECT_TRUE(dir.exists("other.bk"));
  EXPECT_FALSE(dir.exists("book.bk"));
  const RunResult r = kestx({"m=6"}, "book\n1\n");
  EXPECT_NE(r.output.find("Opening book: other.bk\n"), std::string::npos);
  EXPECT_NE(r.output.find(", book threshold = 0%, cutoff frequency = 0\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(", book selectivity = 77\n"), std::string::npos);
  EXPECT_EQ(r.exitStatus, 0);
}

// The menu ends with the input, whatever it waits for.
TEST_F(BookProgramTest, MenuAtTheEndOfInputEndsTheProgram) {
  ASSERT_EQ(makebook({fixturePath("filters.pgn")}).exitStatus, 0);
  dir.write("x.pgn", "[Result \"1-0\"]\n1. e4! e5\n");
  for (const std::string& input :
       {std::string("book\n"), std::string("book\nabc\n"), std::string("book\n5\nx.pgn\n"),
        std::string("book\n2\nx.pgn\n5\n"), std::string("book\n4\n1\n")}) {
    const RunResult r = kestx({"m=6"}, input);
    EXPECT_EQ(r.exitStatus, 0) << input;
    EXPECT_EQ(r.output.substr(r.output.size() - 5), "quit\n") << input;
  }
}

// Damaged books leave the keys and the engine as they would be without a
// book: the engine starts, searches and plays.
TEST_F(BookProgramTest, DamagedBooksLeaveTheEnginePlaying) {
  ASSERT_EQ(makebook({SAMPLE}).exitStatus, 0);
  const std::string good = book();
  std::vector<std::string> damaged = {good.substr(0, 100), good.substr(0, 8232),
                                      good.substr(0, good.size() / 2)};
  for (std::uint32_t n : {0xFFFFFFFFu, 1000000000u}) {
    std::string b = good;
    for (int i = 0; i < 4; ++i) b[8 + i] = static_cast<char>((n >> (8 * i)) & 0xFF);
    damaged.push_back(b);
  }
  for (const std::string& bytes : damaged) {
    dir.write("book.bk", bytes);
    const RunResult r = kestx({"m=6"}, "depth 2\ngo\nbook\n");
    EXPECT_NE(r.output.find("warning: opening book (book.bk) is not created by Kest\n"), std::string::npos);
    EXPECT_NE(r.output.find("bl> Error: there is no opening book\n"), std::string::npos) << r.output;
    EXPECT_EQ(r.exitStatus, 0);
  }
  // Damage inside the sections: addresses that decrease and frequencies of
  // 0 leave whatever they spoil out of play.
  std::string b = good;
  const std::uint32_t n = static_cast<unsigned char>(b[8]) | (static_cast<unsigned char>(b[9]) << 8) |
                          (static_cast<unsigned char>(b[10]) << 16);
  for (std::size_t i = 8232 + 8 * n + 4; i < 8232 + 12 * n; i += 4)
    b[i + 1] = static_cast<char>(b[i + 1] ^ 0x40);
  for (std::size_t i = 8232 + 12 * n + 4 + 4; i + 4 < b.size(); i += 9)
    b[i] = b[i + 1] = b[i + 2] = b[i + 3] = 0;
  dir.write("book.bk", b);
  const RunResult r = kestx({"m=6"}, "time 2\ndepth 2\ngo\ngo\ngo\nbook\n1\n");
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_NE(r.output.find("time required to lookup position: "), std::string::npos) << r.output;
}

const std::string POLYGLOT = fixturePath("polyglot/engine-all.bin");  // 2138 entries
// The start position's moves in that book: d4 24, e4 16, Nf3 2.
const char* const START_LINE = "(d4 \\(24|e4 \\(16|Nf3 \\(2)/42:[0-9]+ms\\)";

// Under UCI a polyglot book given as BookFile is told what it is, and its
// moves answer "go" as the book's own moves do, with an info string; with
// "Best Book Move" always the heaviest. Out of the book the engine searches.
TEST_F(BookProgramTest, UciPlaysFromAPolyglotBook) {
  const RunResult r = kestx({"m=6"}, "uci\nsetoption name BookFile value " + POLYGLOT +
                                         "\nposition startpos\ngo wtime 60000 btime 60000\n"
                                         "setoption name Best Book Move value true\ngo movetime 5000\n"
                                         "position startpos moves h2h3\ngo depth 1\nquit\n");
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_NE(r.output.find("option name Best Book Move type check default false\n"), std::string::npos);
  EXPECT_NE(r.output.find("info string Opening book: " + POLYGLOT +
                          "\ninfo string (polyglot book, 2138 entries, 33 KB)\n"),
            std::string::npos)
      << r.output;
  EXPECT_TRUE(
      std::regex_search(r.output, std::regex(std::string("info string book ") + START_LINE +
                                             "\nbestmove (d2d4|e2e4|g1f3)\n"
                                             "info string book d4 \\(24/42:[0-9]+ms\\)\nbestmove d2d4\n")))
      << r.output;
  EXPECT_TRUE(
      std::regex_search(r.output, std::regex("info depth 1 [^\n]*\nbestmove [a-h][1-8][a-h][1-8]\n$")))
      << r.output;
}

// At the console and under xboard the settings name the book and ask for
// the heaviest move; the book is taken by its contents, even named
// book.bk, and the book menu says it works on books of this program only.
TEST_F(BookProgramTest, ConsoleAndXboardPlayFromAPolyglotBookTheSettingsName) {
  dir.write("kestx.ini", "book " + POLYGLOT + "\nbestbookmove\n");
  const RunResult console = kestx({"m=6"}, "time 2\ngo\nbook\n");
  EXPECT_NE(console.output.find("Opening book: " + POLYGLOT +
                                "\n(polyglot book, 2138 entries, 33 KB)\n"
                                "Hash table size"),
            std::string::npos)
      << console.output;
  EXPECT_TRUE(std::regex_search(console.output, std::regex("wt> d4 \\(24/42:[0-9]+ms\\)\n")))
      << console.output;
  EXPECT_NE(console.output.find("bl> Error: the book menu works on books of this program; " + POLYGLOT +
                                " is a polyglot book\n"),
            std::string::npos);
  const RunResult xboard = kestx({"m=6"}, "xboard\nnew\nlevel 0 5 0\ntime 30000\notim 30000\ngo\nquit\n");
  EXPECT_TRUE(std::regex_search(xboard.output, std::regex("\n0 0 0 0 d4 \\(24/42:[0-9]+ms\\)\nmove d2d4\n")))
      << xboard.output;

  // Chosen at random once "bestbookmove off" says so; named book.bk.
  dir.write("kestx.ini", "bestbookmove off\n");
  dir.write("book.bk", readFile(POLYGLOT));
  std::set<std::string> played;
  for (int i = 0; i < 12 && played.size() < 2; ++i) {
    const RunResult r = kestx({"m=6"}, "time 2\ngo\n");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.output, m, std::regex(std::string("wt> ") + START_LINE))) << r.output;
    played.insert(m[1]);
  }
  EXPECT_EQ(played.size(), 2u);  // the start-up's draws of the random sequence differ from run to run

  // A book of this program is not written over the polyglot book.
  const RunResult over = makebook({SAMPLE});
  EXPECT_EQ(over.exitStatus, 1);
  EXPECT_NE(over.output.find("Kest> book.bk is a polyglot book: it is left as it is; give out=NAME.bin for a "
                             "polyglot book, or another book name in the settings\n"),
            std::string::npos)
      << over.output;
  EXPECT_TRUE(dir.read("book.bk") == readFile(POLYGLOT));
}

// makebook out= names its steps, writes the book only when it is complete
// and leaves the old file of that name as it was when it fails; a book of
// this program converts.
TEST_F(BookProgramTest, MakebookWritesPolyglotBooksAndConvertsBooks) {
  const RunResult made = makebook({SAMPLE, "out=openings.bin"});
  ASSERT_EQ(made.exitStatus, 0) << made.output;
  EXPECT_TRUE(
      std::regex_search(made.output, std::regex("reading " + SAMPLE +
                                                " \\.\\.\\. 40 games, 4441 moves\n"
                                                "sorting the moves \\.\\.\\. done\n"
                                                "writing openings.bin \\.\\.\\. 24 entries, 0 KB\n"
                                                "time required to create book: [0-9]+ s\n"
                                                "polyglot book openings.bin: 19 positions, 24 entries\n$")))
      << made.output;
  EXPECT_TRUE(dir.read("openings.bin") == readFile(fixturePath("polyglot/engine-default.bin")));
  const std::string before = dir.read("openings.bin");
  dir.write("nothing.pgn", "[Event \"no moves\"]\n\n*\n");
  const RunResult none = makebook({dir.file("nothing.pgn"), "out=openings.bin"});
  EXPECT_EQ(none.exitStatus, 1);
  EXPECT_NE(none.output.find("Kest> no moves recorded from "), std::string::npos) << none.output;
  EXPECT_TRUE(dir.read("openings.bin") == before);
  ASSERT_EQ(mkdir(dir.file("shelf").c_str(), 0755), 0);
  dir.write("shelf/inside", "x");
  const RunResult blocked = makebook({SAMPLE, "out=shelf"});
  EXPECT_EQ(blocked.exitStatus, 1);
  EXPECT_NE(blocked.output.find("Kest> error writing book file: shelf\n"), std::string::npos)
      << blocked.output;
  EXPECT_FALSE(dir.exists("shelf.new"));

  ASSERT_EQ(makebook({SAMPLE}).exitStatus, 0);
  const RunResult converted = makebook({"book.bk", "out=converted.bin"});
  ASSERT_EQ(converted.exitStatus, 0) << converted.output;
  EXPECT_TRUE(std::regex_search(converted.output,
                                std::regex("reading book.bk \\.\\.\\. [0-9]+ positions, [0-9]+ moves\n"
                                           "walking the book from the initial position \\.\\.\\. done\n"
                                           "writing converted.bin \\.\\.\\. [0-9]+ entries, [0-9]+ KB\n")))
      << converted.output;
  EXPECT_EQ(makebook({"book.bk", "out=converted.bin", "min-game=2"}).exitStatus,
            1);  // no rules to convert by
  EXPECT_FALSE(dir.exists("~$kestx.tmp"));
  EXPECT_FALSE(dir.exists("converted.bin.new"));
}

}  // namespace
}  // namespace kest::testing
