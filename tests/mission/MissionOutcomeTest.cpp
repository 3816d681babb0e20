/*
 * Checks what happens when a mission ends or is interrupted: payment, unlocking, result screens,
 * rewarded videos, pausing, leaving the scene and resetting the truck. Most tests run a table of
 * cases through one engine, and each case calls Begin to load the scene afresh. Prefs and the
 * analytics outbox outlive those loads, so a case sets the keys it depends on and looks only at
 * new events. Expected coins and levels rest on the fixture's default reward of 200 and its
 * shipped rules.
 */
#include <gmock/gmock.h>

#include "core/CoinWallet.h"
#include "mission/MissionFixture.h"
#include "platform/vehicle/ChaseCamera.h"

namespace truck::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

TEST_F(MissionTest, CompletionPaysTheRewardAndUnlocksOnlyTheNextLevelOnTheWayForward) {
  struct Case {
    int level, unlockedBefore, achievement6Claimed;
    int unlockedAfter, achievement6Available;
  };
  // Only completing the level equal to LevelsUnlocked raises it: 5 at 5 gives 6, while 5 at 6
  // stays at 6. At 14 unlocked, an earlier level leaves the count alone and offers the
  // achievement, but level 14 itself moves the count to 15 and offers nothing.
  const Case cases[] = {
      {5, 5, 0, 6, 0},     // first completion
      {5, 6, 0, 6, 0},     // again
      {28, 28, 0, 29, 0},  // the last unlock
      {29, 29, 0, 29, 0},  // nothing past the end
      {3, 14, 0, 14, 1},   // replaying an earlier level at 14 offers the achievement
      {3, 14, 1, 14, 0},   // unless it is claimed
      {14, 14, 0, 15, 0},  // playing level 14 unlocks instead
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.level << " at " << c.unlockedBefore);
    Prefs::SetInt("LevelsUnlocked", c.unlockedBefore);
    Prefs::SetInt("Achievement6Claimed", c.achievement6Claimed);
    // The first replay at 14 leaves this at 1, which would spoil the claimed case that follows it.
    Prefs::DeleteKey("Achievement6Available");
    Prefs::SetInt("Coins", 1000);
    MissionController& gm = Begin(c.level);
    gm.MissionComplete();
    // The second call is deliberate: a completion that counted twice would leave 1400 coins
    // instead of 1200.
    gm.MissionComplete();
    EXPECT_EQ(Prefs::GetInt("Coins"), 1200) << "paid once";
    EXPECT_EQ(Prefs::GetInt("LevelsUnlocked"), c.unlockedAfter);
    EXPECT_EQ(Prefs::GetInt("Achievement6Available"), c.achievement6Available);
    EXPECT_TRUE(Shown(gm.confetti));
    // Completion takes the camera away from the truck.
    EXPECT_FALSE(gm.chaseCamera->following());
  }
}

TEST_F(MissionTest, TheResultScreenCountsTheRewardAndTheBalanceUpInAtMostFiftySteps) {
  struct Case {
    int level, reward;
    std::vector<std::string> rewardTexts;  // every value the reward text shows, in order
  };
  // The step is the reward divided by fifty in whole numbers, but at least 1. A reward of 30
  // counts 1, 2, 3 up to 30. A reward of 130 steps by 2 and reaches 100 after fifty steps, then
  // jumps to the exact 130.
  std::vector<std::string> ones, twos;
  for (int i = 1; i <= 30; ++i) ones.push_back(std::to_string(i));
  for (int i = 2; i <= 100; i += 2) twos.push_back(std::to_string(i));
  twos.push_back("130");
  const Case cases[] = {{3, 30, ones}, {4, 130, twos}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reward);
    WriteLevel(c.level, {.levelReward = c.reward});
    Prefs::SetInt("Coins", 1000);
    MissionController& gm = Begin(c.level);
    // The HUD is still hidden this soon after the spawn, so it is shown by hand to make its hiding
    // at the end visible.
    gm.drivingHud->SetActive(true);
    gm.MissionComplete();
    // Stops just before the result panel opens, so that sampling starts early enough to catch the
    // first counted value.
    RunFor(3.9);
    EXPECT_FALSE(Shown(gm.missionCompletePanel));
    EXPECT_FALSE(Shown(gm.drivingHud));
    EXPECT_FALSE(gm.pickUpBar->gameObject().activeSelf());
    std::vector<std::string> seen;
    // Samples once per frame and drops blanks and repeats. The full sequence is compared, so a
    // value that was skipped or lasted less than a frame fails the test.
    for (int frame = 0; frame < 300; ++frame) {
      Frames(1);
      const std::string text = TextAt(gm.rewardText);
      if (!text.empty() && (seen.empty() || seen.back() != text)) seen.push_back(text);
    }
    EXPECT_TRUE(Shown(gm.missionCompletePanel));
    EXPECT_FALSE(Shown(gm.spawnedVehicle));
    EXPECT_THAT(seen, ElementsAreArray(c.rewardTexts));
    EXPECT_EQ(TextAt(gm.completeCoinsText), std::to_string(1000 + c.reward));
    EXPECT_EQ(Prefs::GetInt("GameEarnings"), c.reward) << "earnings of this mission";
    // Cleared so that nothing of the first case's 30 can carry over into the second case's 130.
    Prefs::SetInt("GameEarnings", 0);
  }
}

TEST_F(MissionTest, OnlyTheFirstEndCountsWhicheverComesFirst) {
  struct Case {
    const char* name;
    int level, timeLimit;
    double at;  // seconds after the spawn
    std::function<void(MissionController&)> play;
    const char* reason;  // "" when the mission completed
    const char* caption;
  };
  // The caption names the cause at once, while the reason appears later on the fail panel. They
  // can differ: a fall into water near the end of a four second limit keeps the water caption but
  // reports that time is up. Falling into water does not yet end the mission either, so a
  // completion right after it still wins and leaves the fail panel's reason empty.
  const Case cases[] = {
      {"water", 3, 300, 1, [](MissionController& gm) { gm.FailInWater(); }, "Level Failed",
       "You Can't Drive a Truck in Water"},
      {"cop", 4, 300, 1, [](MissionController& gm) { gm.FailForOfficerRunOver(); }, "Level Failed",
       "You Killed a Cop"},
      {"water twice", 5, 300, 1,
       [](MissionController& gm) {
         gm.FailInWater();
         gm.FailInWater();
       },
       "Level Failed", "You Can't Drive a Truck in Water"},
      {"water with two seconds left", 6, 4, 3, [](MissionController& gm) { gm.FailInWater(); }, "Time's Up",
       "You Can't Drive a Truck in Water"},
      {"completed while sinking", 7, 300, 1,
       [](MissionController& gm) {
         gm.FailInWater();
         gm.MissionComplete();
       },
       "", "You Can't Drive a Truck in Water"},
      {"time-up reason", 8, 300, 1, [](MissionController& gm) { gm.MissionFail(1); }, "Time's Up", ""},
      {"plain failure", 9, 300, 1, [](MissionController& gm) { gm.MissionFail(0); }, "Level Failed", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteLevel(c.level, {.timeLimit = c.timeLimit});
    // The outbox still holds the events of earlier cases, so their number marks where this case
    // begins.
    const std::size_t before = Progressions().size();
    MissionController& gm = Begin(c.level);
    RunUntil(c.at);
    gm.drivingHud->SetActive(true);
    c.play(gm);
    EXPECT_FALSE(Shown(gm.drivingHud));
    // Calling MissionFail directly gives no caption to check.
    if (*c.caption) {
      EXPECT_TRUE(gm.failCaption->gameObject().activeSelf());
      EXPECT_EQ(TextAt(gm.failCaption), c.caption);
    }
    // Long enough for the caption to be replaced by the panel, and for a second end, if one were
    // wrongly accepted, to show itself.
    RunFor(6);
    const bool failed = *c.reason != '\0';
    EXPECT_EQ(TextAt(gm.failReasonText), c.reason);
    EXPECT_EQ(Shown(gm.missionFailPanel), failed);
    if (failed) {
      EXPECT_FALSE(gm.failCaption->gameObject().activeSelf()) << "the caption gives way to the panel";
    }
    const auto events = Progressions();
    const std::string level = "LevelNo" + std::to_string(c.level);
    // Exactly one start and one end are allowed. A repeated failure or a completion after a
    // failure would add a third event.
    EXPECT_THAT(std::vector<std::string>(events.begin() + static_cast<long>(before), events.end()),
                ElementsAre("Start:" + level, (failed ? "Fail:" : "Complete:") + level));
  }
}

TEST_F(MissionTest, AWatchedVideoPaysTheChosenOfferThroughTheCoinStore) {
  // Made outside the gameplay scene, so this one wallet serves all the cases and the reference
  // stays good while scenes change.
  auto& store = Make("Store").AddComponent<CoinWallet>();
  Frames(1);  // it keeps itself across scene changes from its first frame
  struct Case {
    const char* name;
    int level, unlockedBefore;
    std::function<void(MissionController&)> choose;
    int coinsAfter, unlockedAfter, currentLevelAfter;
    const char* leavesTo;  // "" when the scene stays
  };
  // Completion has already paid 200, so tripling adds 400: 1000 becomes 1200 and then 1600. A skip
  // pays nothing. It unlocks the next level only when the failed level was the newest one, and
  // moves CurrentLevel on except past level 18.
  const Case cases[] = {
      {"triple coins", 3, 9, [](MissionController& gm) { gm.WatchVideoForTripleCoins(); }, 1600, 9, 3, ""},
      {"no offer chosen pays triple", 4, 9, [](MissionController&) {}, 1600, 9, 4, ""},
      // Skipping is offered on the fail screen: nothing was paid or unlocked before it.
      {"skip level", 5, 5, [](MissionController& gm) { gm.WatchVideoForSkipLevel(); }, 1000, 6, 6,
       "GamePlay"},
      {"skip an unlocked level", 5, 9, [](MissionController& gm) { gm.WatchVideoForSkipLevel(); }, 1000, 9, 6,
       "GamePlay"},
      {"skip past 18 replays", 19, 19, [](MissionController& gm) { gm.WatchVideoForSkipLevel(); }, 1000, 19,
       19, "GamePlay"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs::SetInt("LevelsUnlocked", c.unlockedBefore);
    CoinWallet::SetBalance(1000);
    MissionController& gm = Begin(c.level);
    const bool skip = *c.leavesTo != '\0';
    // Skipping belongs to the fail screen and tripling to the completion screen, so the mission
    // has to end in the matching way before the offer is chosen.
    skip ? gm.MissionFail(0) : gm.MissionComplete();
    RunFor(7);
    c.choose(gm);
    // Choosing an offer only records it; the balance may change only when the video has been
    // watched.
    EXPECT_EQ(CoinWallet::Balance(), skip ? 1000 : 1200) << "a request alone pays nothing";
    store.RewardedAdWatched();
    EXPECT_EQ(CoinWallet::Balance(), c.coinsAfter);
    EXPECT_EQ(Prefs::GetInt("LevelsUnlocked"), c.unlockedAfter);
    EXPECT_EQ(Prefs::GetInt("CurrentLevel"), c.currentLevelAfter);
    EXPECT_EQ(Shown(gm.loadingPanel), *c.leavesTo != '\0');
    if (*c.leavesTo) {
      EXPECT_EQ(LoaderScene(), c.leavesTo);
    } else {
      EXPECT_EQ(TextAt(gm.rewardText), "600");
      EXPECT_EQ(TextAt(gm.completeCoinsText), "1600");
      // The button is switched off so that the same reward cannot be tripled again.
      EXPECT_FALSE(gm.tripleRewardButton->interactable);
    }
  }
  // Without a mission the menus' reward is paid.
  ASSERT_TRUE(engine().scenes().LoadSceneNow("MainMenu"));
  // Starting from zero shows that the full 1000 comes from this one video.
  CoinWallet::SetBalance(0);
  store.RewardedAdWatched();
  EXPECT_EQ(CoinWallet::Balance(), 1000);
}

TEST_F(MissionTest, PauseAndResumeKeepTheTruckMovingUnlessACutSceneHoldsIt) {
  struct Case {
    int level;
    bool entered, keepsSpeed;
  };
  // Speed is lost only when both conditions hold: the level has the cutSceneHoldsTruck rule (10,
  // 15 and 19) and the truck has entered the scene. Level 5 entered and level 10 not entered each
  // meet just one, so they keep their speed.
  const Case cases[] = {{3, false, true},  {5, true, true},   {10, false, true},
                        {10, true, false}, {15, true, false}, {19, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.level << (c.entered ? " entered" : ""));
    MissionController& gm = Begin(c.level);
    auto* body = gm.spawnedVehicle->GetComponent<Rigidbody>();
    const glm::vec3 v(11.1f, 0, 0);  // 40 km/h
    body->SetVelocity(v);
    Frames(1);
    gm.truckInCutScene = c.entered;
    // The test plays the part of the cut scene here; Resume must leave the body kinematic instead
    // of releasing it.
    if (!c.keepsSpeed) body->SetIsKinematic(true);  // as the loading scene holds it
    gm.Pause();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(Shown(gm.pausePanel));
    EXPECT_FALSE(Shown(gm.spawnedVehicle));
    // Counted in frames because the time scale is 0 during the pause.
    Frames(30);
    gm.Resume();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(Shown(gm.pausePanel));
    EXPECT_TRUE(Shown(gm.drivingHud));
    EXPECT_TRUE(Shown(gm.spawnedVehicle)) << "the truck never vanishes from the level";
    // Lets the simulation run again, so the speed is read from a moving truck and not straight
    // from what Resume set.
    Frames(2);
    if (c.keepsSpeed) {
      EXPECT_NEAR(glm::length(body->velocity() - v), 0.0f, 0.05f);
    } else {
      EXPECT_TRUE(body->isKinematic()) << "the scene still holds it";
      EXPECT_NEAR(glm::length(body->velocity()), 0.0f, 0.05f);
    }
  }
}

TEST_F(MissionTest, TheWaysOutNameTheirSceneOnTheLoadingPanel) {
  struct Case {
    const char* name;
    int level, unlocked;
    void (MissionController::*op)();
    const char* scene;
    int currentLevelAfter;
    float timeScaleAfter;
  };
  // LevelsUnlocked at 1 stands for a new player: Next on levels 0 and 29 then goes to the menu,
  // keeping CurrentLevel and leaving time stopped. In the other cases time runs again. Level 0 at
  // 9 moves on to 1, while 29 has no successor and goes to the menu anyway.
  const Case cases[] = {
      {"next after the first level", 0, 1, &MissionController::Next, "MainMenu", 0, 0},
      {"next after the last level, first time", 29, 1, &MissionController::Next, "MainMenu", 29, 0},
      {"next", 3, 9, &MissionController::Next, "GamePlay", 4, 1},
      {"next from level 0 later on", 0, 9, &MissionController::Next, "GamePlay", 1, 1},
      {"next at the end of the list", 29, 29, &MissionController::Next, "MainMenu", 29, 1},
      {"home", 3, 9, &MissionController::Home, "MainMenu", 3, 1},
      {"restart", 3, 9, &MissionController::Restart, "GamePlay", 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs::SetInt("LevelsUnlocked", c.unlocked);
    MissionController& gm = Begin(c.level);
    // Stops time first, so the scale read afterwards shows whether the operation started it again.
    Time::SetTimeScale(0);
    (gm.*c.op)();
    EXPECT_TRUE(Shown(gm.loadingPanel));
    EXPECT_EQ(LoaderScene(), c.scene);
    EXPECT_EQ(Prefs::GetInt("CurrentLevel"), c.currentLevelAfter);
    EXPECT_EQ(Time::timeScale(), c.timeScaleAfter);
    // Some cases leave time stopped, and the loading panel waits half a second before it loads;
    // the 60 frames have to cover that wait.
    Time::SetTimeScale(1);
    Frames(60);
    EXPECT_EQ(engine().scenes().loadedSceneNames().front(), c.scene);
    // Next and Restart load GamePlay again, so the scene name alone would not prove a reload. The
    // old controller is compared by address only and must not be used any more.
    EXPECT_NE(MissionController::instance.get(), &gm) << "the scene was left";
  }
}

TEST_F(MissionTest, ResetsAreAtLeastThreeSecondsApart) {
  MissionController& gm = Begin(3);
  auto* body = gm.spawnedVehicle->GetComponent<Rigidbody>();
  struct Press {
    double at;
    bool resets;
  };
  // The first press comes too soon after start-up. After the reset at 3.1, the press at 5 is
  // refused, yet 6.2 works: the wait runs from the last reset that took effect, not from the last
  // press.
  const Press presses[] = {{1, false}, {3.1, true}, {5, false}, {6.2, true}, {6.3, false}};
  for (const Press& p : presses) {
    while (Time::time() < p.at) Frames(1);  // game time since start-up
    // Gives the truck a speed before each press, so an accepted reset shows as a velocity of
    // exactly zero.
    body->SetVelocity({0, 0, 5});
    Frames(1);
    gm.ResetTruck();
    EXPECT_EQ(body->velocity() == glm::vec3(0.0f), p.resets) << "at " << p.at;
  }
}

}  // namespace
}  // namespace truck::testing
