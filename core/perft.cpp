#include "core/perft.h"

#include "core/legality.h"
#include "core/perft_legality.h"

namespace kest {

// The lists are all there before the walk starts, so none moves while a
// caller up the tree still iterates over its own.
template <Edition E>
void Perft<E>::reserve(int depth) {
  while (lists_.size() < static_cast<std::size_t>(depth) + 1)
    lists_.push_back(std::make_unique<MoveBuffer>());
}

template <Edition E>
bool Perft<E>::shouldStop() {
  if (stopped_) return true;
  if (input_ == nullptr || --untilPoll_ > 0) return false;
  untilPoll_ = POLL_INTERVAL;
  stopped_ = input_->waiting();
  return stopped_;
}

template <Edition E>
std::uint64_t Perft<E>::walk(Board& pos, int depth, int ply) {
  return mode_ == PerftMode::Fast ? walkFast(pos, depth, ply) : walkMakingEveryMove(pos, depth, ply);
}

// Only the legal moves are made; those of the last ply are only counted.
template <Edition E>
std::uint64_t Perft<E>::walkFast(Board& pos, int depth, int ply) {
  if (shouldStop()) return 0;
  MoveBuffer& list = *lists_[ply];
  generateMoves<E>(pos, pos.sideToMove(), allTargets(pos, pos.sideToMove()), list);
  const MoveLegality<E> legality(pos);
  if (depth == 1) return legality.countLegal(pos, list);
  std::uint64_t nodes = 0;
  for (Move m : list) {
    if (!legality.isLegal(pos, m)) continue;
    playMove<E>(pos, m);
    nodes += walkFast(pos, depth - 1, ply + 1);
    takeBack<E>(pos, m);
  }
  return nodes;
}

template <Edition E>
std::uint64_t Perft<E>::walkMakingEveryMove(Board& pos, int depth, int ply) {
  if (shouldStop()) return 0;
  MoveBuffer& list = *lists_[ply];
  generateMoves<E>(pos, pos.sideToMove(), allTargets(pos, pos.sideToMove()), list);
  if (depth == 1) return countLegalByMaking(pos, list);
  const int mover = pos.sideToMove();  // of every move of the list
  std::uint64_t nodes = 0;
  for (Move m : list) {
    playMove<E>(pos, m);
    if (!kingAttacked(pos, mover)) nodes += walkMakingEveryMove(pos, depth - 1, ply + 1);
    takeBack<E>(pos, m);
  }
  return nodes;
}

// The last ply has a loop of its own: without the recursive call in it,
// make, test and unmake keep their values in registers.
template <Edition E>
[[gnu::noinline]] std::uint64_t Perft<E>::countLegalByMaking(Board& pos, const MoveBuffer& list) {
  // Every move of the list is one of the side to move's.
  const int mover = pos.sideToMove();
  std::uint64_t nodes = 0;
  for (Move m : list) {
    playMove<E>(pos, m);
    nodes += !kingAttacked(pos, mover);
    takeBack<E>(pos, m);
  }
  return nodes;
}

template <Edition E>
std::uint64_t Perft<E>::count(Board& pos, int depth) {
  stopped_ = false;
  if (depth <= 0) return 1;
  reserve(depth);
  return walk(pos, depth, 0);
}

template <Edition E>
std::vector<typename Perft<E>::RootCount> Perft<E>::divide(
    Board& pos, int depth, const std::function<void(const RootCount&)>& each) {
  std::vector<RootCount> result;
  stopped_ = false;
  MoveList roots = makeMoveList();
  generateLegalMoves<E>(pos, roots);
  reserve(depth);
  for (Move m : roots) {
    playMove<E>(pos, m);
    std::uint64_t n = depth <= 1 ? 1 : walk(pos, depth - 1, 0);
    takeBack<E>(pos, m);
    if (stopped_) break;
    result.push_back({m, n});
    if (each) each(result.back());
  }
  return result;
}

template class Perft<Edition::Kestx>;
template class Perft<Edition::Kest>;

}  // namespace kest
