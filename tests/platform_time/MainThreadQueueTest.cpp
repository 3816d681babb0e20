/*
 * Checks that actions posted to the engine's queue wait for a frame, run on the main thread and
 * keep each poster's order. Tests post from worker threads or from inside a running action, then
 * step frames and inspect what ran.
 */
#include <thread>

#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

using MainThreadQueueTest = EngineTest;

TEST_F(MainThreadQueueTest, ActionsFromManyThreadsRunOnTheMainThreadInPostingOrder) {
  constexpr int kThreads = 4, kPerThread = 2000;
  const auto mainThread = std::this_thread::get_id();
  std::vector<std::pair<int, int>> ran;  // touched on the main thread only
  bool allOnMain = true;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t, queue = engine().queue()] {
      for (int i = 0; i < kPerThread; ++i)
        queue->Post([&, t, i] {
          allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
          ran.emplace_back(t, i);
        });
    });
  // Joining first guarantees that all 8000 posts are done before the frame that must run them.
  for (auto& th : threads) th.join();
  EXPECT_TRUE(ran.empty()) << "nothing runs before the next frame";
  Frames(1);
  ASSERT_EQ(ran.size(), static_cast<std::size_t>(kThreads * kPerThread));
  EXPECT_TRUE(allOnMain);
  std::vector<int> next(kThreads, 0);
  // next[t] is the index expected from thread t; interleaving between threads is left open.
  for (auto [t, i] : ran) EXPECT_EQ(i, next[t]++) << "each thread's actions keep their order";
}

TEST_F(MainThreadQueueTest, ActionsPostedWhileRunningWaitForTheNextFrame) {
  std::vector<int> ran;
  engine().queue()->Post([&] {
    ran.push_back(1);
    engine().queue()->Post([&] { ran.push_back(2); });
  });
  Frames(1);
  EXPECT_EQ(ran, std::vector<int>{1});
  Frames(1);
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace truck::testing
