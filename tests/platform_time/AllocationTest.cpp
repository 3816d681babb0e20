// The shared waits cost no allocation per use: count every operator new while sequences wait on them.
#include <atomic>
#include <cstdlib>
#include <new>

// The replacement operators pair malloc with free; the warning cannot see that.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include "platform/time/SharedWaits.h"
#include "support/EngineFixture.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  if (counting) ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace truck::testing {
namespace {

class Host : public Component {};

Sequence WaitForever(long& rounds) {
  for (;;) {
    co_await waits::oneSecond;
    co_await waits::tenSeconds;
    co_await waits::halfSecond;
    co_await waits::twoHundredths;
    ++rounds;
  }
}

using SharedWaits = EngineTest;

TEST_F(SharedWaits, WaitingOnThemAllocatesNothing) {
  long rounds = 0;
  for (int i = 0; i < 50; ++i) Make("Host").AddComponent<Host>().StartSequence(WaitForever(rounds));
  Frames(5);  // warm up: starts, first waits
  counting = true;
  Frames(60 * 12);
  counting = false;
  EXPECT_GE(rounds, 50) << "every sequence went round at least once";
  EXPECT_EQ(allocations.load(), 0);
}

}  // namespace
}  // namespace truck::testing
