#pragma once
// The threads that search beside the program's own thread. They are made
// when the count is set and sleep on a condition variable between
// searches; a search wakes each with the task of its thread pool
// (search/thread_pool.h) and waits until every one is done with it. The
// threads know nothing of positions or policies, so that searches of
// different policies can run on the same threads, one after the other,
// under one thread count.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kest {

inline constexpr int MIN_THREADS = 1;
inline constexpr int MAX_THREADS = 256;

// What a helper thread does during one search.
class HelperTask {
 public:
  virtual ~HelperTask() = default;
  // Runs on helper `helper` (1 and up) once the search starts, until the
  // helper has nothing more to do in it.
  virtual void runOnHelper(int helper) = 0;
};

// Whoever searches with the helpers: told the number of searching threads
// (the program's own included), it makes or drops what each of them needs
// and says how many it can search with, which is never fewer than it is
// told when that is no more than it had.
class ThreadUser {
 public:
  virtual ~ThreadUser() = default;
  virtual int threadsChanged(int threads) = 0;
};

// Starts a thread that runs `body`; throws std::system_error when the
// system cannot make one (std::thread does so).
using ThreadStarter = std::function<std::thread(std::function<void()> body)>;
std::thread startThread(std::function<void()> body);

class HelperThreads {
 public:
  explicit HelperThreads(ThreadStarter starter = startThread);
  ~HelperThreads();
  HelperThreads(const HelperThreads&) = delete;
  HelperThreads& operator=(const HelperThreads&) = delete;

  // The number of searching threads, the main one included, clamped to
  // MIN_THREADS ... MAX_THREADS: helpers are made or ended to match, and
  // every user is told. Only between searches. Returns the count now in
  // force: fewer when the system could make no more threads or a user
  // could not have what it needs for one.
  int setCount(int threads);
  int count() const { return static_cast<int>(helpers_.size()) + 1; }

  // A user is told of every count from now on, the current one at once.
  void addUser(ThreadUser& user);
  void removeUser(ThreadUser& user);

  // Wakes every helper to run `task`, which must stay until wait returns.
  void start(HelperTask& task);
  // Waits until every helper has finished its task.
  void wait();

 private:
  struct Helper;
  void run(Helper& helper);
  // Ends the helpers from number `kept` + 1 on.
  void endHelpers(std::size_t kept);
  // Makes one more helper; false when the system makes no more threads.
  bool startHelper();
  // Tells every user that `threads` threads search; returns the fewest any
  // of them can search with.
  int tellUsers(int threads);

  ThreadStarter starter_;
  std::vector<std::unique_ptr<Helper>> helpers_;
  std::vector<ThreadUser*> users_;
  std::mutex mutex_;
  std::condition_variable wake_;      // a search starts, or helpers end
  std::condition_variable finished_;  // a helper has finished its task or started
  std::uint64_t generation_ = 0;      // searches started
  std::size_t running_ = 0;           // helpers that have not finished the current task
  HelperTask* task_ = nullptr;        // the current search's, under the mutex
};

}  // namespace kest
