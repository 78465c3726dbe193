#include "search/search_threads.h"

#include <algorithm>

#include "core/hash_keys.h"
#include "core/text_input.h"
#include "search/search_reporter.h"

namespace kest {

// The deepest iteration of a helper: the deepest a main search may go.
constexpr int HELPER_MAX_DEPTH = 64;

// One helper thread with everything its search changes.
template <Edition E>
struct SearchThreads<E>::Helper {
  // The helper's search stops when the main search says so, and tells the
  // main thread its node count and its deepest completed iteration each
  // time it asks.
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

  Helper(int index, const std::atomic<bool>& stop) : control(stop, *this) {
    searcher.becomeHelper(index);
    searcher.setControl(control);
  }

  HashKeys noKeys{};    // the board's until the first search copies the main board
  Board board{noKeys};  // the root of the current search, then the search's path
  Table table;          // the main table's records, this thread's counters
  BasicPawnTable<E> pawnTable;
  typename Searcher<E>::Evaluator evaluator{pawnTable};
  StringInput noInput{""};
  SilentReporter reporter;
  Searcher<E> searcher{board, table, evaluator, noInput, reporter};
  void tell() {
    nodes.store(searcher.nodes(), std::memory_order_relaxed);
    completed.store(searcher.completedDepth(), std::memory_order_relaxed);
  }

  std::atomic<std::uint64_t> nodes{0};  // as far as told
  std::atomic<int> completed{0};        // as far as told
  Control control;
  SearchLimits limits;
  MoveList line = makeMoveList();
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
  const std::size_t wanted = static_cast<std::size_t>(std::clamp(threads, MIN_THREADS, MAX_THREADS) - 1);
  if (wanted < helpers_.size()) {
    {
      const std::lock_guard lock(mutex_);
      for (std::size_t i = wanted; i < helpers_.size(); ++i) helpers_[i]->quit = true;
    }
    wake_.notify_all();
    for (std::size_t i = wanted; i < helpers_.size(); ++i) helpers_[i]->thread.join();
    helpers_.resize(wanted);
  }
  while (helpers_.size() < wanted) {
    auto helper = std::make_unique<Helper>(static_cast<int>(helpers_.size()) + 1, stop_);
    if (!helper->pawnTable.allocate(pawnEntries_)) break;
    {
      const std::lock_guard lock(mutex_);
      helper->seen = generation_;
    }
    helper->thread = std::thread([this, h = helper.get()] { run(*h); });
    helpers_.push_back(std::move(helper));
  }
  table_.setThreadsShare(!helpers_.empty());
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
    h.searcher.think(h.line, h.limits);
    h.tell();
    lock.lock();
    if (--searching_ == 0) finished_.notify_all();
  }
}

template <Edition E>
void SearchThreads<E>::start(const Board& board, const SearchLimits& limits) {
  if (helpers_.empty()) return;
  // The helpers are idle: what they read when they wake is theirs to set.
  for (const std::unique_ptr<Helper>& h : helpers_) {
    h->board = board;
    h->table.shareRecordsOf(table_);
    // A helper goes on deepening until the main search ends: past the main
    // search's last depth its records still answer the main search's probes.
    h->limits = SearchLimits{};
    h->limits.maxDepth = std::max(limits.maxDepth, HELPER_MAX_DEPTH);
    // Under "go searchmoves" the helpers search the same root moves.
    h->limits.searchMoves = limits.searchMoves;
    h->nodes.store(0, std::memory_order_relaxed);
    h->completed.store(0, std::memory_order_relaxed);
  }
  stop_.store(false, std::memory_order_relaxed);
  {
    const std::lock_guard lock(mutex_);
    ++generation_;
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
  for (const std::unique_ptr<Helper>& h : helpers_) table_.addCountsOf(h->table);
}

template <Edition E>
std::uint64_t SearchThreads<E>::nodes() const {
  std::uint64_t total = 0;
  for (const std::unique_ptr<Helper>& h : helpers_) total += h->nodes.load(std::memory_order_relaxed);
  return total;
}

template <Edition E>
int SearchThreads<E>::deepestCompleted() const {
  int deepest = 0;
  for (const std::unique_ptr<Helper>& h : helpers_)
    deepest = std::max(deepest, h->completed.load(std::memory_order_relaxed));
  return deepest;
}

template <Edition E>
int SearchThreads<E>::deeperLine(int depth, MoveList& line, Score& score) const {
  const Helper* deepest = nullptr;
  for (const std::unique_ptr<Helper>& h : helpers_)
    if (h->searcher.completedDepth() > (deepest ? deepest->searcher.completedDepth() : depth))
      deepest = h.get();
  if (deepest == nullptr) return 0;
  line = deepest->searcher.completedLine();
  score = deepest->searcher.completedScore();
  return deepest->searcher.completedDepth();
}

template class SearchThreads<Edition::Kestx>;
template class SearchThreads<Edition::Kest>;

}  // namespace kest
