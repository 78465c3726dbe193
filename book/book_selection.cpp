#include "book/book_selection.h"

#include <algorithm>
#include <iomanip>
#include <string>
#include <vector>

#include "core/move.h"
#include "notation/move_text.h"

namespace kest {
namespace {

constexpr std::int64_t SETTING_BOUND = 1000000;

std::string textOf(const BookMove& m) { return shortMoveText(Move(m.move)); }

// Weights of the first `count` moves (frequencies f, their sum u):
// selectivity below 50 pulls every weight towards the mean (at 0 all are
// equal), 50 keeps the frequencies, above 50 moves weight to the first move
// (at 100 it has all of it).
std::vector<std::int64_t> weightsOf(std::span<const BookMove> moves, std::size_t count, std::int64_t u,
                                    std::int64_t selectivity) {
  std::vector<std::int64_t> w(count);
  if (selectivity < 50) {
    const std::int64_t a = u / static_cast<std::int64_t>(count);
    for (std::size_t i = 0; i < count; ++i) {
      w[i] = a + selectivity * (moves[i].frequency - a) / 50;
      if (w[i] < 1) w[i] = 1;
    }
  } else if (selectivity == 50) {
    for (std::size_t i = 0; i < count; ++i) w[i] = moves[i].frequency;
  } else {
    w[0] = moves[0].frequency + (selectivity - 50) * (u - moves[0].frequency) / 50;
    for (std::size_t i = 1; i < count; ++i) w[i] = (100 - selectivity) * moves[i].frequency / 50;
  }
  return w;
}

}  // namespace

std::uint32_t bookRandom(LibcRandom& random) {
  const auto r1 = static_cast<std::uint32_t>(random.next());
  const auto r2 = static_cast<std::uint32_t>(random.next());
  const auto r3 = static_cast<std::uint32_t>(random.next());
  return r1 ^ (r2 << 15) ^ (r3 << 30);
}

BookChoice chooseBookMove(std::span<const BookMove> moves, int threshold, int selectivity,
                          const std::function<std::uint32_t()>& draw) {
  BookChoice c;
  const std::size_t q = moves.size();
  if (q == 1) {
    c.total = moves[0].frequency;
    return c;
  }
  for (const BookMove& m : moves) c.total += m.frequency;
  // Settings far outside 0 to 100 act like the nearest bound of this range,
  // which keeps every product below in 64 bits.
  const std::int64_t t = std::clamp<std::int64_t>(threshold, -SETTING_BOUND, SETTING_BOUND);
  const std::int64_t s = std::clamp<std::int64_t>(selectivity, -SETTING_BOUND, SETTING_BOUND);
  c.cutoff = c.total * t / 100;
  while (c.remaining < q && moves[c.remaining].frequency >= c.cutoff) ++c.remaining;
  if (c.remaining <= 1) {
    c.way = BookChoice::Way::OneLeft;
    return c;
  }
  c.way = BookChoice::Way::Drawn;
  for (std::size_t i = 0; i < c.remaining; ++i) c.updated += moves[i].frequency;
  c.weights = weightsOf(moves, c.remaining, c.updated, s);
  for (std::int64_t x : c.weights) c.weightSum += x;
  // Weights that add up to nothing (frequencies of 0 or less in a damaged
  // book) leave the choice to the first move.
  c.drawn = c.weightSum > 0 ? draw() % (static_cast<std::uint64_t>(c.weightSum) + 1) : 0;
  std::int64_t running = 0;
  for (; c.index + 1 < c.remaining; ++c.index) {
    running += c.weights[c.index];
    if (running >= static_cast<std::int64_t>(c.drawn)) break;
  }
  return c;
}

void printBookChoice(const BookChoice& c, std::span<const BookMove> moves, const BookChoiceRules& rules,
                     std::ostream& out) {
  if (!rules.verbose) {
    if (rules.xboardMode) out << "0 0 0 0 ";
    out << textOf(moves[c.index]) << " (" << moves[c.index].frequency << '/' << c.total;
    return;
  }
  if (c.way == BookChoice::Way::OnlyMove) {
    out << "selected move: " << textOf(moves[c.index]) << '\n';
    return;
  }
  out << "total frequency = " << c.total << ", book threshold = " << rules.threshold << "%"
      << ", cutoff frequency = " << c.cutoff << '\n';
  out << "nrMovs left = " << c.remaining;
  if (c.way == BookChoice::Way::OneLeft) {
    out << ", selected move: " << textOf(moves[0]) << '\n';
    return;
  }
  out << ", updated total frequency = " << c.updated << ", book selectivity = " << rules.selectivity << '\n';
  out << "frequencies scaled: \n";
  for (std::size_t i = 0; i < c.remaining; ++i)
    out << std::setw(2) << i + 1 << ": " << textOf(moves[i]) << " (" << c.weights[i] << "x)\n";
  out << "updated total frequency = " << c.weightSum << ", 'randomized' selection = " << c.drawn << '\n';
  out << "selected move: " << textOf(moves[c.index]) << '\n';
}

std::optional<std::size_t> choosePolyglotMove(std::span<const WeightedMove> moves, bool best,
                                              const std::function<std::uint32_t()>& draw) {
  std::uint64_t total = 0;
  std::optional<std::size_t> highest;
  for (std::size_t i = 0; i < moves.size(); ++i) {
    total += moves[i].weight;
    if (moves[i].weight > 0 && (!highest || moves[i].weight > moves[*highest].weight)) highest = i;
  }
  if (best || !highest) return highest;
  // The numbers from `limit` on would make the low remainders more likely.
  constexpr std::uint64_t RANGE = std::uint64_t{1} << 32;
  const std::uint64_t limit = RANGE - RANGE % total;
  std::uint64_t r;
  do r = draw();
  while (r >= limit);
  r %= total;
  for (std::size_t i = 0;; ++i) {
    if (r < moves[i].weight) return i;
    r -= moves[i].weight;
  }
}

}  // namespace kest
