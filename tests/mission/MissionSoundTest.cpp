/*
 * Checks which clips are sounding right after a mission button's method is called, and that the
 * coin sound stops once the result has counted up. The fixture gives a SoundPlayer named silent
 * clips, and the tests read those names back from the current AudioSystem. Every table case begins
 * a level, silences what that started, calls one MissionController method and looks at once, with
 * no frame in between. The silencing has to come after the level begins and before the call, or a
 * leftover clip would be taken for the button's own.
 */
#include <gmock/gmock.h>

#include <algorithm>

#include "core/SoundPlayer.h"
#include "mission/MissionFixture.h"
#include "platform/audio/AudioSystem.h"

namespace truck::testing {
namespace {

using ::testing::Contains;
using ::testing::IsEmpty;
using ::testing::Not;

// The sound player with long silent clips, so what was started is still sounding when the test looks.
class MissionSoundTest : public MissionTest {
 public:
  MissionSoundTest() {
    GameObject& object = Make("Sound");
    auto& source = object.AddComponent<AudioSource>();
    auto& player = object.AddComponent<SoundPlayer>();
    player.effectsSource = source;
    player.buttonClickClip = Clip("click");
    player.coinsCountingClip = Clip("coins");
    player.engineStartClip = Clip("engine");
    Frames(1);
  }
  static std::shared_ptr<AudioClip> Clip(const std::string& name) {
    // 8000 * 30 zero samples at 8000 a second in one channel last 30 s. The coin test runs for
    // about 9 s, so a clip missing there was stopped and did not just run out.
    return std::make_shared<AudioClip>(name, 8000, 1, std::vector<std::int16_t>(8000 * 30, 0));
  }
  static std::vector<std::string> Sounding() {
    std::vector<std::string> names;
    // A playing entry may have no clip, and its name cannot be read then, so it is left out of the
    // list.
    for (const auto& s : AudioSystem::Current().Playing())
      if (s.clip) names.push_back(s.clip->name());
    return names;
  }
  static void Silence() { SoundPlayer::instance->StopOneShotClip(); }
};

TEST_F(MissionSoundTest, ButtonsClickExceptTheFirstLevelsWayBackToTheMenu) {
  struct Case {
    const char* name;
    int level;
    void (MissionController::*op)();
    const char* sound;  // "" for none
  };
  const Case cases[] = {
      {"pause", 3, &MissionController::Pause, "click"},
      {"resume", 3, &MissionController::Resume, "click"},
      {"home", 3, &MissionController::Home, "click"},
      {"start", 3, &MissionController::StartDriving, "engine"},
      {"next after the first level", 0, &MissionController::Next, ""},
      // Every mission step's button clicks, except the forklift's, which is held rather than tapped.
      {"detach", 3, &MissionController::DropTrailer, "click"},
      {"attach", 3, &MissionController::TakeOverTrailer, "click"},
      {"lower crane", 3, &MissionController::LowerCrane, "click"},
      {"rotate crane", 3, &MissionController::RotateCrane, "click"},
      {"fill fuel", 3, &MissionController::FillFuel, "click"},
      {"refuel tanker", 3, &MissionController::RefuelTanker, "click"},
      {"fight fire", 3, &MissionController::PutOutFire, "click"},
      {"deliver", 3, &MissionController::DeliverFood, "click"},
      {"car down", 10, &MissionController::LowerCarDeck, "click"},
      {"upper deck loaded", 10, &MissionController::UpperDeckLoaded, "click"},
      {"car up", 10, &MissionController::RaiseCarDeck, "click"},
      {"open bottom ramp", 10, &MissionController::OpenBottomRamp, "click"},
      {"car final position", 10, &MissionController::CarDeckFinalPosition, "click"},
      {"truck down", 15, &MissionController::LowerTruckLoader, "click"},
      {"truck up", 15, &MissionController::RaiseTruckLoader, "click"},
      {"lift up", 3, &MissionController::LiftForkPressed, ""},
      {"lift down", 3, &MissionController::LowerForkPressed, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written again for every case, so progress saved by an earlier one, such as "next", does not
    // carry over.
    Prefs::SetInt("LevelsUnlocked", 1);
    MissionController& gm = Begin(c.level);
    // The "click" of the pause case would last 30 s and let the resume case pass without a sound
    // of its own.
    Silence();
    (gm.*c.op)();
    if (*c.sound) {
      // Other sounds may play alongside; the expected clip just has to be among them.
      EXPECT_THAT(Sounding(), Contains(c.sound));
    } else {
      // Stricter than the absence of a click: no clip at all may be sounding.
      EXPECT_THAT(Sounding(), IsEmpty());
    }
    // The time scale is global and a case such as pause can leave it changed, which would affect
    // the frames of the next case.
    Time::SetTimeScale(1);
  }
}

TEST_F(MissionSoundTest, TheCoinSoundRunsWhileTheResultCountsUp) {
  MissionController& gm = Begin(3);
  gm.MissionComplete();
  RunFor(4.1);
  EXPECT_THAT(Sounding(), Contains("coins"));
  RunFor(5);  // two count-ups of at most 50 waits of 0.02 s, each at least a frame
  EXPECT_THAT(Sounding(), Not(Contains("coins")));
  // The label must end on the stored balance, not on some value along the count.
  EXPECT_EQ(TextAt(gm.completeCoinsText), std::to_string(Prefs::GetInt("Coins")));
}

}  // namespace
}  // namespace truck::testing
