#pragma once
// The moves of a node of the full-strength search, handed out in stages so
// that a node cut off early does no work for the moves it never reaches:
// the table move; the captures and queen promotions that do not lose
// material in the exchange, best victim first and cheapest attacker among
// equal victims; the killers and the counter move; the other quiet moves by
// their history; last the captures that lose material and the
// under-promotions, in the order their exchange was looked at.

#include <cstdint>
#include <span>
#include <vector>

#include "core/board.h"
#include "core/move.h"
#include "search/move_picker.h"
#include "search/static_exchange.h"

namespace kest {

// The order score of a capture or promotion: ten times the exchange value
// of the man taken (and of the piece promoted to) less a tenth of the
// mover's.
inline int victimAttackerScore(Move m) {
  int s = 10 * exchangeValue(m.capture()) - exchangeValue(m.piece()) / 10;
  if (m.isPromotion()) s += 10 * exchangeValue(m.promote());
  return s;
}

class StagedMovePicker {
 public:
  enum class Stage : std::uint8_t { TableMove, GoodCapture, Killer, Quiet, BadCapture, Done };

  // Room for the moves of nearly every position is made at once.
  StagedMovePicker() {
    captures_.reserve(ROOM);
    quiets_.reserve(ROOM);
    bad_.reserve(ROOM);
    rest_.reserve(ROOM);
  }

  // Takes the node's generated moves, the table move (null for none; a
  // move that is not among them is left out), and the killers and the
  // counter move in the order they are tried, when they are among the
  // quiet moves and differ from the table move and from each other.
  void start(const Board& board, std::span<const Move> moves, Move tableMove, Move killer1, Move killer2,
             Move counter) {
    board_ = &board;
    moves_ = moves;
    tableMove_ = tableMove;
    special_[0] = killer1;
    special_[1] = killer2;
    special_[2] = counter;
    stage_ = Stage::TableMove;
    skipQuiets_ = false;
    next_ = 0;
  }

  // No quiet move is handed out from now on (late-move pruning).
  void skipQuiets() { skipQuiets_ = true; }

  // The stage of the move last handed out and, for one of the quiet stage,
  // the score it was ordered by.
  Stage stage() const { return current_; }
  int quietScore() const { return currentScore_; }

  // The next move; false when none is left. `scoreQuiet(move)` gives a
  // quiet move's history score; it is asked once per quiet move, when the
  // quiet stage begins.
  template <class ScoreQuiet>
  bool next(Move& m, ScoreQuiet&& scoreQuiet) {
    for (;;) {
      switch (stage_) {
        case Stage::TableMove:
          splitMoves();
          stage_ = Stage::GoodCapture;
          if (tableFound_) return handOut(m, tableMove_, Stage::TableMove);
          break;
        case Stage::GoodCapture:
          while (next_ < captures_.size()) {
            const Move c = selectBest(next_++);
            if ((c.isPromotion() && kindOf(c.promote()) != QUEEN) || !exchangeAtLeast(*board_, c, 0)) {
              bad_.push_back(c);
              continue;
            }
            return handOut(m, c, Stage::GoodCapture);
          }
          stage_ = Stage::Killer;
          next_ = 0;
          break;
        case Stage::Killer:
          while (next_ < SPECIAL_MOVES) {
            const std::size_t i = next_++;
            if (!skipQuiets_ && isSpecialHere(i)) return handOut(m, special_[i], Stage::Killer);
          }
          stage_ = Stage::Quiet;
          if (!skipQuiets_) scoreQuiets(scoreQuiet);
          next_ = 0;
          break;
        case Stage::Quiet:
          while (!skipQuiets_ && next_ < quiets_.size()) {
            const Entry e = quiets_[next_++];
            if (e.move == special_[0] || e.move == special_[1] || e.move == special_[2]) continue;
            currentScore_ = e.score;
            return handOut(m, e.move, Stage::Quiet);
          }
          stage_ = Stage::BadCapture;
          next_ = 0;
          break;
        case Stage::BadCapture:
          if (next_ < bad_.size()) return handOut(m, bad_[next_++], Stage::BadCapture);
          stage_ = Stage::Done;
          break;
        case Stage::Done:
          return false;
      }
    }
  }

  // Hands the moves not handed out yet, in the order they would come, to
  // `picker`, for a node whose rest several threads share.
  template <class ScoreQuiet>
  void passRest(MovePicker& picker, ScoreQuiet&& scoreQuiet) {
    rest_.clear();
    for (Move m; next(m, scoreQuiet);) rest_.push_back(m);
    picker.startInOrder(rest_);
  }

 private:
  static constexpr std::size_t SPECIAL_MOVES = 3;
  static constexpr std::size_t ROOM = 128;
  struct Entry {
    Move move;
    int score;
  };

  bool handOut(Move& m, Move chosen, Stage stage) {
    m = chosen;
    current_ = stage;
    return true;
  }

  // The captures and promotions with their order score, apart from the
  // quiet moves; the table move is looked for and left out of both.
  void splitMoves() {
    captures_.clear();
    quiets_.clear();
    bad_.clear();
    tableFound_ = false;
    for (Move m : moves_) {
      if (!tableMove_.isNull() && m == tableMove_) {
        tableFound_ = true;
      } else if (m.isCapture() || m.isPromotion()) {
        captures_.push_back({m, victimAttackerScore(m)});
      } else {
        quiets_.push_back({m, 0});
      }
    }
    next_ = 0;
  }

  // Brings the best capture from `from` on to `from` (the earliest of
  // equal ones) and returns it.
  Move selectBest(std::size_t from) {
    std::size_t best = from;
    for (std::size_t i = from + 1; i < captures_.size(); ++i)
      if (captures_[i].score > captures_[best].score) best = i;
    std::swap(captures_[from], captures_[best]);
    return captures_[from].move;
  }

  // Whether special move i is a quiet move of the node, not the table
  // move, and not one of the special moves before it.
  bool isSpecialHere(std::size_t i) const {
    const Move k = special_[i];
    if (k.isNull() || k == tableMove_) return false;
    for (std::size_t j = 0; j < i; ++j)
      if (special_[j] == k) return false;
    for (const Entry& e : quiets_)
      if (e.move == k) return true;
    return false;
  }

  // The quiet moves by descending score; equal scores keep their order.
  template <class ScoreQuiet>
  void scoreQuiets(ScoreQuiet& scoreQuiet) {
    for (Entry& e : quiets_) e.score = scoreQuiet(e.move);
    for (std::size_t i = 1; i < quiets_.size(); ++i) {
      const Entry x = quiets_[i];
      std::size_t j = i;
      for (; j > 0 && quiets_[j - 1].score < x.score; --j) quiets_[j] = quiets_[j - 1];
      quiets_[j] = x;
    }
  }

  const Board* board_ = nullptr;
  std::span<const Move> moves_;
  Move tableMove_;
  Move special_[SPECIAL_MOVES];
  bool tableFound_ = false;
  bool skipQuiets_ = false;
  Stage stage_ = Stage::Done;
  Stage current_ = Stage::Done;
  int currentScore_ = 0;
  std::size_t next_ = 0;
  // Their room grows as needed and never shrinks.
  std::vector<Entry> captures_;
  std::vector<Entry> quiets_;
  std::vector<Move> bad_;
  std::vector<Move> rest_;
};

}  // namespace kest
