// The mission's side of the city's events: an officer run over fails the mission once (and not once
// it is over), a toll taken shows the coins-deducted animation for 1.5 s, and a mission that has gone
// no longer listens.
#include <gmock/gmock.h>

#include "mission/MissionFixture.h"
#include "world/CityEvents.h"

namespace truck::testing {
namespace {

using ::testing::Contains;
using ::testing::Not;

class CityReactionsTest : public MissionTest {};

TEST_F(CityReactionsTest, AnOfficerRunOverFailsTheMissionOnceWithItsCaption) {
  MissionController& gm = Begin(28);
  RunUntil(7);
  gm.StartDriving();
  CityEvents::OfficerRunOver().Invoke();
  EXPECT_TRUE(gm.failCaption->gameObject().activeSelf());
  EXPECT_EQ(gm.failCaption->text, "You Killed a Cop");
  EXPECT_FALSE(Shown(gm.drivingHud));
  RunFor(2);
  CityEvents::OfficerRunOver().Invoke();  // a second officer during the delayed fail
  RunFor(2.1);
  EXPECT_TRUE(gm.missionOver);
  RunFor(5);
  EXPECT_TRUE(Shown(gm.missionFailPanel));
  int fails = 0;
  for (const std::string& p : Progressions()) fails += p.starts_with("Fail:");
  EXPECT_EQ(fails, 1);
}

TEST_F(CityReactionsTest, AnOfficerRunOverAfterTheMissionIsCompleteChangesNothing) {
  MissionController& gm = Begin(28);
  RunUntil(7);
  gm.StartDriving();
  gm.MissionComplete();
  CityEvents::OfficerRunOver().Invoke();
  RunFor(5);
  EXPECT_FALSE(gm.failCaption->gameObject().activeSelf());
  EXPECT_TRUE(Shown(gm.missionCompletePanel));
  EXPECT_FALSE(Shown(gm.missionFailPanel));
  EXPECT_THAT(Progressions(), Not(Contains(::testing::StartsWith("Fail:"))));
}

TEST_F(CityReactionsTest, ATollTakenShowsTheCoinsDeductedForOneAndAHalfSeconds) {
  MissionController& gm = Begin(26);
  GameObject& animation = Make("CoinsDeducted");
  animation.SetActive(false);
  gm.coinsDeductedAnimation = &animation;
  CityEvents::TollCharged().Invoke();
  EXPECT_TRUE(animation.activeSelf());
  RunFor(1.4);
  EXPECT_TRUE(animation.activeSelf());
  RunFor(0.2);
  EXPECT_FALSE(animation.activeSelf());
}

TEST_F(CityReactionsTest, AMissionThatHasGoneNoLongerListens) {
  const std::size_t officers = CityEvents::OfficerRunOver().listenerCount();
  const std::size_t tolls = CityEvents::TollCharged().listenerCount();
  Begin(28);
  EXPECT_EQ(CityEvents::OfficerRunOver().listenerCount(), officers + 1);
  EXPECT_EQ(CityEvents::TollCharged().listenerCount(), tolls + 1);
  ASSERT_TRUE(engine().scenes().LoadSceneNow("MainMenu"));
  Frames(2);
  EXPECT_EQ(CityEvents::OfficerRunOver().listenerCount(), officers);
  EXPECT_EQ(CityEvents::TollCharged().listenerCount(), tolls);
  CityEvents::OfficerRunOver().Invoke();  // nothing to fail, nothing to crash
}

}  // namespace
}  // namespace truck::testing
