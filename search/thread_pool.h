#pragma once
// The workers of one search policy, one for each searching thread, and
// what they share: the nodes whose moves they divide among them
// (search/shared_nodes.h) and the one transposition table. The main
// thread's worker searches on the program's board, table and evaluator;
// each helper's worker on a board copy, a view of the main table with
// counters of its own, and an evaluator with its own pawn table. The pool
// starts the helpers' part when a search starts and stops it before the
// search returns; the helpers themselves are the program's HelperThreads,
// which the pools of several policies can share.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/board.h"
#include "core/hash_keys.h"
#include "search/helper_threads.h"
#include "search/pawn_table.h"
#include "search/search_worker.h"
#include "search/shared_nodes.h"

namespace kest {

template <class P>
class ThreadPool final : private HelperTask, private ThreadUser {
 public:
  using Worker = SearchWorker<P>;
  static constexpr Edition E = P::EDITION;
  using Table = typename Worker::Table;
  using Evaluator = typename Worker::Evaluator;
  using Options = typename Worker::Options;

  // The main thread's worker searches on `board`, `table` and `evaluator`
  // under `options`, and asks `main` what a main thread asks. Helpers
  // search on `threads` (none when null), each with a pawn table of
  // `pawnEntries` records.
  ThreadPool(Board& board, Table& table, Evaluator& evaluator, const Options& options, SearchManager& main,
             HelperThreads* threads, std::size_t pawnEntries = BasicPawnTable<E>::defaultEntries);
  ~ThreadPool() override;
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  Worker& mainWorker() { return main_; }
  const Worker& mainWorker() const { return main_; }

  // The threads that search, the main one included.
  int count() const { return static_cast<int>(helpers_.size()) + 1; }

  // The helpers search beside the main worker, sharing the nodes it and
  // they open, from start until stop (nothing without helpers). Stop ends
  // their searches, waits until every helper is idle, and adds their
  // table counters to the main table's.
  void start();
  void stop();

  // Nodes the helpers have searched since the last start: while they run,
  // as far as each has told (every few hundred microseconds); after stop,
  // exactly.
  std::uint64_t helperNodes() const;

  // The main thread has looked at the clock and the input. While it has
  // not done so for MAIN_THREAD_LATE_US, it waits for a processor that helpers
  // share with it, and each helper hands its processor on at its own looks:
  // the main thread then answers within a few milliseconds, however many
  // threads share a core, and on cores of their own nothing changes.
  void mainThreadLooks() { mainLooked_.store(nowUs(), std::memory_order_relaxed); }
  static constexpr std::int64_t MAIN_THREAD_LATE_US = 1000;

 private:
  struct Helper;
  static std::int64_t nowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  bool mainThreadLate() const {
    return nowUs() - mainLooked_.load(std::memory_order_relaxed) > MAIN_THREAD_LATE_US;
  }
  int threadsChanged(int threads) override;
  void runOnHelper(int helper) override;

  Table& table_;
  const Options& options_;
  HelperThreads* threads_;
  std::size_t pawnEntries_;
  SharedNodes nodes_;
  Worker main_;
  std::vector<std::unique_ptr<Helper>> helpers_;
  std::atomic<bool> stop_{false};
  std::atomic<std::int64_t> mainLooked_{0};  // microseconds of the steady clock
};

extern template class ThreadPool<KestxPolicy>;
extern template class ThreadPool<KestPolicy>;
extern template class ThreadPool<FullStrengthPolicy>;

}  // namespace kest
