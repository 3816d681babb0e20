// What makes a level special is its definition's data, never its number: each rule is set on a level
// that does not ship with it, and cleared on the one that does, and the mission follows the data.
#include <gmock/gmock.h>

#include <functional>

#include "mission/MissionController.h"
#include "mission/MissionFixture.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/Prefs.h"

namespace truck::testing {
namespace {

// One row of the suite. The level file is written with `rules` and `unlockedBefore` is stored
// before the mission begins; `act` then plays the mission and `check` reads the outcome from the
// controller, the loader or the prefs.
struct RuleCase {
  const char* name;
  int level;
  nlohmann::json rules;
  int unlockedBefore;
  std::function<void(MissionTest&, MissionController&)> act;
  std::function<void(MissionTest&, MissionController&)> check;
};

// GoogleTest finds this overload by argument-dependent lookup and prints a failing row by its
// name; without it the report would show the raw bytes of the struct.
void PrintTo(const RuleCase& c, std::ostream* out) {
  *out << c.name;
}

class LevelRules : public MissionTest, public ::testing::WithParamInterface<RuleCase> {};

// Both coupling rows share these waits, so the row that expects the mission to go on gets the same
// 5.5 seconds in which the other one completes.
void Couple(MissionTest& t, MissionController& mission) {
  t.RunUntil(7);
  mission.CoupleTrailer();
  t.RunFor(5.5);
}

// The wait gives the completion time to play out before Next is pressed; where Next leads is then
// up to the level's rules.
void CompleteThenNext(MissionTest& t, MissionController& mission) {
  mission.MissionComplete();
  t.RunFor(7);
  mission.Next();
}

// The skip has to follow a failure, and asking for the video comes before the offer is paid out;
// the rows check what has changed after the payment.
void SkipByVideo(MissionTest& t, MissionController& mission) {
  mission.MissionFail(0);
  t.RunFor(2);
  mission.WatchVideoForSkipLevel();
  mission.PayRewardedOffer();
}

// The level file and the unlock count have to be in place before Begin, which starts the mission
// from them.
TEST_P(LevelRules, FollowTheLevelsDataNotItsNumber) {
  const RuleCase& c = GetParam();
  // The coupling rig is present in every row, also where nothing is coupled, so rows differ in
  // their level number, rules and unlocks and not in the level's equipment.
  WriteLevel(c.level, {.couplingRig = true, .rules = c.rules});
  Prefs::SetInt("LevelsUnlocked", c.unlockedBefore);
  MissionController& mission = Begin(c.level, 1);
  // A fatal assertion, because going on without a loaded level would make the row's own checks
  // meaningless.
  ASSERT_TRUE(mission.level);
  c.act(*this, mission);
  c.check(*this, mission);
}

// The first two pairs of rows set a rule on one level and clear it on another. The row names
// become part of the test names through the generator at the end, so they must be unique and hold
// no spaces.
INSTANTIATE_TEST_SUITE_P(
    Rules, LevelRules,
    ::testing::Values(
        RuleCase{"CouplingCompletesLevel3",
                 3,
                 {{"couplingCompletesMission", true}},
                 3,
                 Couple,
                 [](MissionTest&, MissionController& m) { EXPECT_TRUE(m.missionOver); }},
        RuleCase{"CouplingLeavesLevel0Running",
                 0,
                 {{"couplingCompletesMission", false}},
                 0,
                 Couple,
                 [](MissionTest&, MissionController& m) { EXPECT_FALSE(m.missionOver); }},
        RuleCase{"NextGoesHomeFromLevel5",
                 5,
                 {{"nextGoesToMenuForNewPlayers", true}},
                 0,
                 CompleteThenNext,
                 [](MissionTest& t, MissionController&) { EXPECT_EQ(t.LoaderScene(), "MainMenu"); }},
        RuleCase{"NextMovesOnFromLevel0",
                 0,
                 {{"nextGoesToMenuForNewPlayers", false}},
                 0,
                 CompleteThenNext,
                 [](MissionTest& t, MissionController&) {
                   // The gameplay scene alone would not tell moving on from a replay, so the level
                   // index is checked too: 0 + 1 = 1.
                   EXPECT_EQ(t.LoaderScene(), "GamePlay");
                   EXPECT_EQ(Prefs::GetInt("CurrentLevel"), 1);
                 }},
        RuleCase{"CompletionOfLevel3KeepsTheUnlocks",
                 3,
                 {{"completionUnlocksNext", false}},
                 3,
                 [](MissionTest&, MissionController& m) { m.MissionComplete(); },
                 [](MissionTest&, MissionController&) { EXPECT_EQ(Prefs::GetInt("LevelsUnlocked"), 3); }},
        RuleCase{"SkipReplaysLevel5",
                 5,
                 {{"skipMovesOn", false}},
                 5,
                 SkipByVideo,
                 [](MissionTest& t, MissionController&) {
                   EXPECT_EQ(t.LoaderScene(), "GamePlay");
                   // A replay loads the same scene as moving on would; the index and the unlock
                   // count both staying at 5 tell them apart.
                   EXPECT_EQ(Prefs::GetInt("CurrentLevel"), 5);
                   EXPECT_EQ(Prefs::GetInt("LevelsUnlocked"), 5);
                 }},
        RuleCase{"SkipMovesOnFromLevel20",
                 20,
                 {{"skipMovesOn", true}},
                 20,
                 SkipByVideo,
                 [](MissionTest&, MissionController&) {
                   // With 20 levels unlocked and level 20 skipped, both numbers go up by one to
                   // 21.
                   EXPECT_EQ(Prefs::GetInt("CurrentLevel"), 21);
                   EXPECT_EQ(Prefs::GetInt("LevelsUnlocked"), 21);
                 }},
        RuleCase{"CutSceneHoldsTheTruckOfLevel4",
                 4,
                 {{"cutSceneHoldsTruck", true}},
                 4,
                 [](MissionTest&, MissionController& m) {
                   m.spawnedVehicle->GetComponent<Rigidbody>()->SetIsKinematic(true);  // the scene holds it
                   // The cut scene's state is set by hand, so the pair of Pause and Resume is the
                   // one thing that could release the truck.
                   m.truckInCutScene = true;
                   m.Pause();
                   m.Resume();
                 },
                 [](MissionTest&, MissionController& m) {
                   EXPECT_TRUE(m.spawnedVehicle->activeSelf());
                   EXPECT_TRUE(m.spawnedVehicle->GetComponent<Rigidbody>()->isKinematic())
                       << "the truck stays where the scene holds it";
                 }},
        RuleCase{"ChaseCameraOfLevel6",
                 6,
                 {{"chaseCameraHeight", 9.5}, {"chaseCameraDistance", 14.0}},
                 6,
                 [](MissionTest&, MissionController&) {},
                 [](MissionTest&, MissionController& m) {
                   // The action of this row is empty: the camera has taken its values from the
                   // level by the time Begin returns.
                   EXPECT_FLOAT_EQ(m.chaseCamera->height, 9.5f);
                   EXPECT_FLOAT_EQ(m.chaseCamera->distance, 14.0f);
                 }}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace truck::testing
