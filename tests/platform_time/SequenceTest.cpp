/*
 * Starts coroutine sequences on a bare component and advances the engine with Frames, 1/60 s of
 * real time per frame, to check when they move on and when they end. The sequences report through
 * references to locals of the test, which are compared between batches of frames. Other tests
 * deactivate or destroy the host, or stop a handle, to show what a wait depends on. The last one
 * does the same for plain scheduled callbacks.
 */
#include <gmock/gmock.h>

#include "platform/time/SharedWaits.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

class Host : public Component {};

using SequenceTest = EngineTest;

// Frames until a one-second game-time wait ends, by time scale.
struct ScaleCase {
  float scale;
  int frames;  // -1: never within the run
};

class SequenceTimeScale : public EngineTest, public ::testing::WithParamInterface<ScaleCase> {};

// The reference parameter is kept as a reference in the coroutine frame, so the caller's int must
// outlive the sequence.
Sequence WaitThenMark(int& frameDone) {
  co_await waits::oneSecond;
  frameDone = static_cast<int>(Time::frameCount());
}

TEST_P(SequenceTimeScale, OneSecondOfGameTime) {
  auto& host = Make("Host").AddComponent<Host>();
  Time::SetTimeScale(GetParam().scale);
  const int start = static_cast<int>(Time::frameCount());
  int done = -1;
  host.StartSequence(WaitThenMark(done));
  // Ten seconds of real time: far beyond the slowest finite case of 120 frames, so a wait still
  // open here counts as never ending.
  Frames(600);
  EXPECT_EQ(done < 0 ? -1 : done - start, GetParam().frames);
}

// The expected count is 60 / scale: 4 gives 15 frames and 0.5 gives 120. At 0 game time stands
// still and the mark stays -1.
INSTANTIATE_TEST_SUITE_P(Scales, SequenceTimeScale,
                         ::testing::Values(ScaleCase{1, 60}, ScaleCase{4, 15}, ScaleCase{0.5f, 120},
                                           ScaleCase{0, -1}));

TEST_F(SequenceTest, RealTimeWaitsIgnoreTheTimeScale) {
  auto& host = Make("Host").AddComponent<Host>();
  Time::SetTimeScale(0);
  bool done = false;
  // The lambda captures nothing and takes its state as a parameter: the closure is a temporary
  // that is gone after this statement, while parameters live on in the coroutine frame.
  host.StartSequence([](bool& d) -> Sequence {
    co_await WaitForSecondsRealtime{0.5f};
    d = true;
  }(done));
  // Half a second is 30 frames, so the wait must still hold after 29 and end on the next one.
  Frames(29);
  EXPECT_FALSE(done);
  Frames(1);
  EXPECT_TRUE(done);
}

TEST_F(SequenceTest, RunsToItsFirstWaitAtOnceAndStepsOncePerFrame) {
  auto& host = Make("Host").AddComponent<Host>();
  std::vector<std::string> steps;
  host.StartSequence([](std::vector<std::string>& s) -> Sequence {
    s.push_back("start");
    co_await nextFrame;
    s.push_back("frame");
    co_await endOfFrame;
    s.push_back("end of frame");
    bool flag = false;
    // The comma operator flips the flag, then returns its negation: the first poll sets true and
    // returns false, the second sets false and returns true. The wait therefore needs two polls.
    co_await WaitUntil{[&flag] { return flag = !flag, !flag; }};
    s.push_back("until");
  }(steps));
  EXPECT_THAT(steps, ::testing::ElementsAre("start"));
  // One frame passes both waits, since the end of a frame comes after the resume from nextFrame
  // within that same frame.
  Frames(1);
  EXPECT_THAT(steps, ::testing::ElementsAre("start", "frame", "end of frame"));
  Frames(2);
  EXPECT_THAT(steps, ::testing::ElementsAre("start", "frame", "end of frame", "until"));
}

// Started between frames, a sequence that never waits is over before it returns; the next frames must
// not touch it again.
TEST_F(SequenceTest, OneThatEndsAtOnceIsDoneAndLeftAlone) {
  auto& host = Make("Host").AddComponent<Host>();
  int runs = 0;
  SequenceHandle h = host.StartSequence([](int& r) -> Sequence {
    ++r;
    co_return;
  }(runs));
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(h.running());
  Frames(3);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(h.running());
}

TEST_F(SequenceTest, StoppedByItsHandle) {
  auto& host = Make("Host").AddComponent<Host>();
  int ticks = 0;
  SequenceHandle h = host.StartSequence([](int& t) -> Sequence {
    for (;;) {
      ++t;
      co_await nextFrame;
    }
  }(ticks));
  Frames(5);
  EXPECT_TRUE(h.running());
  h.Stop();
  // Read after Stop, so a single further step of the loop would break the equality below.
  const int at = ticks;
  Frames(5);
  EXPECT_EQ(ticks, at);
  EXPECT_FALSE(h.running());
}

TEST_F(SequenceTest, SuspendedWhileInactiveAndResumedAfter) {
  GameObject& o = Make("Host");
  auto& host = o.AddComponent<Host>();
  int done = -1;
  host.StartSequence(WaitThenMark(done));
  // Uses up half of the 60-frame wait; the other 30 frames must still be owed after the inactive
  // stretch.
  Frames(30);
  o.SetActive(false);
  Frames(300);
  EXPECT_EQ(done, -1) << "the wait does not run down while the object is inactive";
  o.SetActive(true);
  Frames(29);
  EXPECT_EQ(done, -1);
  Frames(1);
  // 30 active, 300 inactive and 30 active frames, counted from frame 0.
  EXPECT_EQ(done, 360);
}

// Lives as a local inside a coroutine, so its destructor reveals when the coroutine frame is
// destroyed. The bool must outlive it.
struct Guard {
  bool* destroyed;
  ~Guard() { *destroyed = true; }
};

TEST_F(SequenceTest, EndsWithItsComponent) {
  GameObject& o = Make("Host");
  auto& host = o.AddComponent<Host>();
  bool destroyed = false, reached = false;
  SequenceHandle h = host.StartSequence([](bool& d, bool& r) -> Sequence {
    Guard g{&d};
    co_await waits::tenSeconds;
    r = true;
  }(destroyed, reached));
  Frames(10);
  Destroy(&host);
  Frames(1);
  EXPECT_TRUE(destroyed) << "the coroutine frame went with the component";
  EXPECT_FALSE(h.running());
  // Takes the total past the 600 frames of the ten-second wait, so a surviving sequence would have
  // set the flag by now.
  Frames(700);
  EXPECT_FALSE(reached);
}

TEST_F(SequenceTest, AwaitsAnotherSequence) {
  auto& host = Make("Host").AddComponent<Host>();
  int inner = -1, outer = -1;
  host.StartSequence([](Host& h, int& in, int& out) -> Sequence {
    co_await h.StartSequence(WaitThenMark(in));
    out = static_cast<int>(Time::frameCount());
  }(host, inner, outer));
  Frames(120);
  EXPECT_GT(inner, 0);
  // The waiting sequence resumes one frame after the awaited one ends, not within the same frame.
  EXPECT_EQ(outer, inner + 1);
}

TEST_F(SequenceTest, AnExceptionEndsTheSequenceWithALogLine) {
  LogCapture log;
  auto& host = Make("Host").AddComponent<Host>();
  SequenceHandle h = host.StartSequence([]() -> Sequence {
    // Waiting first makes the throw happen while a frame resumes the sequence, not inside
    // StartSequence.
    co_await nextFrame;
    throw std::runtime_error("broken step");
  }());
  Frames(2);
  EXPECT_FALSE(h.running());
  EXPECT_TRUE(log.ContainsError("broken step"));
}

TEST_F(SequenceTest, ScheduledCallsOnceRepeatingAndCancelled) {
  GameObject& o = Make("Host");
  auto& host = o.AddComponent<Host>();
  int once = 0, repeating = 0, cancelled = 0, all = 0;
  host.Schedule(0.5, [&] { ++once; });
  host.ScheduleRepeating(0.1, 0.2, [&] { ++repeating; });
  ScheduledCall c = host.Schedule(0.2, [&] { ++cancelled; });
  c.Cancel();
  Frames(61);  // a little past 1 s
  EXPECT_EQ(once, 1);
  EXPECT_EQ(repeating, 5);  // 0.1, 0.3, 0.5, 0.7, 0.9
  EXPECT_EQ(cancelled, 0);
  EXPECT_FALSE(c.pending());

  host.ScheduleRepeating(0.1, 0.1, [&] { ++all; });
  o.SetActive(false);
  Frames(60);
  EXPECT_EQ(all, 0) << "suspended while inactive";
  o.SetActive(true);
  // Seven frames are about 0.117 s: past the first call at 0.1 s but short of the second at 0.2 s.
  // The 60 inactive frames add nothing.
  Frames(7);
  EXPECT_EQ(all, 1);
  // Drops both repeating calls of this host, the 0.2 s one as well as the 0.1 s one; the second
  // that follows would otherwise raise both counters.
  host.CancelScheduled();
  const int r = repeating;
  Frames(60);
  EXPECT_EQ(all, 1);
  EXPECT_EQ(repeating, r);
}

}  // namespace
}  // namespace truck::testing
