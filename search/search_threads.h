#pragma once
// The helper threads of a parallel search. While the main search runs, a
// helper without work waits for a node that a searching thread opens once
// the node's first move is searched, and shares the rest of its moves
// (search/split_point.h); all threads share the one transposition table.
// Each helper owns its board copy, evaluator and pawn table, killers and
// history, per-ply storage and node count. The threads are made when the
// count is set and sleep between searches on a condition variable; during
// a search a helper without a node to search waits without sleeping, so
// that it joins a node within microseconds.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/board.h"
#include "search/search_helpers.h"
#include "search/searcher.h"

namespace kest {

inline constexpr int MIN_THREADS = 1;
inline constexpr int MAX_THREADS = 256;

// The helpers of the searches on one main table. With a count of 1 (the
// default) there are none, and a search is the one-thread search.
template <Edition E>
class SearchThreads final : public SearchHelpers {
 public:
  using Table = typename Searcher<E>::Table;

  // Helpers search through `table`; each makes a pawn table of
  // `pawnEntries` records of its own.
  explicit SearchThreads(Table& table, std::size_t pawnEntries = BasicPawnTable<E>::defaultEntries);
  ~SearchThreads() override;
  SearchThreads(const SearchThreads&) = delete;
  SearchThreads& operator=(const SearchThreads&) = delete;

  // The number of searching threads, the main one included, clamped to
  // MIN_THREADS ... MAX_THREADS: helpers are made or ended to match. Only
  // between searches. Returns the count now in force (fewer when a
  // helper's tables could not be had).
  int setCount(int threads);
  int count() const { return static_cast<int>(helpers_.size()) + 1; }

  void start() override;
  void stop() override;
  std::uint64_t nodes() const override;
  SplitPoint* splitPoint(int thread, int level) override;
  SplitPoint* joinBelow(const SplitPoint& node) override;

 private:
  struct Helper;
  void run(Helper& helper);
  // One search of the main thread: the helper joins the nodes opened.
  void help(Helper& helper);
  // Joins the open node with moves left that is farthest from the leaves
  // among those `wanted` accepts; null when there is none.
  template <class Wanted>
  SplitPoint* joinOpenNode(Wanted wanted);

  Table& table_;
  std::size_t pawnEntries_;
  std::vector<std::unique_ptr<Helper>> helpers_;
  std::mutex mutex_;
  std::condition_variable wake_;      // a search starts, or the helpers end
  std::condition_variable finished_;  // a helper has finished its search
  std::uint64_t generation_ = 0;      // searches started
  std::size_t searching_ = 0;         // helpers that have not finished the current search
  std::atomic<bool> stop_{false};
  // MAX_OPEN_NODES nodes for each thread, the main one first, and the
  // keys of their boards until they copy a node's.
  HashKeys noKeys_{};
  std::vector<std::unique_ptr<SplitPoint>> nodes_;
};

extern template class SearchThreads<Edition::Kestx>;
extern template class SearchThreads<Edition::Kest>;

}  // namespace kest
