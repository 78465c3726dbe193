// The threads beside the program's own: made when the count is set, as
// many as the system and every user of them can have, each running the
// task of a search once per start.

#include "search/helper_threads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <system_error>
#include <vector>

namespace kest {
namespace {

// Starts threads while `allowed` lasts, then fails as std::thread does
// when the system makes no more.
ThreadStarter limitedStarter(int& allowed) {
  return [&allowed](std::function<void()> body) {
    if (allowed <= 0)
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    --allowed;
    return std::thread(std::move(body));
  };
}

// Records which helpers ran it.
class RecordingTask : public HelperTask {
 public:
  void runOnHelper(int helper) override {
    const std::lock_guard guard(lock_);
    ran.insert(helper);
  }
  std::set<int> ran;

 private:
  std::mutex lock_;
};

// A user that can search with at most `most` threads and remembers what it
// was told last.
class LimitedUser : public ThreadUser {
 public:
  explicit LimitedUser(int most) : most_(most) {}
  int threadsChanged(int threads) override {
    told = threads;
    return std::min(threads, most_);
  }
  int told = 0;

 private:
  int most_;
};

std::set<int> helpersUpTo(int count) {
  std::set<int> s;
  for (int i = 1; i < count; ++i) s.insert(i);
  return s;
}

TEST(HelperThreads, ThreadsTheSystemCannotMakeLeaveThoseMadeAtWork) {
  int allowed = 3;
  HelperThreads threads(limitedStarter(allowed));
  LimitedUser user(MAX_THREADS);
  threads.addUser(user);
  // Three helpers and the program's own thread; the user hears of four.
  EXPECT_EQ(threads.setCount(8), 4);
  EXPECT_EQ(threads.count(), 4);
  EXPECT_EQ(user.told, 4);
  RecordingTask task;
  threads.start(task);
  threads.wait();
  EXPECT_EQ(task.ran, helpersUpTo(4));
  // Fewer is always possible; more again only once the system allows it.
  EXPECT_EQ(threads.setCount(2), 2);
  EXPECT_EQ(threads.setCount(8), 2);
  allowed = 100;
  EXPECT_EQ(threads.setCount(8), 8);
  RecordingTask again;
  threads.start(again);
  threads.wait();
  EXPECT_EQ(again.ran, helpersUpTo(8));
  threads.removeUser(user);
}

TEST(HelperThreads, EveryUserSearchesWithTheCountTheLeastOfThemCanHave) {
  HelperThreads threads;
  LimitedUser roomy(MAX_THREADS), tight(3);
  threads.addUser(roomy);
  EXPECT_EQ(threads.setCount(6), 6);
  // A user that comes later and can have fewer brings the count down.
  threads.addUser(tight);
  EXPECT_EQ(threads.count(), 3);
  EXPECT_EQ(roomy.told, 3);
  EXPECT_EQ(tight.told, 3);
  EXPECT_EQ(threads.setCount(6), 3);
  RecordingTask task;
  threads.start(task);
  threads.wait();
  EXPECT_EQ(task.ran, helpersUpTo(3));
  // The count is clamped to its range.
  threads.removeUser(tight);
  EXPECT_EQ(threads.setCount(0), MIN_THREADS);
  EXPECT_EQ(threads.setCount(MAX_THREADS + 10), MAX_THREADS);
  EXPECT_EQ(roomy.told, MAX_THREADS);
  EXPECT_EQ(threads.setCount(1), 1);
  threads.removeUser(roomy);
}

}  // namespace
}  // namespace kest
