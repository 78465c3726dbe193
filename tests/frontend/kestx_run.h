#pragma once
// Helpers for tests that run the real kestx program.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/board.h"
#include "core/display.h"
#include "core/fen.h"
#include "core/legality.h"
#include "notation/move_text.h"
#include "tests/support/output_text.h"
#include "tests/support/program_driver.h"

namespace kest::testing {

inline const std::string KESTX = KESTX_PATH;

// A temporary working directory and a one-shot run of kestx in it.
class KestxTest : public ::testing::Test {
 protected:
  RunResult run(const std::string& input, const std::vector<std::string>& args = {}) {
    return ProgramDriver::run(KESTX, args, dir.path(), input);
  }

  // A run with a small main table, so that start-up is quick.
  RunResult runSmall(const std::string& input) { return run(input, {"m=6"}); }

  TempDirectory dir;
};

// An interactive run of kestx at the console: lines are sent one at a time
// and each answer is read up to the next prompt ("wt> " or "bl> ").
class ConsoleSession {
 public:
  using ms = std::chrono::milliseconds;

  explicit ConsoleSession(const std::string& workDir, const std::vector<std::string>& args = {"m=6"})
      : driver_(KESTX, args, workDir) {
    started_ = nextPrompt(std::chrono::seconds(60), &startup_);
  }

  bool started() const { return started_; }
  const std::string& startup() const { return startup_; }

  // Sends a line and returns the output up to and including the next
  // prompt; what came, without a prompt, when none came in time.
  std::string command(const std::string& line, ms timeout = std::chrono::seconds(120)) {
    driver_.sendLine(line);
    std::string text;
    if (!nextPrompt(timeout, &text)) ADD_FAILURE() << "no prompt after " << line << "\n" << text;
    return text;
  }

  // Reads up to and including the next prompt.
  bool nextPrompt(ms timeout, std::string* text) {
    return driver_.waitForAny({"wt> ", "bl> "}, timeout, text);
  }

  ProgramDriver& driver() { return driver_; }

 private:
  ProgramDriver driver_;
  std::string startup_;
  bool started_ = false;
};

// The board diagram of a FEN position, as "d" prints it.
inline std::string diagramOf(const std::string& placement, const std::string& side = "w",
                             bool rotated = false) {
  static HashKeys keys;
  Board b(keys);
  EXPECT_TRUE(setupFEN<Edition::Kestx>(b, placement, side, "-", "-").ok());
  std::ostringstream out;
  displayBoard(out, b, BoardOrientation{rotated});
  return out.str();
}

// The lines of a text, without their line ends; a last line without one
// still counts.
inline std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// ------------------------------------------------ game lines made for tests

// Sets the board from a whole FEN line (placement, side, castling, e.p.);
// missing fields default to "w - -". Fails the test when it is refused.
inline void setBoardFromFen(Board& board, const std::string& fen) {
  std::istringstream in(fen);
  std::string f[4] = {"", "w", "-", "-"};
  for (std::string& field : f)
    if (!(in >> field)) break;
  const Result<> set = setupFEN<Edition::Kestx>(board, f[0], f[1], f[2], f[3]);
  ASSERT_TRUE(set.ok()) << set.message() << " in " << fen;
}

// The legal move with this coordinate text, or a null move.
inline Move legalMove(Board& board, const std::string& text) {
  MoveList list;
  generateLegalMoves<Edition::Kestx>(board, list);
  for (Move m : list)
    if (coordinateText(m) == text) return m;
  return Move{};
}

// Plays coordinate moves, failing the test at the first that is not legal.
inline void playMoves(Board& board, const std::vector<std::string>& texts) {
  for (const std::string& t : texts) {
    Move m = legalMove(board, t);
    ASSERT_FALSE(m.isNull()) << "not legal: " << t;
    makeMove<Edition::Kestx>(board, m);
  }
}

// A game line without draws or a finished game: plays `plies` legal moves
// without captures, reaching no position (placement and side) twice and
// always leaving the opponent a legal move. The moves are neither pawn
// moves nor captures (reversible), except that once `pushEvery` reversible
// plies have been made in a row the side to move pushes a pawn one square
// when it can (pushEvery 0: never). A depth-first walk that backs up when it
// gets stuck. Returns the coordinate texts; the board ends after the last
// move. Fails the test when no such walk is found.
class QuietWalk {
 public:
  QuietWalk(Board& board, int pushEvery) : board_(board), pushEvery_(pushEvery) {
    seen_.insert(board.signature());
  }

  std::vector<std::string> run(int plies) {
    if (!extend(plies, 0)) ADD_FAILURE() << "no quiet walk of " << plies << " plies";
    std::vector<std::string> texts;
    for (Move m : made_) texts.push_back(coordinateText(m));
    return texts;
  }

 private:
  bool extend(int left, int run) {
    if (left == 0) return true;
    if (++tries_ > 200000) return false;
    MoveList list;
    generateLegalMoves<Edition::Kestx>(board_, list);
    const bool pushFirst = pushEvery_ > 0 && run >= pushEvery_;
    for (int pass = 0; pass < 2; ++pass) {
      const bool wantPush = pass == 0 ? pushFirst : !pushFirst;
      if (wantPush && pushEvery_ == 0) continue;
      // Start at a different move each ply so that the men wander.
      for (std::size_t i = 0; i < list.size(); ++i) {
        const Move m = list[(i + made_.size() * 7) % list.size()];
        if (m.isCapture() || m.isCastle() || m.isPromotion() || m.isEnPassant()) continue;
        const bool pawn = kindOf(m.piece()) == PAWN;
        if (pawn != wantPush) continue;
        if (pawn && (m.to() - m.from() == 16 || m.from() - m.to() == 16)) continue;
        makeMove<Edition::Kestx>(board_, m);
        MoveList replies;
        generateLegalMoves<Edition::Kestx>(board_, replies);
        if (!seen_.count(board_.signature()) && !replies.empty()) {
          seen_.insert(board_.signature());
          made_.push_back(m);
          if (extend(left - 1, pawn ? 0 : run + 1)) return true;
          made_.pop_back();
          seen_.erase(board_.signature());
        }
        unmakeMove<Edition::Kestx>(board_, m);
      }
    }
    return false;
  }

  Board& board_;
  int pushEvery_;
  std::set<Key> seen_;
  MoveList made_;
  int tries_ = 0;
};

inline std::vector<std::string> quietWalk(Board& board, int plies, int pushEvery = 0) {
  return QuietWalk(board, pushEvery).run(plies);
}

// The texts joined, each followed by a line end: typed input.
inline std::string asLines(const std::vector<std::string>& texts) {
  std::string s;
  for (const std::string& t : texts) s += t + "\n";
  return s;
}

}  // namespace kest::testing
