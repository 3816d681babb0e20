// The one-thread job runner of the SDK stand-ins.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/log/Log.h"
#include "platform/sdk/SerialWorker.h"
#include "platform_net/AdTestSupport.h"

namespace truck::testing {
namespace {

TEST(SerialWorker, RunsWhatIsPostedInOrderOnOneThreadOfItsOwn) {
  std::mutex mutex;
  std::vector<int> ran;
  std::vector<std::thread::id> threads;
  // Declared after the mutex and the vectors, so it is destroyed before them and no job can touch
  // them once they are gone.
  SerialWorker callbacks{SerialWorker::AtExit::DropPending};
  const auto record = [&](int n) {
    std::lock_guard lock(mutex);
    ran.push_back(n);
    threads.push_back(std::this_thread::get_id());
  };
  for (int i = 0; i < 50; ++i) callbacks.Post([&, i] { record(i); });
  // Posted from a posted function: runs after what was already waiting.
  callbacks.Post([&] { callbacks.Post([&] { record(100); }); });
  callbacks.Post([&] { record(50); });
  ASSERT_TRUE(WaitFor([&] {
    std::lock_guard lock(mutex);
    // 50 numbers from the loop, then 50 and 100.
    return ran.size() == 52;
  }));

  // Declared after the worker, so the lock is released before the worker's destructor runs.
  std::lock_guard lock(mutex);
  for (int i = 0; i < 51; ++i) EXPECT_EQ(ran[static_cast<std::size_t>(i)], i);
  EXPECT_EQ(ran.back(), 100);
  for (const auto& id : threads) {
    EXPECT_EQ(id, callbacks.id());
    EXPECT_NE(id, std::this_thread::get_id());
  }
}

TEST(SerialWorker, FinishingPendingJobsRunsEveryPostedJobBeforeItGoes) {
  std::vector<int> ran;  // written by the worker only, read after it joined
  {
    // The end of this block is what is tested: the destructor must run the jobs still waiting and
    // join the thread, after which the vector can be read without a lock.
    SerialWorker worker{SerialWorker::AtExit::FinishPending};
    for (int i = 0; i < 20; ++i) worker.Post([&ran, i] { ran.push_back(i); });
  }
  ASSERT_EQ(ran.size(), 20u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(ran[static_cast<std::size_t>(i)], i);
}

TEST(SerialWorker, AJobThatThrowsIsLoggedAndTheNextOneRuns) {
  LogCapture log;
  SerialWorker worker;
  bool after = false;
  worker.Post([] { throw std::runtime_error("the bus went away"); });
  worker.Post([&after] { after = true; });
  // The flag is a plain bool, so it is read only once the worker is idle.
  ASSERT_TRUE(worker.WaitUntilIdle(std::chrono::seconds(10)));
  EXPECT_TRUE(after);
  EXPECT_TRUE(log.ContainsError("the bus went away"));
}

}  // namespace
}  // namespace truck::testing
