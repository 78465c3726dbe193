#include "search/thread_pool.h"

#include <new>
#include <thread>

namespace kest {

// One helper's worker with everything it searches on. Its search ends with
// the main one, and it tells the main thread its node count each time it
// asks.
template <class P>
struct ThreadPool<P>::Helper final : SearchManager {
  Helper(const ThreadPool& pool, const Options& options)
      : pool_(pool), worker(board, table, own.evaluator, options, *this) {
    // The board takes copies of the shared nodes' boards.
    board.reserveHistory(GameHistory::INITIAL_ROOM);
  }

  bool searchEnds() override {
    tell();
    if (pool_.mainThreadLate()) std::this_thread::yield();
    return pool_.stop_.load(std::memory_order_relaxed);
  }
  void tell() { nodes.store(worker.nodes(), std::memory_order_relaxed); }

  const ThreadPool& pool_;
  HashKeys noKeys{};                     // the board's until the first node copies the main board
  Board board{noKeys};                   // the shared node, then the search's path
  Table table;                           // the main table's records, this thread's counters
  typename PolicyEvaluator<P>::Own own;  // the evaluator with its tables
  Worker worker;
  std::atomic<std::uint64_t> nodes{0};  // as far as told
};

template <class P>
ThreadPool<P>::ThreadPool(Board& board, Table& table, Evaluator& evaluator, const Options& options,
                          SearchManager& main, HelperThreads* threads, std::size_t pawnEntries)
    : table_(table),
      options_(options),
      threads_(threads),
      pawnEntries_(pawnEntries),
      main_(board, table, evaluator, options, main) {
  main_.joinThreads(nodes_, 0);
  if (threads_ != nullptr) threads_->addUser(*this);
}

template <class P>
ThreadPool<P>::~ThreadPool() {
  if (threads_ != nullptr) threads_->removeUser(*this);
}

template <class P>
int ThreadPool<P>::threadsChanged(int threads) {
  const std::size_t wanted = static_cast<std::size_t>(threads - 1);
  if (wanted < helpers_.size()) helpers_.resize(wanted);
  while (helpers_.size() < wanted) {
    // A helper the memory does not suffice for is not made: the count stops
    // at those before it.
    std::unique_ptr<Helper> helper;
    try {
      helper = std::make_unique<Helper>(*this, options_);
    } catch (const std::bad_alloc&) {
      break;
    }
    if (!helper->own.allocate(pawnEntries_)) break;
    helper->worker.joinThreads(nodes_, static_cast<int>(helpers_.size()) + 1);
    helpers_.push_back(std::move(helper));
  }
  table_.setThreadsShare(!helpers_.empty());
  nodes_.setThreads(count());
  return count();
}

template <class P>
void ThreadPool<P>::start() {
  if (helpers_.empty()) return;
  // The helpers are idle: what they read when they wake is theirs to set.
  for (const std::unique_ptr<Helper>& h : helpers_) {
    h->table.shareRecordsOf(table_);
    h->nodes.store(0, std::memory_order_relaxed);
  }
  stop_.store(false, std::memory_order_relaxed);
  mainThreadLooks();
  threads_->start(*this);
}

template <class P>
void ThreadPool<P>::stop() {
  if (helpers_.empty()) return;
  stop_.store(true, std::memory_order_relaxed);
  threads_->wait();
  for (const std::unique_ptr<Helper>& h : helpers_) table_.addCountsOf(h->table);
}

template <class P>
void ThreadPool<P>::runOnHelper(int helper) {
  const auto i = static_cast<std::size_t>(helper - 1);
  if (i >= helpers_.size()) return;
  Helper& h = *helpers_[i];
  h.worker.searchStarts();
  h.worker.setSharing(true);
  nodes_.helperWaits();
  while (!stop_.load(std::memory_order_relaxed)) {
    if (SplitPoint* node = nodes_.joinAny()) {
      nodes_.helperWorks();
      h.worker.helpAt(*node);
      node->leave();
      h.tell();
      nodes_.helperWaits();
      continue;
    }
    std::this_thread::yield();
  }
  nodes_.helperWorks();
  h.tell();
}

template <class P>
std::uint64_t ThreadPool<P>::helperNodes() const {
  std::uint64_t total = 0;
  for (const std::unique_ptr<Helper>& h : helpers_) total += h->nodes.load(std::memory_order_relaxed);
  return total;
}

template class ThreadPool<KestxPolicy>;
template class ThreadPool<KestPolicy>;
template class ThreadPool<FullStrengthPolicy>;

}  // namespace kest
