// The SDKs' own callback thread.
#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "platform/sdk/CallbackThread.h"
#include "platform_net/AdTestSupport.h"

namespace truck::testing {
namespace {

// The mutex guards both vectors, which the callback thread fills while the test polls them.
TEST(CallbackThread, RunsWhatIsPostedInOrderOnOneThreadOfItsOwn) {
  std::mutex mutex;
  std::vector<int> ran;
  std::vector<std::thread::id> threads;
  // Declared after the state its functions write to, so it is destroyed before that state is.
  CallbackThread callbacks;
  const auto record = [&](int n) {
    std::lock_guard lock(mutex);
    ran.push_back(n);
    threads.push_back(std::this_thread::get_id());
  };
  // i is captured by value: the loop may have moved on before the function runs.
  for (int i = 0; i < 50; ++i) callbacks.Post([&, i] { record(i); });
  // Posted from a posted function: runs after what was already waiting.
  callbacks.Post([&] { callbacks.Post([&] { record(100); }); });
  callbacks.Post([&] { record(50); });
  // 52 is the 50 loop posts plus the 50 and the 100 posted afterwards.
  ASSERT_TRUE(WaitFor([&] {
    std::lock_guard lock(mutex);
    return ran.size() == 52;
  }));

  std::lock_guard lock(mutex);
  for (int i = 0; i < 51; ++i) EXPECT_EQ(ran[static_cast<std::size_t>(i)], i);
  EXPECT_EQ(ran.back(), 100);
  for (const auto& id : threads) {
    EXPECT_EQ(id, callbacks.id());
    EXPECT_NE(id, std::this_thread::get_id());
  }
}

}  // namespace
}  // namespace truck::testing
