#include "search/helper_threads.h"

#include <algorithm>
#include <system_error>

namespace kest {

// One helper thread and where it stands.
struct HelperThreads::Helper {
  int index = 0;           // 1 and up
  std::uint64_t seen = 0;  // the last search started, of generation_
  bool ready = false;      // the thread runs, under the mutex
  bool quit = false;       // under the mutex
  std::thread thread;
};

std::thread startThread(std::function<void()> body) { return std::thread(std::move(body)); }

HelperThreads::HelperThreads(ThreadStarter starter) : starter_(std::move(starter)) {}

HelperThreads::~HelperThreads() { endHelpers(0); }

void HelperThreads::endHelpers(std::size_t kept) {
  if (kept >= helpers_.size()) return;
  {
    const std::lock_guard lock(mutex_);
    for (std::size_t i = kept; i < helpers_.size(); ++i) helpers_[i]->quit = true;
  }
  wake_.notify_all();
  for (std::size_t i = kept; i < helpers_.size(); ++i) helpers_[i]->thread.join();
  helpers_.resize(kept);
}

bool HelperThreads::startHelper() {
  auto helper = std::make_unique<Helper>();
  helper->index = static_cast<int>(helpers_.size()) + 1;
  {
    const std::lock_guard lock(mutex_);
    helper->seen = generation_;
  }
  try {
    helper->thread = starter_([this, h = helper.get()] { run(*h); });
  } catch (const std::system_error&) {
    // A limit on threads, or on memory for their stacks: the search goes on
    // with the threads it has.
    return false;
  }
  std::unique_lock lock(mutex_);
  finished_.wait(lock, [&] { return helper->ready; });
  lock.unlock();
  helpers_.push_back(std::move(helper));
  return true;
}

int HelperThreads::tellUsers(int threads) {
  int fewest = threads;
  for (ThreadUser* user : users_) fewest = std::min(fewest, user->threadsChanged(threads));
  return fewest;
}

int HelperThreads::setCount(int threads) {
  const auto wanted = static_cast<std::size_t>(std::clamp(threads, MIN_THREADS, MAX_THREADS) - 1);
  endHelpers(wanted);
  // Each helper is started once every user has what one more thread needs,
  // and the next one once it runs, so that under a limit on memory the
  // helpers' tables, stacks and allocator memory take it in turn.
  while (helpers_.size() < wanted && tellUsers(count() + 1) > count() && startHelper()) {
  }
  // Every user searches with as many threads as the one that can have the
  // fewest; fewer threads never fail.
  if (const int inForce = tellUsers(count()); inForce < count()) {
    endHelpers(static_cast<std::size_t>(inForce - 1));
    tellUsers(count());
  }
  return count();
}

void HelperThreads::addUser(ThreadUser& user) {
  users_.push_back(&user);
  setCount(count());
}

void HelperThreads::removeUser(ThreadUser& user) { std::erase(users_, &user); }

void HelperThreads::run(Helper& h) {
  // The allocator gives a thread memory of its own at its first allocation
  // (the GNU C library an arena of 64 MB of address space). It is had now,
  // while the count is set, so that a limit on memory ends the count here
  // instead of failing an allocation of the thread's first search.
  ::operator delete(::operator new(1));
  std::unique_lock lock(mutex_);
  h.ready = true;
  finished_.notify_all();
  for (;;) {
    wake_.wait(lock, [&] { return h.quit || h.seen != generation_; });
    if (h.quit) return;
    h.seen = generation_;
    HelperTask& task = *task_;
    lock.unlock();
    task.runOnHelper(h.index);
    lock.lock();
    if (--running_ == 0) finished_.notify_all();
  }
}

void HelperThreads::start(HelperTask& task) {
  if (helpers_.empty()) return;
  {
    const std::lock_guard lock(mutex_);
    task_ = &task;
    ++generation_;
    running_ = helpers_.size();
  }
  wake_.notify_all();
}

void HelperThreads::wait() {
  std::unique_lock lock(mutex_);
  finished_.wait(lock, [&] { return running_ == 0; });
}

}  // namespace kest
