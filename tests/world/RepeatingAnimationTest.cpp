// A repeating animation starts its animator's "Animate" after its wait and then at every repeat; a time
// at which the animator is hidden is skipped, and the next one comes on the schedule.
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/time/Clock.h"
#include "world/CityFixture.h"
#include "world/RepeatingAnimation.h"

namespace truck::testing {
namespace {

class RepeatingAnimationTest : public CityTest {
 public:
  // A shopkeeper (the animator, a child) who waves for half a second on "Animate".
  RepeatingAnimationTest() {
    GameObject& shop = Make("Shop");
    GameObject& keeper = CreateGameObject("Keeper", &shop.transform());
    animator = &AnimatorOn(keeper, R"({"defaultState": "Stand",
      "states": [{"name": "Stand", "loop": true}, {"name": "Wave", "duration": 0.5}],
      "transitions": [
        {"from": "Stand", "to": "Wave", "conditions": [{"parameter": "Animate", "mode": "trigger"}]},
        {"from": "Wave", "to": "Stand", "exitTime": true}]})");
    repeating = &shop.AddComponent<RepeatingAnimation>();
    repeating->animator = animator;
    repeating->waitTime = 1;
    repeating->repeatTime = 2;
  }
  // Runs until `until` seconds after the first frame, noting when each wave starts.
  void RunUntil(double until) {
    while (Time::time() - start < until) {
      const bool waving = animator->currentStateName() == "Wave";
      Frames(1);
      if (!waving && animator->currentStateName() == "Wave") waves.push_back(Time::time() - start);
    }
  }

  Animator* animator = nullptr;
  RepeatingAnimation* repeating = nullptr;
  double start = Time::time();
  std::vector<double> waves;
};

TEST_F(RepeatingAnimationTest, AnimatesAfterItsWaitThenEveryRepeatSkippingWhileHidden) {
  RunUntil(2.5);
  animator->gameObject().SetActive(false);
  RunUntil(3.5);
  animator->gameObject().SetActive(true);
  RunUntil(7.5);
  using ::testing::DoubleNear;
  // The wave shows a frame after its time; none at 3 s, and none saved up for the showing at 3.5 s.
  EXPECT_THAT(waves, ::testing::ElementsAre(DoubleNear(1, 0.05), DoubleNear(5, 0.05), DoubleNear(7, 0.05)));
}

}  // namespace
}  // namespace truck::testing
