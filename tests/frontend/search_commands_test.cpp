// The search commands of kestx driven through its standard input: the
// analysis output, hints and table displays, the settings of the search,
// the benchmark and the speed test, time limits and input that stops a
// search, and positions that stress the engine's tables.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iomanip>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/command_arguments.h"
#include "core/libc_random.h"
#include "tests/frontend/kestx_run.h"

namespace kest::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

using SearchCommandTest = KestxTest;

const std::string START_BOARD = diagramOf(START_PLACEMENT);
const std::string HEADER = "ply score knodes   t  knps best line\n";

// ------------------------------------------------------------ helpers

// A console analysis or ponder line, read back.
struct AnalysisLine {
  int depth = 0;
  int score = 0;  // centipawns
  long long knodes = 0;
  double seconds = 0;
  long long knps = 0;
  std::vector<std::string> moves;
};

// Reads a console analysis or ponder line and checks its exact layout:
// "%2d %6.2f %6d %4.1f %4d ", then short move texts, each followed by " ".
std::optional<AnalysisLine> parseAnalysisLine(const std::string& text) {
  std::istringstream in(text);
  AnalysisLine a;
  double score = 0;
  if (!(in >> a.depth >> score >> a.knodes >> a.seconds >> a.knps)) return std::nullopt;
  a.score = static_cast<int>(std::lround(score * 100));
  char prefix[128];
  std::snprintf(prefix, sizeof prefix, "%2d %6.2f %6lld %4.1f %4lld ", a.depth, score, a.knodes, a.seconds,
                a.knps);
  if (text.compare(0, std::strlen(prefix), prefix) != 0) return std::nullopt;
  const std::string rest = text.substr(std::strlen(prefix));
  static const std::regex MOVES("((O-O-O|O-O|[NBRQK]?[a-h]?x?[a-h][1-8](=[NBRQ])?) )+");
  if (!std::regex_match(rest, MOVES)) return std::nullopt;
  std::istringstream words(rest);
  for (std::string w; words >> w;) a.moves.push_back(w);
  return a;
}

// Every analysis line in the output, in order.
std::vector<AnalysisLine> analysisLines(const std::string& output) {
  std::vector<AnalysisLine> found;
  for (const std::string& l : linesOf(output))
    if (auto a = parseAnalysisLine(l)) found.push_back(*a);
  return found;
}

// A score in pawns as the table lookup prints it after analysis lines.
std::string pawnsWithOneDecimal(int centipawns) {
  std::ostringstream out;
  out << std::fixed << std::setprecision(1) << centipawns / 100.0;
  return out.str();
}

// The short texts of the legal moves of a FEN position.
std::vector<std::string> legalShortTexts(const std::string& fen) {
  HashKeys keys;
  LibcRandom random;
  generateKeys(keys, random);
  Board b(keys);
  setBoardFromFen(b, fen);
  MoveList list;
  generateLegalMoves<Edition::Kestx>(b, list);
  std::vector<std::string> texts;
  for (Move m : list) texts.push_back(shortMoveText(m));
  return texts;
}

bool contains(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// -------------------------------------------------------- analysis lines

// The header, then one line per new best root move and per iteration, in
// the fixed layout; the engine plays the first move of the last line, and
// the rest of that line is what "hint" and "hashlookup" find afterwards.
TEST_F(SearchCommandTest, AnalysisLinesHintAndLookupAfterGo) {
  ConsoleSession s(dir.path());
  ASSERT_TRUE(s.started());
  s.command("depth 5");
  const std::string out = s.command("go");
  ASSERT_EQ(out.compare(0, HEADER.size(), HEADER), 0) << out;
  // Everything between the header and the board is analysis lines.
  const std::string body = out.substr(HEADER.size(), out.find("\n    +---") - HEADER.size());
  const std::vector<std::string> bodyLines = linesOf(body);
  const std::vector<AnalysisLine> lines = analysisLines(body);
  ASSERT_EQ(lines.size(), bodyLines.size()) << body;
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines.front().depth, 1);
  for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_GE(lines[i].depth, lines[i - 1].depth);
  const AnalysisLine& last = lines.back();
  EXPECT_EQ(last.depth, 5);
  ASSERT_GE(last.moves.size(), 2u);
  EXPECT_NE(out.find("bl> "), std::string::npos);

  EXPECT_NE(s.command("game").find(" 1. " + last.moves[0] + " \n"), std::string::npos);
  EXPECT_EQ(s.command("hint").rfind("Hint: " + last.moves[1] + "\n", 0), 0u);
  const std::string lookup = s.command("hashlookup");
  EXPECT_EQ(
      lookup.rfind("Hash entry found:\nbest move    = " + last.moves[1] +
                       "\nsearch depth = " + std::to_string(4 * (last.moves.size() - 1)) +
                       "\nvalue        = " + pawnsWithOneDecimal(-last.score) + "\nflag         = EXACT \n",
                   0),
      0u)
      << lookup;
}

// The reply the engine expects is the second move of the line it played,
// also when the table no longer holds it: a table of one record (m=5)
// keeps only the last position stored, so the table's line is lost.
TEST_F(SearchCommandTest, HintAndPonderTakeTheReplyFromTheLinePlayed) {
  {
    ConsoleSession s(dir.path(), {"m=5"});
    ASSERT_TRUE(s.started());
    s.command("depth 5");
    s.command("e2e4");
    const std::string out = s.command("go");
    const std::vector<AnalysisLine> lines = analysisLines(out);
    ASSERT_FALSE(lines.empty()) << out;
    ASSERT_GE(lines.back().moves.size(), 2u) << out;
    EXPECT_EQ(s.command("hint").rfind("Hint: " + lines.back().moves[1] + "\n", 0), 0u);
  }
  TempDirectory other;
  ProgramDriver d(KESTX, {"m=5"}, other.path());
  d.send("xboard\nnew\nhard\npost\nsd 4\nlevel 40 5 0\ntime 30000\notim 30000\ne2e4\n");
  std::string thinking;
  ASSERT_TRUE(d.waitForAny({"move "}, 60s, &thinking)) << thinking;
  // The last thinking line before the move: depth, score, time, nodes and
  // the line.
  const std::vector<std::string> thoughts = linesOf(thinking);
  ASSERT_GE(thoughts.size(), 2u) << thinking;
  std::vector<std::string> words;
  for (std::string_view w : splitWords(thoughts[thoughts.size() - 2])) words.emplace_back(w);
  ASSERT_GE(words.size(), 6u) << thinking;
  // The ponder lines name the move pondered on after "(... ".
  std::string text;
  ASSERT_TRUE(d.waitForAny({"(... "}, 60s, &text)) << text;
  ASSERT_TRUE(d.waitForAny({" "}, 20s, &text)) << text;
  EXPECT_EQ(text, words[5] + " ") << d.output();
  d.sendLine("quit");
  EXPECT_EQ(d.finish(20s), 0);
}

// With a mate the score is 9999 less the plies to it, shown in pawns.
TEST_F(SearchCommandTest, MateScoresOnTheConsole) {
  struct Case {
    const char* fen;
    const char* score;
    const char* result;  // the announcement when the engine's move mates
  };
  const Case cases[] = {
      {"k7/8/1K6/8/8/8/8/2Q5 w - - 0 1", " 99.98", "1-0 {White mates (Kest)}\n"},
      {"r5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1", " 99.98", "0-1 {Black mates (Kest)}\n"},
      {"k7/8/2K5/8/8/8/8/7R w - - 0 1", " 99.96", nullptr},
      {"k7/p7/1K6/8/8/8/8/7R w - - 0 1", " 99.94", nullptr},
  };
  for (const Case& c : cases) {
    TempDirectory d;
    RunResult r = ProgramDriver::run(KESTX, {"m=6"}, d.path(), std::string("setboard ") + c.fen + "\ngo\n");
    const std::vector<AnalysisLine> lines = analysisLines(r.output);
    ASSERT_FALSE(lines.empty()) << c.fen;
    char expected[16];
    std::snprintf(expected, sizeof expected, "%6.2f", lines.back().score / 100.0);
    EXPECT_EQ(std::string(expected), c.score) << c.fen;
    if (c.result) {
      EXPECT_NE(r.output.find(c.result), std::string::npos) << c.fen;
      EXPECT_EQ(lines.back().depth, 2) << c.fen;
    }
  }
}

// The header needs "post"; the console lines are printed either way.
TEST_F(SearchCommandTest, PostSwitchesTheHeader) {
  RunResult off = runSmall("nopost\ndepth 2\ngo\n");
  EXPECT_EQ(off.output.find(HEADER), std::string::npos);
  EXPECT_FALSE(analysisLines(off.output).empty());
  TempDirectory d;
  RunResult on = ProgramDriver::run(KESTX, {"m=6"}, d.path(), "nopost\npost\ndepth 2\ngo\n");
  EXPECT_NE(on.output.find("wt> " + HEADER), std::string::npos);
}

TEST_F(SearchCommandTest, HintAndLookupWithAnEmptyTable) {
  RunResult r = runSmall("hint\nhashlookup\n");
  EXPECT_NE(r.output.find("wt> no good move found\n"), std::string::npos);
  EXPECT_NE(r.output.find("wt> - - -\n"), std::string::npos);
}

// Numbers of the table displays show 6 decimals until the first console
// analysis line and 1 afterwards; xboard lines leave the precision alone.
TEST_F(SearchCommandTest, DisplayPrecisionBeforeAndAfterConsoleAnalysis) {
  {
    ProgramDriver d(KESTX, {"m=6"}, dir.path());
    d.send("xboard\npost\nsd 3\ngo\n");
    ASSERT_TRUE(d.waitFor("move ", 60s)) << d.output();
    ASSERT_TRUE(d.waitFor("\n", 5s));
    d.send("hashlookup\ndh\nd\n");
    ASSERT_TRUE(d.waitFor("pawn table collisions:", 20s)) << d.output();
    const std::string out = d.output();
    EXPECT_TRUE(std::regex_search(out, std::regex("\n[0-9]+ -?[0-9]+ [0-9]+ [0-9]+ ([^ \n]+ )+\n")));
    EXPECT_TRUE(std::regex_search(out, std::regex("\nvalue        = -?[0-9]+\\.[0-9]{6}\n"))) << out;
    EXPECT_TRUE(
        std::regex_search(out, std::regex("\nmain table full:       [0-9]+\\.[0-9]{6}%, [0-9]+ records\n")));
    EXPECT_EQ(d.finish(), 0);
  }
  TempDirectory other;
  RunResult r = ProgramDriver::run(KESTX, {"m=6"}, other.path(), "dh\ndepth 2\ngo\n");
  EXPECT_NE(r.output.find("\nmain table full:       0.000000%, 0 records\n"), std::string::npos);
  EXPECT_TRUE(
      std::regex_search(r.output, std::regex("\nmain table full:       [0-9]+\\.[0-9]%, [0-9]+ records\n")));
}

// ------------------------------------------------------ table commands

const std::string STATISTICS_AT_START_UP =
    "\nHash table statistics:\n"
    "=====================\n"
    "main transposition table = 1MB,\n"
    "(65536 records, 16 bytes/record)\n"
    "main table full:       0.000000%, 0 records\n"
    "main table hits:        -----\n"
    "main table misses:      -----\n"
    "main table collisions:  -----\n"
    "\n"
    "pawn transposition table = 3125KB,\n"
    " (100000 records, 32 bytes/record)\n"
    "pawn table full:         0.0%, 0 records\n"
    "pawn table hits:        -----\n"
    "pawn table misses:      -----\n"
    "pawn table collisions:  -----\n";

TEST_F(SearchCommandTest, StatisticsRightAfterStartUp) {
  RunResult r = runSmall("dh\n");
  EXPECT_NE(r.output.find("wt> " + START_BOARD + STATISTICS_AT_START_UP + "wt> "), std::string::npos)
      << r.output;
}

TEST_F(SearchCommandTest, HashsizeResizesTheMainTable) {
  RunResult r = run("dh\nhashsize 32\nhashsize 1\n", {"m=10"});
  EXPECT_NE(r.output.find("main transposition table = 5MB,\n(327680 records, 16 bytes/record)\n"),
            std::string::npos);
  EXPECT_NE(r.output.find("wt> hashtable resized to 32 MB\n" + START_BOARD +
                          "\nHash table statistics:\n=====================\n"
                          "main transposition table = 32MB,\n(2097152 records, 16 bytes/record)\n"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("wt> hashtable resized to 1 MB\n" + START_BOARD +
                          "\nHash table statistics:\n=====================\n"
                          "main transposition table = 1MB,\n(65536 records, 16 bytes/record)\n"),
            std::string::npos);
}

// "hashclear" empties the table; the hint then comes from the line the
// engine played, until a new game leaves no line for the position.
TEST_F(SearchCommandTest, HashclearForgetsTheTablesLineButNotTheEnginesLine) {
  ConsoleSession s(dir.path());
  s.command("depth 3");
  s.command("go");
  const std::string hint = s.command("hint");
  EXPECT_EQ(hint.rfind("Hint: ", 0), 0u);
  s.command("hashclear");
  EXPECT_EQ(s.command("hashlookup").rfind("- - -\n", 0), 0u);
  EXPECT_EQ(s.command("hint"), hint);
  s.command("new");
  EXPECT_EQ(s.command("hint").rfind("no good move found\n", 0), 0u);
}

// ------------------------------------------------------------- settings

// The search depth is kept within 1 ... 64; the benchmark report shows it.
TEST_F(SearchCommandTest, DepthAndTimeSettingsAsTheReportShowsThem) {
  struct Case {
    const char* commands;
    const char* reported;
  };
  const Case cases[] = {
      {"", "Search time               = 15 s\nSearch depth              = 32\n"},
      {"depth 0\n", "Search time               = 15 s\nSearch depth              = 1\n"},
      {"depth 100\n", "Search time               = 15 s\nSearch depth              = 64\n"},
      {"depth -3\n", "Search time               = 15 s\nSearch depth              = 1\n"},
      {"depth 7\ntime 3\n", "Search time               = 3 s\nSearch depth              = 7\n"},
  };
  for (const Case& c : cases) {
    TempDirectory d;
    ProgramDriver::run(KESTX, {"m=6"}, d.path(), std::string(c.commands) + "bench none.fen\n");
    EXPECT_NE(d.read("bench.txt").find(c.reported), std::string::npos) << c.commands << d.read("bench.txt");
  }
}

// "resign" is printed when the score is at or below the threshold (never
// above -600) and the engine has more than a minute on its clock; play
// goes on.
TEST_F(SearchCommandTest, ResignThreshold) {
  const char* queenDown = "3qk3/8/8/8/8/8/4P3/4K3 w - - 0 1";  // about -9.6
  const char* rookDown = "4k3/r7/8/8/8/8/4P3/4K3 w - - 0 1";   // about -5.1
  struct Case {
    const char* setting;
    const char* clock;  // centiseconds
    const char* fen;
    bool resigns;
  };
  const Case cases[] = {
      {"", "700000", queenDown, false},                       // default -99999
      {"resignthreshold -300\n", "700000", queenDown, true},  // -300 acts as -600
      {"resignthreshold -300\n", "700000", rookDown, false},
      {"resignthreshold -1000\n", "700000", queenDown, false},
      {"resignthreshold -1000\n", "700000", "3qk3/8/8/8/8/8/8/4K3 w - - 0 1", true},
      {"resignthreshold -300\n", "5000", queenDown, false},  // 50 s left
  };
  for (const Case& c : cases) {
    TempDirectory d;
    RunResult r = ProgramDriver::run(
        KESTX, {"m=6"}, d.path(),
        std::string("xboard\nsd 4\n") + c.setting + "time " + c.clock + "\nsetboard " + c.fen + "\ngo\n");
    const std::string trace = std::string(c.setting) + c.clock + " " + c.fen;
    EXPECT_TRUE(std::regex_search(r.output, std::regex("\nmove [a-h][1-8][a-h][1-8]\n"))) << trace;
    EXPECT_EQ(r.output.find("resign\n") != std::string::npos, c.resigns) << trace << r.output;
    if (c.resigns) {
      EXPECT_TRUE(std::regex_search(r.output, std::regex("\nmove [a-h][1-8][a-h][1-8]\nresign\n"))) << trace;
    }
  }
}

// Pondering in xboard mode after the automatic reply: on with "hard" (the
// default), off with "easy". A line from the interface ends it.
TEST_F(SearchCommandTest, EasyAndHardSwitchPonderingAfterTheReply) {
  {
    ProgramDriver d(KESTX, {"m=6"}, dir.path());
    d.send("xboard\npost\nsd 3\nhard\nnew\ne2e4\n");
    ASSERT_TRUE(d.waitFor("move ", 60s));
    // Ponder lines: depth, score, centiseconds, nodes, "(... ", the move
    // pondered on, then the line.
    ASSERT_TRUE(d.waitFor("(... ", 60s)) << d.output();
    EXPECT_TRUE(
        std::regex_search(d.output(), std::regex("\n[0-9]+ -?[0-9]+ [0-9]+ [0-9]+\\(\\.\\.\\. [^ \n]+ ")));
    const auto sent = Clock::now();
    d.sendLine("quit");
    EXPECT_EQ(d.finish(20s), 0);
    EXPECT_LT(secondsSince(sent), 10.0);
  }
  TempDirectory other;
  ProgramDriver d(KESTX, {"m=6"}, other.path());
  d.send("xboard\npost\nsd 3\neasy\nnew\ne2e4\n");
  ASSERT_TRUE(d.waitFor("move ", 60s));
  std::this_thread::sleep_for(500ms);
  d.sendLine("ping 7");
  ASSERT_TRUE(d.waitFor("pong 7\n", 20s));
  EXPECT_EQ(d.output().find("(... "), std::string::npos);
  EXPECT_EQ(d.finish(), 0);
}

// ------------------------------------------------------------- benchmark

const std::string THREE_POSITIONS =
    "[White \"Alpha\"]\n[Black \"Beta\"]\n[FEN \"k7/8/1K6/8/8/8/8/2Q5 w - - 0 1\"]\n"
    "[White \"Gamma\"]\n[Black \"Delta\"]\n[FEN \"r5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1\"]\n"
    "[FEN \"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\"]\n";

const std::string REPORT_HEAD_AFTER_DATE =
    "Version: Kest 1.3 ZQ\n"
    "Search time               = 15 s\n"
    "Search depth              = 3\n"
    "Hash table size           = 1 MB\n"
    "WARNING: OPENING BOOK IS PROBED!!"
    "\npos   score   depth    knods      time    white        black  best move\n";

// A date line: weekday, month, day right-aligned in two, time, year.
const std::regex DATE_LINE(
    "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 1-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9] [0-9]{4}\n");

TEST_F(SearchCommandTest, BenchReportLayout) {
  dir.write("three.fen", THREE_POSITIONS);
  // "bench" is the last line: a line waiting behind it would stop every
  // search at its first poll.
  RunResult r = runSmall("depth 3\nbench three.fen\n");
  EXPECT_EQ(r.exitStatus, 0);
  const std::string report = dir.read("bench.txt");
  const std::vector<std::string> lines = linesOf(report);
  ASSERT_EQ(lines.size(), 15u) << report;
  const std::string head =
      "RESULT OF BENCHMARK: three.fen\n==============================================\n\n";
  ASSERT_EQ(report.compare(0, head.size(), head), 0) << report;
  EXPECT_TRUE(std::regex_match(lines[3] + "\n", DATE_LINE)) << lines[3];
  const std::size_t afterDate = head.size() + lines[3].size() + 1;
  EXPECT_EQ(report.compare(afterDate, REPORT_HEAD_AFTER_DATE.size(), REPORT_HEAD_AFTER_DATE), 0) << report;

  // "%3d. %6.2f    %2d     %6d %9.3f %10s %10s %10s"
  const std::regex row(
      "([ 0-9]{2}[0-9])\\. ([-. 0-9]{6})    ([ 0-9]{2})     ([ 0-9]{6}) ([ .0-9]{9}) (.{10}) (.{10}) "
      "(.{10})");
  struct Row {
    const char* start;  // number, score and depth
    const char* names;  // white, black and the best move
  };
  const Row expected[] = {
      {"  1.  99.98     1", "      Alpha       Beta        Qc8"},
      {"  2.  99.98     1", "      Gamma      Delta        Ra1"},
      {"  3. ", "      Gamma      Delta"},
  };
  long long knodes = 0;
  double seconds = 0;
  for (int i = 0; i < 3; ++i) {
    const std::string& l = lines[10 + i];
    std::smatch m;
    ASSERT_TRUE(std::regex_match(l, m, row)) << l;
    EXPECT_EQ(l.rfind(expected[i].start, 0), 0u) << l;
    EXPECT_NE(l.find(expected[i].names, 35), std::string::npos) << l;
    knodes += std::stoll(m[4]);
    seconds += std::stod(m[5]);
  }
  EXPECT_EQ(lines[12].substr(15, 2), " 3");  // three moves in the line
  std::smatch total;
  ASSERT_TRUE(
      std::regex_match(lines[13], total, std::regex("total:               ([ 0-9]{6}[0-9]) ([ .0-9]{9}) ")))
      << lines[13];
  EXPECT_GE(std::stoll(total[1]), knodes);
  EXPECT_LE(std::stoll(total[1]), knodes + 2);
  EXPECT_NEAR(std::stod(total[2]), seconds, 0.0021);
  EXPECT_TRUE(std::regex_match(lines[14], std::regex("average search speed: [ 0-9]{3}[0-9]+ knods/s ")))
      << lines[14];
  EXPECT_EQ(report.back(), '\n');

  // On the console: each position's board and its search, then the initial
  // position of a new game.
  EXPECT_EQ(occurrences(r.output, HEADER), 3);
  EXPECT_NE(r.output.find(diagramOf("k7/8/1K6/8/8/8/8/2Q5")), std::string::npos);
  const std::string end = START_BOARD + "wt> quit\n";
  ASSERT_GE(r.output.size(), end.size());
  EXPECT_EQ(r.output.substr(r.output.size() - end.size()), end);
}

TEST_F(SearchCommandTest, BenchWithoutAReadableFile) {
  struct Case {
    const char* command;
    const char* name;
  };
  for (const Case c : {Case{"bench missing.fen", "missing.fen"}, Case{"bench", ""}}) {
    TempDirectory d;
    RunResult r = ProgramDriver::run(KESTX, {"m=6"}, d.path(), std::string(c.command) + "\n");
    EXPECT_NE(r.output.find(std::string("wt> Kest> error opening file: ") + c.name + "\n"), std::string::npos)
        << r.output;
    const std::string report = d.read("bench.txt");
    EXPECT_EQ(report.rfind(std::string("RESULT OF BENCHMARK: ") + c.name + "\n", 0), 0u);
    const std::string tail =
        "WARNING: OPENING BOOK IS PROBED!!\npos   score   depth    knods      time    white        black  "
        "best move\n"
        "total:                     0     0.000 \n"
        "average search speed:    0 knods/s \n";
    ASSERT_GE(report.size(), tail.size());
    EXPECT_EQ(report.substr(report.size() - tail.size()), tail) << report;
  }
}

// Positions without a legal move get a row of their own: the score of
// the side to move, no moves in the line and an empty best-move field.
TEST_F(SearchCommandTest, BenchRowsForPositionsWithoutMoves) {
  dir.write("ended.fen",
            "[White \"Mated\"]\n[Black \"Side\"]\n"
            "[FEN \"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3\"]\n"
            "[White \"Stale\"]\n[Black \"Mate\"]\n[FEN \"k7/2Q5/1K6/8/8/8/8/8 b - - 0 1\"]\n");
  RunResult r = runSmall("bench ended.fen\n");
  EXPECT_EQ(r.exitStatus, 0);
  const std::string report = dir.read("bench.txt");
  EXPECT_NE(report.find("\n  1. -99.99     0          0     0.000      Mated       Side           \n"
                        "  2.   0.00     0          0     0.000      Stale       Mate           \n"
                        "total:                     0     0.000 \n"),
            std::string::npos)
      << report;
}

// A report file that cannot be written is named once; the searches run. A
// directory in the way fails the open even for the superuser; a pipe held
// the command in the open until a reader came.
TEST_F(SearchCommandTest, BenchWithAnUnwritableReport) {
  for (const bool pipe : {false, true}) {
    SCOPED_TRACE(pipe ? "pipe" : "directory");
    TempDirectory d;
    d.write("three.fen", THREE_POSITIONS);
    if (pipe)
      ASSERT_EQ(mkfifo(d.file("bench.txt").c_str(), 0644), 0);
    else
      std::filesystem::create_directory(d.file("bench.txt"));
    RunResult r = ProgramDriver::run(KESTX, {"m=6"}, d.path(), "depth 2\nbench three.fen\n");
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(occurrences(r.output, "Kest> error opening file: bench.txt\n"), 1) << r.output;
    EXPECT_EQ(occurrences(r.output, HEADER), 3);
    EXPECT_NE(r.output.find(" 99.98 "), std::string::npos);
  }
}

// ------------------------------------------------------------ speed test

TEST_F(SearchCommandTest, SpeedTestLines) {
#ifdef KEST_CONSISTENCY_CHECKS
  GTEST_SKIP() << "minutes long with the consistency checks";
#endif
  RunResult r = runSmall("speedtest\n");
  struct Case {
    const char* count;  // width 8
    const char* label;
    const char* unit;
  };
  // In the initial position: 20 moves.
  const Case cases[] = {
      {"20000000", " moves is ", " kmovesps for MoveGenerator"},
      {"20000000", " makemoves is ", " kmovesps for \\[un\\]makeMove"},
      {" 6000000", " gen/make/unmake is ", " kmovesps for gen/make/unmake"},
      {" 2500000", " evaluations is ", " kevalsps"},
      {"10000000", " isAttacked is ", " kchecksps"},
  };
  std::string pattern = "wt> ";
  for (const Case& c : cases)
    pattern += std::string("([ 0-9]{4}[0-9]|[0-9]{6,}) ms for ") + c.count + c.label +
               "([ 0-9]{4}[0-9]|[0-9]{6,})" + c.unit + "\n";
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.output, m, std::regex(pattern))) << r.output;
  for (int i = 0; i < 5; ++i) {
    const long long ms = std::stoll(m[1 + 2 * i]), rate = std::stoll(m[2 + 2 * i]);
    const long long count = std::stoll(cases[i].count);
    EXPECT_EQ(rate, count / std::max(ms, 1LL)) << i;
  }
  EXPECT_NE(r.output.find(" kchecksps\n" + START_BOARD + "wt> "),
            std::string::npos);  // the board is as it was
}

// --------------------------------------------------------- time and input

TEST_F(SearchCommandTest, TimeLimitEndsTheSearch) {
  ConsoleSession s(dir.path());
  s.command("time 2");
  const auto start = Clock::now();
  const std::string out = s.command("go");
  EXPECT_LT(secondsSince(start), 4.0);
  EXPECT_NE(out.find("bl> "), std::string::npos);
  const std::vector<AnalysisLine> lines = analysisLines(out);
  ASSERT_FALSE(lines.empty());
  EXPECT_LT(lines.back().depth, 32);
}

// A line typed while the engine thinks or ponders stops it at once; the
// line then runs as the next command.
TEST_F(SearchCommandTest, TypedLineStopsGoCcAndPonder) {
  struct Case {
    const char* command;
    int movesMade;
  };
  for (const Case c : {Case{"go", 1}, Case{"cc", 1}, Case{"ponder", 0}}) {
    SCOPED_TRACE(c.command);
    TempDirectory d;
    ConsoleSession s(d.path());
    s.command("time 1000");
    s.driver().sendLine(c.command);
    // The search is under way once its first line is out.
    ASSERT_TRUE(s.driver().waitFor(" 1 ", 60s)) << s.driver().output();
    std::this_thread::sleep_for(300ms);
    const auto sent = Clock::now();
    s.driver().sendLine("game");
    std::string searched, game;
    ASSERT_TRUE(s.nextPrompt(20s, &searched));
    ASSERT_TRUE(s.nextPrompt(20s, &game));
    EXPECT_LT(secondsSince(sent), 10.0);
    const std::vector<AnalysisLine> lines = analysisLines(searched);
    ASSERT_FALSE(lines.empty());
    if (c.movesMade == 1) {
      // The best move found so far is played, and only that one.
      EXPECT_EQ(game.rfind(" 1. " + lines.back().moves[0] + " \n", 0), 0u) << game;
      EXPECT_NE(game.find("bl> "), std::string::npos);
    } else {
      EXPECT_EQ(game, START_BOARD + "wt> ");  // nothing played, board restored
    }
  }
}

// Lines sent in one write with "go": the search stops at its first poll,
// a legal move is still played and the later lines run.
TEST_F(SearchCommandTest, PipedLinesAfterGoStillGetAMove) {
  RunResult r = runSmall("go\ngame\nd\n");
  EXPECT_EQ(r.exitStatus, 0);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.output, m, std::regex("bl>  1\\. (\\S+) \n"))) << r.output;
  EXPECT_TRUE(contains(legalShortTexts("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"), m[1].str()));
  EXPECT_EQ(occurrences(r.output, "bl> "), 3);

  // The same with an interface: its move, then "?" in the same write.
  TempDirectory d;
  r = ProgramDriver::run(KESTX, {"m=6"}, d.path(), "xboard\nnew\ne2e4\n?\nforce\n");
  EXPECT_EQ(r.exitStatus, 0);
  ASSERT_TRUE(std::regex_search(r.output, m, std::regex("\nmove ([a-h][1-8][a-h][1-8])\n"))) << r.output;
  HashKeys keys;
  LibcRandom random;
  generateKeys(keys, random);
  Board b(keys);
  setBoardFromFen(b, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3");
  EXPECT_FALSE(legalMove(b, m[1].str()).isNull()) << m[1];
}

// ----------------------------------------------- moves taken from the table

// The table does not see castling and e.p. rights: a line learnt where a
// move was legal must not be shown, played or pondered on where it is not.
TEST_F(SearchCommandTest, TableMovesIllegalUnderOtherRightsAreNotUsed) {
  struct Case {
    const char* withRight;
    const char* withoutRight;
    const char* move;  // best where legal
  };
  const Case cases[] = {
      {"4k3/3r4/8/3pP3/8/8/8/4K3 w - d6 0 1", "4k3/3r4/8/3pP3/8/8/8/4K3 w - - 0 1", "exd6"},
      {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1",
       "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w kq - 0 1", "O-O"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.move);
    TempDirectory d;
    ConsoleSession s(d.path());
    s.command(std::string("setboard ") + c.withRight);
    s.command("depth 3");
    const std::vector<AnalysisLine> learnt = analysisLines(s.command("go"));
    ASSERT_FALSE(learnt.empty());
    ASSERT_EQ(learnt.back().moves[0], c.move);  // the table now holds it

    const std::vector<std::string> legal = legalShortTexts(c.withoutRight);
    ASSERT_FALSE(contains(legal, c.move));
    s.command(std::string("setboard ") + c.withoutRight);
    EXPECT_EQ(s.command("hint").rfind("no good move found\n", 0), 0u);
    s.command("depth 1");
    const std::string played = s.command("go");
    for (const AnalysisLine& a : analysisLines(played))
      EXPECT_TRUE(contains(legal, a.moves[0])) << a.moves[0];
    std::smatch m;
    const std::string game = s.command("game");
    ASSERT_TRUE(std::regex_search(game, m, std::regex("^ 1\\. (\\S+) \n"))) << game;
    EXPECT_TRUE(contains(legal, m[1].str())) << m[1];

    // Pondering: the expected reply of the side to move is looked up and
    // made first; here there is none (the line is learnt again, as the
    // search above replaced it), so the position itself is searched.
    s.command(std::string("setboard ") + c.withRight);
    s.command("depth 3");
    ASSERT_EQ(analysisLines(s.command("go")).back().moves[0], c.move);
    s.command(std::string("setboard ") + c.withoutRight);
    s.driver().sendLine("ponder");
    ASSERT_TRUE(s.driver().waitFor(" 1 ", 60s));
    std::this_thread::sleep_for(200ms);
    s.driver().sendLine("d");
    std::string pondered, board;
    ASSERT_TRUE(s.nextPrompt(20s, &pondered));
    ASSERT_TRUE(s.nextPrompt(20s, &board));
    const std::vector<AnalysisLine> ponderLines = analysisLines(pondered);
    ASSERT_FALSE(ponderLines.empty());
    for (const AnalysisLine& a : ponderLines) EXPECT_TRUE(contains(legal, a.moves[0])) << a.moves[0];
    std::string placement = c.withoutRight;
    const std::string diagram = diagramOf(placement.substr(0, placement.find(' ')));
    EXPECT_EQ(board, diagram + diagram + "wt> ");  // "d", then the prompt's board
  }
}

// --------------------------------------------- wide, deep and long searches

// Fifteen queens against a full army: "moves" lists every move, and a
// search to depth 3 runs (and stays clean under the sanitizers).
TEST_F(SearchCommandTest, FifteenQueensMovesAndSearch) {
  const std::string fen = "rnbqkbnr/pppppppp/8/Q2QQ1Q1/Q6Q/Q2Q3Q/KQQ5/3QQ1QQ w - - 0 1";
  RunResult r = runSmall("setboard " + fen + "\nmoves\ndepth 3\ngo\n");
  EXPECT_EQ(r.exitStatus, 0);
  const std::size_t captures = r.output.find("captures:\n"), quiet = r.output.find("non-captures:\n");
  ASSERT_NE(quiet, std::string::npos);
  EXPECT_NE(r.output.find("\n145:", quiet), std::string::npos);
  EXPECT_EQ(r.output.find("\n146:", quiet), std::string::npos);
  EXPECT_NE(r.output.substr(captures, quiet - captures).find("\n1:"), std::string::npos);
  const std::vector<AnalysisLine> lines = analysisLines(r.output);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().depth, 3);
  EXPECT_NE(r.output.find("bl> "), std::string::npos);
}

// The deepest setting on simple endgames ends by time, with a legal move.
TEST_F(SearchCommandTest, DepthSixtyFourOnSimpleEndgames) {
  const char* fen = "8/8/8/4k3/8/8/8/KQ6 w - - 0 1";
  RunResult r = runSmall(std::string("setboard ") + fen + "\ndepth 100\ntime 1\ngo\n");
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_NE(r.output.find("bl> "), std::string::npos) << r.output;
  TempDirectory d;
  r = ProgramDriver::run(KESTX, {"m=6"}, d.path(),
                         "xboard\nsd 64\nsetboard 8/8/4k3/8/8/3K4/3P4/8 w - - 0 1\ngo\n");
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_TRUE(std::regex_search(r.output, std::regex("\nmove [a-h][1-8][a-h][1-8]\n"))) << r.output;
}

// A typed game of more than 350 plies without a draw, then a deep search.
TEST_F(SearchCommandTest, DeepSearchAfterAVeryLongGame) {
  const char* fen = "4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 w - - 0 1";
  HashKeys keys;
  LibcRandom random;
  generateKeys(keys, random);
  Board b(keys);
  setBoardFromFen(b, fen);
  const std::vector<std::string> game = quietWalk(b, 360, 40);
  ASSERT_EQ(game.size(), 360u);
  RunResult r = runSmall(std::string("setboard ") + fen + "\n" + asLines(game) + "depth 8\ngo\n");
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.output.find("Error"), std::string::npos);
  EXPECT_EQ(r.output.find("1/2-1/2"), std::string::npos);
  const std::vector<AnalysisLine> lines = analysisLines(r.output);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().depth, 8);
  // White moved 181 times: the prompt after the engine's move is black's.
  EXPECT_NE(r.output.rfind("bl> quit\n"), std::string::npos);
}

// ------------------------------------------------------ bench signature

// The fixed signature of the search: node totals of "kestx bench". A
// change of these numbers means the search now visits other nodes.
struct SignatureCase {
  std::vector<std::string> args;
  const char* total;
};

void checkSignature(const SignatureCase& c) {
  TempDirectory d;
  RunResult r = ProgramDriver::run(KESTX, c.args, d.path(), "", 600s);
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_NE(r.output.find(std::string("\nNodes searched: ") + c.total + "\n"), std::string::npos) << r.output;
  EXPECT_TRUE(std::regex_search(r.output, std::regex("\nNodes/second: [0-9]+\n$")));
  for (int n = 1; n <= 30; ++n) {
    char row[32];
    std::snprintf(row, sizeof row, "position %2d: ", n);
    EXPECT_EQ(occurrences(r.output, row), 1) << row;
  }
  EXPECT_TRUE(std::regex_search(r.output, std::regex("(^|\n)position  1: +[0-9]+ nodes  \\S+\n")));
}

TEST(BenchSignature, DepthFour) { checkSignature({{"bench", "4"}, "543026"}); }

TEST(BenchSignature, DefaultDepth) {
#ifdef KEST_CONSISTENCY_CHECKS
  GTEST_SKIP() << "slow with the consistency checks";
#endif
  checkSignature({{"bench"}, "6564806"});
}

// --------------------------------------------------------- pending fixes

// An interface that closes its end while the engine ponders: in xboard
// mode input that has ended counts as input waiting, so pondering stops
// and the program ends as it does at the end of input.
TEST(XboardInput, PonderingStopsAtTheEndOfInput) {
  TempDirectory d;
  RunResult r = ProgramDriver::run(KESTX, {"m=6"}, d.path(), "xboard\nnew\ne2e4\n", 10s);
  EXPECT_TRUE(std::regex_search(r.output, std::regex("\nmove [a-h][1-8][a-h][1-8]\n"))) << r.output;
  EXPECT_EQ(r.exitStatus, 0) << "still pondering after the end of input";
}

}  // namespace
}  // namespace kest::testing
