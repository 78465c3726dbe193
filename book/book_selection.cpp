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

std::size_t selectBookMove(std::span<const BookMove> moves, const BookChoiceRules& rules,
                           const std::function<std::uint32_t()>& draw, std::ostream& out) {
  const bool verbose = rules.verbose;
  // The line shown in play, or the verbose verdict.
  auto show = [&](std::size_t k, std::int64_t total) {
    if (verbose) {
      out << "selected move: " << textOf(moves[k]) << '\n';
      return k;
    }
    if (rules.xboardMode) out << "0 0 0 0 ";
    out << textOf(moves[k]) << " (" << moves[k].frequency << '/' << total;
    return k;
  };
  const std::size_t q = moves.size();
  if (q == 1) return show(0, moves[0].frequency);

  std::int64_t total = 0;
  for (const BookMove& m : moves) total += m.frequency;
  // Settings far outside 0 to 100 act like the nearest bound of this range,
  // which keeps every product below in 64 bits.
  const std::int64_t threshold = std::clamp<std::int64_t>(rules.threshold, -SETTING_BOUND, SETTING_BOUND);
  const std::int64_t selectivity = std::clamp<std::int64_t>(rules.selectivity, -SETTING_BOUND, SETTING_BOUND);
  const std::int64_t cutoff = total * threshold / 100;
  std::size_t remaining = 0;
  while (remaining < q && moves[remaining].frequency >= cutoff) ++remaining;
  if (verbose) {
    out << "total frequency = " << total << ", book threshold = " << rules.threshold << "%"
        << ", cutoff frequency = " << cutoff << '\n';
    out << "nrMovs left = " << remaining;
  }
  if (remaining <= 1) {
    if (verbose) {
      out << ", selected move: " << textOf(moves[0]) << '\n';
      return 0;
    }
    return show(0, total);
  }

  std::int64_t updated = 0;
  for (std::size_t i = 0; i < remaining; ++i) updated += moves[i].frequency;
  if (verbose)
    out << ", updated total frequency = " << updated << ", book selectivity = " << rules.selectivity << '\n';
  const std::vector<std::int64_t> w = weightsOf(moves, remaining, updated, selectivity);
  std::int64_t sum = 0;
  for (std::int64_t x : w) sum += x;
  if (verbose) {
    out << "frequencies scaled: \n";
    for (std::size_t i = 0; i < remaining; ++i)
      out << std::setw(2) << i + 1 << ": " << textOf(moves[i]) << " (" << w[i] << "x)\n";
    out << "updated total frequency = " << sum;
  }
  // Weights that add up to nothing (frequencies of 0 or less in a damaged
  // book) leave the choice to the first move.
  const std::uint64_t r = sum > 0 ? draw() % (static_cast<std::uint64_t>(sum) + 1) : 0;
  if (verbose) out << ", 'randomized' selection = " << r << '\n';
  std::int64_t running = 0;
  std::size_t k = 0;
  for (; k + 1 < remaining; ++k) {
    running += w[k];
    if (running >= static_cast<std::int64_t>(r)) break;
  }
  return show(k, total);
}

}  // namespace kest
