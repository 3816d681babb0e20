// The shared motion of the mission steps lasts the same game time at every frame rate: a glide and a
// step bar are counted in steps of 1/60 s, so 30, 60 and 300 frames a second end together and show the
// same progress along the way.
#include <gmock/gmock.h>

#include "mission/StepSupport.h"
#include "platform/time/Clock.h"
#include "platform/ui/Widgets.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

class Host : public Component {};

Sequence GlideAndMark(Ref<Transform> mover, Ref<Transform> target, double& endedAt) {
  for (Glide glide(target); glide.Advance(*mover);) co_await nextFrame;
  endedAt = Time::time();
}

Sequence FillAndMark(Ref<Host> host, Ref<Image> bar, double& endedAt) {
  co_await host->StartSequence(FillBar(bar, Ref<GameObject>(&bar->gameObject()), 2));
  endedAt = Time::time();
}

struct PaceRun {
  double endedAt = -1;
  float early = 0;  // the mover's x after 0.1 s, or the bar's fill after 0.5 s
};

class StepPace : public EngineTest, public ::testing::WithParamInterface<int> {
 public:
  double dt() const { return 1.0 / GetParam(); }
  // Frames of this test's rate until `seconds` of game time have passed.
  void RunFor(double seconds) {
    const double end = Time::time() + seconds;
    while (Time::time() < end - 1e-9) engine().Frame(dt());
  }

  PaceRun Glide() {
    auto& host = Make("Host").AddComponent<Host>();
    Transform& mover = Make("Mover").transform();
    Transform& target = Make("Target").transform();
    target.SetPosition({10, 0, 0});
    PaceRun run;
    host.StartSequence(GlideAndMark(&mover, &target, run.endedAt));
    RunFor(0.1);
    run.early = mover.position().x;
    RunFor(3);
    return run;
  }

  PaceRun Fill() {
    auto& host = Make("Host").AddComponent<Host>();
    auto& bar = Make("Bar").AddComponent<Image>();
    PaceRun run;
    host.StartSequence(FillAndMark(&host, &bar, run.endedAt));
    RunFor(0.5);
    run.early = bar.fillAmount;
    RunFor(5);
    return run;
  }
};

// At 60 frames a second each frame is one step: 101 glide passes, 100 bar hundredths of two steps each.
TEST_P(StepPace, AGlideEndsAfterItsStepsOfGameTimeAtAnyFrameRate) {
  const double start = Time::time();
  const PaceRun run = Glide();
  ASSERT_GE(run.endedAt, 0) << "the glide ended";
  EXPECT_NEAR(run.endedAt - start, 101.0 / 60.0, 1.0 / 30.0 + 1e-6);
  // After 0.1 s the first pass and six more have left 1 * 0.99 * 0.98 * ... * 0.94 of the gap.
  EXPECT_NEAR(run.early, 10.0f * (1 - 0.99f * 0.98f * 0.97f * 0.96f * 0.95f * 0.94f), 1e-3f);
}

TEST_P(StepPace, AStepBarFillsInItsStepsOfGameTimeAtAnyFrameRate) {
  const double start = Time::time();
  const PaceRun run = Fill();
  ASSERT_GE(run.endedAt, 0) << "the bar filled";
  // A hundredth every two steps until it would be full (101 in single precision), then one frame for
  // the waiting sequence to resume.
  EXPECT_NEAR(run.endedAt - start, 203.0 / 60.0, 1.0 / 30.0 + 1e-6);
  EXPECT_NEAR(run.early, 0.14f, 0.011f);
}

INSTANTIATE_TEST_SUITE_P(FramesPerSecond, StepPace, ::testing::Values(30, 60, 300),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::to_string(info.param) + "fps";
                         });

TEST(FixedStepsTest, CountsWholeStepsAndCarriesTheRest) {
  FixedSteps steps;
  EXPECT_EQ(steps.Take(1.0 / 60.0), 1) << "a 60 fps frame is one step";
  EXPECT_EQ(steps.Take(1.0 / 300.0), 0);
  EXPECT_EQ(steps.Take(4.0 / 300.0), 1) << "five 300 fps frames make one";
  EXPECT_EQ(steps.Take(1.0 / 30.0), 2);
  EXPECT_EQ(steps.Take(0), 0) << "paused";
}

}  // namespace
}  // namespace truck::testing
