/*
 * Checks what the mission does with time: the countdown and its failure, message timers, distance
 * sampling, total playing time, pausing and the developer speed key. Tests start a mission through
 * the fixture, move it to a chosen moment and compare clock text, panels, prefs or progression
 * events there. Moments are chosen just before and just after an expected change. Prefs and events
 * outlast a single mission, so tests that start several in a row reset them or skip what came
 * earlier.
 */
#include <gmock/gmock.h>

#include "mission/MissionFixture.h"
#include "platform/input/Input.h"
#include "platform/render/MeshRenderer.h"

namespace truck::testing {
namespace {

using ::testing::ElementsAre;

// 125 is 2 * 60 + 5, so the seconds need a leading zero. 59, 60 and 61 surround the turn of the
// minute, and 600 shows that minutes are not cut to one digit.
TEST(MissionClockFormat, MinutesThenTwoDigitSeconds) {
  const std::pair<int, const char*> cases[] = {{125, "2 : 05"}, {0, "0 : 00"},  {59, "0 : 59"},
                                               {60, "1 : 00"},  {61, "1 : 01"}, {600, "10 : 00"}};
  for (const auto& [seconds, text] : cases)
    EXPECT_EQ(MissionController::FormatClock(seconds), text) << seconds;
}

TEST_F(MissionTest, TheClockHoldsItsFirstValueTwoSecondsAndFailsOneSecondAfterTheLast) {
  struct Sample {
    double at;  // seconds after the spawn
    const char* clock;
    bool over;
  };
  struct Case {
    int level, timeLimit;
    std::vector<Sample> samples;
  };
  // With a limit of 125, the display changes to 124 at second 2 and to 123 at second 3, so it
  // shows 1 from second 125. At second 126 the mission fails instead of showing 0. A limit of 0
  // fails at second 1, so the failure comes at the limit plus one.
  const Case cases[] = {
      {3,
       125,
       {{0.1, "2 : 05", false},
        {1.9, "2 : 05", false},
        {2.1, "2 : 04", false},
        {3.1, "2 : 03", false},
        {125.9, "0 : 01", false},
        {126.1, "0 : 01", true}}},
      {4, 0, {{0.1, "0 : 00", false}, {0.9, "0 : 00", false}, {1.1, "0 : 00", true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeLimit);
    WriteLevel(c.level, {.timeLimit = c.timeLimit});
    // Events pile up over the cases; the count taken here leaves out those of the earlier mission.
    const std::size_t before = Progressions().size();
    Begin(c.level);
    for (const Sample& s : c.samples) {
      RunUntil(s.at);
      EXPECT_EQ(TextAt(gm()->clockText), s.clock) << "at " << s.at;
      EXPECT_EQ(gm()->missionOver, s.over) << "at " << s.at;
    }
    // The reason and the panel are checked about a second after the failure itself, which was
    // already seen in the last sample.
    RunFor(1.1);
    EXPECT_EQ(TextAt(gm()->failReasonText), "Time's Up");
    EXPECT_TRUE(Shown(gm()->missionFailPanel));
    const auto events = Progressions();
    EXPECT_THAT(
        std::vector<std::string>(events.begin() + static_cast<long>(before), events.end()),
        ElementsAre("Start:LevelNo" + std::to_string(c.level), "Fail:LevelNo" + std::to_string(c.level)));
  }
}

TEST_F(MissionTest, ATimeUpAfterTheMissionIsOverChangesNothing) {
  WriteLevel(3, {.timeLimit = 3});
  MissionController& gm = Begin(3);
  gm.MissionComplete();
  // With a limit of 3 the time would run out at second 4, so by second 10 a countdown that was
  // still alive would have added a Fail event.
  RunUntil(10);
  EXPECT_EQ(TextAt(gm.failReasonText), "");
  EXPECT_FALSE(Shown(gm.missionFailPanel));
  EXPECT_TRUE(Shown(gm.missionCompletePanel));
  EXPECT_THAT(Progressions(), ElementsAre("Start:LevelNo3", "Complete:LevelNo3"));
}

TEST_F(MissionTest, PauseFreezesTheClockTheSamplerAndTheMessageTimer) {
  MissionController& gm = Begin(3);
  RunUntil(5);
  gm.ShowMessage("Turn left");
  const std::string clock = TextAt(gm.clockText);
  const glm::vec2 offset = gm.markerScroll;
  gm.Pause();
  // Longer than the message's three seconds and long enough to take the sampler past its
  // ten-second mark, if either of them ran on real time.
  Frames(600);  // ten seconds of real frames at time scale 0
  EXPECT_EQ(TextAt(gm.clockText), clock);
  EXPECT_TRUE(Shown(gm.messagePanel));
  EXPECT_EQ(gm.markerScroll, offset);
  EXPECT_EQ(Prefs::GetFloat("DistanceTravelled"), 0.0f);
  gm.Resume();
  // The message was shown just before the pause, so it still has its full three seconds to go
  // after Resume.
  RunFor(3.1);
  EXPECT_FALSE(Shown(gm.messagePanel));
  EXPECT_NEAR(gm.markerScroll.y - offset.y, 0.5f * 3.1f, 0.05f) << "0.5 texture units per second";
}

TEST_F(MissionTest, TheSamplerAddsTheChordEveryTenSeconds) {
  MissionController& gm = Begin(3);
  RunUntil(4);
  // Moved 30 and 40 units along two axes from the last sample, a straight distance of 50 (30² +
  // 40² = 50²), whatever path lies between.
  gm.spawnedVehicle->transform().SetPosition(gm.lastSampledPosition + glm::vec3(30, 0, 40));
  RunUntil(9.9);
  EXPECT_EQ(Prefs::GetFloat("DistanceTravelled"), 0.0f);
  // 9.9 and 10.1 lie on either side of the first sample. The one at second 20 starts from the new
  // position, so it adds 0.
  RunUntil(10.1);
  EXPECT_NEAR(Prefs::GetFloat("DistanceTravelled"), 50.0f, 0.01f);
  RunUntil(20.1);
  EXPECT_NEAR(Prefs::GetFloat("DistanceTravelled"), 50.0f, 0.01f) << "standing still adds nothing";
}

// Timers are not cancelled by a newer message. The first one fires at second 3, one second into
// the second message; the second one is still pending and fires at second 5.
TEST_F(MissionTest, TwoMessagesTwoSecondsApartAreEachHiddenThreeSecondsAfterThemselves) {
  MissionController& gm = Begin(3);
  gm.ShowMessage("first");
  RunFor(2);
  gm.ShowMessage("second");
  EXPECT_EQ(TextAt(gm.messageText), "second");
  RunFor(0.9);
  EXPECT_TRUE(Shown(gm.messagePanel));
  RunFor(0.2);
  EXPECT_FALSE(Shown(gm.messagePanel)) << "the first message's timer hides the second";
  // Shown again by hand at 3.1 seconds, so that the second timer has something to hide by 5.1.
  gm.messagePanel->SetActive(true);
  RunFor(2);
  EXPECT_FALSE(Shown(gm.messagePanel));
}

TEST_F(MissionTest, PlayingTimeAddsUpAndRaisesTheTimeAchievementsUnlessClaimed) {
  struct Case {
    int storedTime;
    int claimed1, claimed3;
    int available1, available3;
  };
  // Each mission adds 12 seconds: 590 becomes 602, enough for the first achievement but not the
  // third; 1190 becomes 1202, enough for the third; 100 becomes 112, enough for neither. A claimed
  // achievement is not made available again.
  const Case cases[] = {
      {590, 0, 0, 1, 0}, {590, 1, 0, 0, 0}, {1190, 1, 0, 0, 1}, {1190, 1, 1, 0, 0}, {100, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.storedTime);
    Prefs::SetInt("GameTime", c.storedTime);
    Prefs::SetInt("Achievement1Claimed", c.claimed1);
    Prefs::SetInt("Achievement3Claimed", c.claimed3);
    // Availability stays in the prefs from row to row, so it is cleared; otherwise a row that
    // expects 0 would see the 1 of an earlier one.
    Prefs::DeleteKey("Achievement1Available");
    Prefs::DeleteKey("Achievement3Available");
    MissionController& gm = Begin(3);
    RunUntil(12);
    gm.MissionComplete();
    EXPECT_EQ(Prefs::GetInt("GameTime"), c.storedTime + 12);
    EXPECT_EQ(Prefs::GetInt("Achievement1Available"), c.available1);
    EXPECT_EQ(Prefs::GetInt("Achievement3Available"), c.available3);
    RunUntil(20);
    // Leaving adds only the time since the end: the mission's 20 s are counted once.
    ASSERT_TRUE(engine().scenes().LoadSceneNow("MainMenu"));
    // 12 seconds were stored at completion and 8 more on leaving at second 20, which makes 20;
    // counting from the start again would give 32.
    EXPECT_EQ(Prefs::GetInt("GameTime"), c.storedTime + 20);
  }
}

// Holds Tab down while `held` is set.
class TabKey final : public InputSource {
 public:
  explicit TabKey(const bool& held) : held_(held) {}
  void Poll(Input& input, double, std::uint64_t) override { input.SetKey(Key::Tab, held_); }

 private:
  // A reference, not a copy, so that a change to the test's variable reaches the next Poll; the
  // variable has to live as long as the source is polled.
  const bool& held_;
};

TEST_F(MissionTest, TabSwitchesBetweenNormalAndFourTimesSpeedButLeavesAPauseAlone) {
  bool tabHeld = false;
  engine().SetInputSource(std::make_unique<TabKey>(tabHeld));
  // Switched on for the key to work at all; the next test leaves it off and expects no change.
  engine().app().SetDeveloperMode(true);
  Begin(3);
  // Paused (time standing still), Tab must not run the mission behind the pause panel.
  const std::pair<float, float> cases[] = {{1, 4}, {4, 1}, {0, 0}};
  // Each row sets its own starting scale, then presses and lets go; the frame with the key up ends
  // the press before the next row begins.
  for (const auto& [before, after] : cases) {
    Time::SetTimeScale(before);
    tabHeld = true;
    Frames(3);
    tabHeld = false;
    Frames(1);
    EXPECT_EQ(Time::timeScale(), after) << before;
  }
}

// The same key press as above without developer mode, so a speed still at 1 comes from the mode
// and not from a missing input.
TEST_F(MissionTest, TabLeavesTheTimeAloneOutsideDeveloperMode) {
  bool tabHeld = false;
  engine().SetInputSource(std::make_unique<TabKey>(tabHeld));
  Begin(3);
  tabHeld = true;
  Frames(3);
  tabHeld = false;
  Frames(1);
  EXPECT_EQ(Time::timeScale(), 1);
}

}  // namespace
}  // namespace truck::testing
