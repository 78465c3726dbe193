/*
 * Keeps a set of threads that sleep between searches and take part in each search of the main
 * thread. start raises the generation, run wakes on the change and calls help, and help joins open
 * nodes until stop_ is set; stop then waits for searching_ to fall to zero before it merges the
 * helpers' table counts. The mutex guards generation_, searching_, seen and quit, while the stop
 * flag, idle count and node counts are atomics read without it.
 */
#include "search/search_threads.h"

#include <algorithm>

#include "core/hash_keys.h"
#include "core/text_input.h"
#include "search/search_reporter.h"

namespace kest {

// One helper thread with everything its search changes.
template <Edition E>
struct SearchThreads<E>::Helper {
  // The helper's search stops when the main search ends, and tells the
  // main thread its node count each time it asks.
  class Control : public SearchControl {
   public:
    Control(const std::atomic<bool>& stop, Helper& helper) : stop_(stop), helper_(helper) {}
    bool stopRequested(bool) override {
      helper_.tell();
      return stop_.load(std::memory_order_relaxed);
    }

   private:
    const std::atomic<bool>& stop_;
    Helper& helper_;
  };

  Helper(SearchHelpers& helpers, int index, const std::atomic<bool>& stop) : control(stop, *this) {
    searcher.becomeHelper(helpers, index);
    searcher.setControl(control);
  }

  // Declaration order matters from here on: the board is built from noKeys, the evaluator from
  // pawnTable, and the searcher from the members above it.
  HashKeys noKeys{};    // the board's until the first node copies the main board
  Board board{noKeys};  // the shared node, then the search's path
  Table table;          // the main table's records, this thread's counters
  BasicPawnTable<E> pawnTable;
  typename Searcher<E>::Evaluator evaluator{pawnTable};
  StringInput noInput{""};
  SilentReporter reporter;
  Searcher<E> searcher{board, table, evaluator, noInput, reporter};
  void tell() { nodes.store(searcher.nodes(), std::memory_order_relaxed); }

  std::atomic<std::uint64_t> nodes{0};  // as far as told
  Control control;
  std::uint64_t seen = 0;  // the last search started, of SearchThreads::generation_
  bool quit = false;       // under the mutex
  std::thread thread;
};

template <Edition E>
SearchThreads<E>::SearchThreads(Table& table, std::size_t pawnEntries)
    : table_(table), pawnEntries_(pawnEntries) {}

template <Edition E>
SearchThreads<E>::~SearchThreads() {
  setCount(MIN_THREADS);
}

template <Edition E>
int SearchThreads<E>::setCount(int threads) {
  // The main thread is not a helper, so 8 threads need 7 helpers, and 0 is clamped to 1 and needs
  // none.
  const std::size_t wanted = static_cast<std::size_t>(std::clamp(threads, MIN_THREADS, MAX_THREADS) - 1);
  if (wanted < helpers_.size()) {
    {
      // Setting quit under the mutex keeps a helper from missing the wake-up between testing its
      // condition and falling asleep. The lock is released before the joins, because a waking
      // helper needs it to leave run.
      const std::lock_guard lock(mutex_);
      for (std::size_t i = wanted; i < helpers_.size(); ++i) helpers_[i]->quit = true;
    }
    wake_.notify_all();
    // Joining must come before the resize, since destroying a std::thread that is still joinable
    // terminates the program.
    for (std::size_t i = wanted; i < helpers_.size(); ++i) helpers_[i]->thread.join();
    helpers_.resize(wanted);
  }
  while (helpers_.size() < wanted) {
    auto helper = std::make_unique<Helper>(*this, static_cast<int>(helpers_.size()) + 1, stop_);
    if (!helper->pawnTable.allocate(pawnEntries_)) break;
    {
      const std::lock_guard lock(mutex_);
      // A new helper counts the past searches as seen. Starting at 0 after 5 searches, it would
      // wake at once and lower searching_ below zero.
      helper->seen = generation_;
    }
    // The raw pointer stays valid when the vector grows, because each Helper lives on the heap
    // behind its unique_ptr.
    helper->thread = std::thread([this, h = helper.get()] { run(*h); });
    helpers_.push_back(std::move(helper));
  }
  table_.setThreadsShare(!helpers_.empty());
  const std::size_t nodes = helpers_.empty() ? 0 : static_cast<std::size_t>(count()) * MAX_OPEN_NODES;
  nodes_.resize(nodes);
  for (std::unique_ptr<SplitPoint>& n : nodes_)
    if (n == nullptr) n = std::make_unique<SplitPoint>(noKeys_);
  return count();
}

template <Edition E>
void SearchThreads<E>::run(Helper& h) {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return h.quit || h.seen != generation_; });
    if (h.quit) return;
    h.seen = generation_;
    lock.unlock();
    help(h);
    // Stores the final count before searching_ is lowered under the mutex, which is what makes
    // nodes exact once stop has returned.
    h.tell();
    lock.lock();
    if (--searching_ == 0) finished_.notify_all();
  }
}

template <Edition E>
SplitPoint* SearchThreads<E>::splitPoint(int thread, int level) {
  if (nodes_.empty()) return nullptr;
  // Each thread has a block of MAX_OPEN_NODES entries: thread 2 at level 3 gets index 2 x 8 + 3 =
  // 19.
  return nodes_[static_cast<std::size_t>(thread) * MAX_OPEN_NODES + static_cast<std::size_t>(level)].get();
}

template <Edition E>
template <class Wanted>
SplitPoint* SearchThreads<E>::joinOpenNode(Wanted wanted) {
  SplitPoint* best = nullptr;
  Depth bestDepth = SplitPoint::NOT_JOINABLE;
  for (const std::unique_ptr<SplitPoint>& n : nodes_) {
    const Depth d = n->joinableDepth();
    if (d > bestDepth) {
      best = n.get();
      bestDepth = d;
    }
  }
  if (best == nullptr) return nullptr;
  if (best->join(wanted)) return best;
  // The farthest has gone or is not wanted: any other will do.
  for (const std::unique_ptr<SplitPoint>& n : nodes_)
    if (n.get() != best && n->joinableDepth() != SplitPoint::NOT_JOINABLE && n->join(wanted)) return n.get();
  return nullptr;
}

template <Edition E>
SplitPoint* SearchThreads<E>::joinBelow(const SplitPoint& node) {
  return joinOpenNode([&](const SplitPoint& n) { return n.liesBelow(node); });
}

template <Edition E>
void SearchThreads<E>::help(Helper& h) {
  h.searcher.helperSearchStarts();
  // idle_ counts the helpers looking for a node. It is lowered around helpAt and again on leaving,
  // so each search returns it to its old value.
  idle_.fetch_add(1, std::memory_order_relaxed);
  while (!stop_.load(std::memory_order_relaxed)) {
    if (SplitPoint* node = joinOpenNode([](const SplitPoint&) { return true; })) {
      idle_.fetch_sub(1, std::memory_order_relaxed);
      h.searcher.helpAt(*node);
      node->leave();
      h.tell();
      idle_.fetch_add(1, std::memory_order_relaxed);
      continue;
    }
    std::this_thread::yield();
  }
  idle_.fetch_sub(1, std::memory_order_relaxed);
}

template <Edition E>
void SearchThreads<E>::start() {
  if (helpers_.empty()) return;
  // The helpers are idle: what they read when they wake is theirs to set.
  for (const std::unique_ptr<Helper>& h : helpers_) {
    h->table.shareRecordsOf(table_);
    h->nodes.store(0, std::memory_order_relaxed);
  }
  // Cleared before the generation is raised; a helper that woke to the old true would leave help
  // without joining a node. The mutex taken next makes the store visible to the helpers.
  stop_.store(false, std::memory_order_relaxed);
  {
    const std::lock_guard lock(mutex_);
    ++generation_;
    // Set in the same locked section as the generation, so that no helper can finish and count
    // itself off before the number is in place.
    searching_ = helpers_.size();
  }
  wake_.notify_all();
}

template <Edition E>
void SearchThreads<E>::stop() {
  if (helpers_.empty()) return;
  stop_.store(true, std::memory_order_relaxed);
  std::unique_lock lock(mutex_);
  finished_.wait(lock, [&] { return searching_ == 0; });
  lock.unlock();
  // The wait above has ended every helper's search, so their table counters no longer change while
  // they are added.
  for (const std::unique_ptr<Helper>& h : helpers_) table_.addCountsOf(h->table);
}

template <Edition E>
std::uint64_t SearchThreads<E>::nodes() const {
  std::uint64_t total = 0;
  for (const std::unique_ptr<Helper>& h : helpers_) total += h->nodes.load(std::memory_order_relaxed);
  return total;
}

template class SearchThreads<Edition::Kestx>;
template class SearchThreads<Edition::Kest>;

}  // namespace kest
