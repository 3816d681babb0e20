/*
 * Exercises the sound player that the Launch scene brings along, through the static instance the
 * fixture picks up. Effects are judged by how many sounds their source is playing, volumes by what
 * the setters leave on the two sources. A rival player and a pair of scenes written to a temporary
 * directory cover what survives a second copy or a scene change.
 */
#include "core/SceneLoader.h"
#include "core/SoundPlayer.h"
#include "platform/audio/AudioSystem.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

// The game's first scene carries the sound player with the generated clips.
class SoundPlayerTest : public EngineTest {
 public:
  SoundPlayerTest() {
    EXPECT_TRUE(engine().scenes().LoadSceneNow("Launch"));
    player = SoundPlayer::instance.get();
  }
  // Goes through player without a check, so it needs the scene to have loaded.
  int EffectsPlaying() const { return player->effectsSource->playingCount(); }
  SoundPlayer* player = nullptr;
};

TEST_F(SoundPlayerTest, ClicksOverlapAndStopCutsThemAll) {
  ASSERT_NE(player, nullptr);
  ASSERT_TRUE(player->buttonClickClip) << "the clip comes from the build's generated sounds";
  player->PlayClick();
  player->PlayClick();
  EXPECT_EQ(EffectsPlaying(), 2) << "two quick clicks sound together";
  // A different clip adds to the two clicks instead of replacing them, and the single stop below
  // then ends all three.
  player->PlayOneShotClip(player->coinsCountingClip);
  EXPECT_EQ(EffectsPlaying(), 3);
  player->StopOneShotClip();
  EXPECT_EQ(EffectsPlaying(), 0);
}

TEST_F(SoundPlayerTest, VolumesGoToTheirSources) {
  player->SetEffectsVolume(0.3f);
  player->SetMusicVolume(0.7f);
  EXPECT_FLOAT_EQ(player->effectsSource->volume, 0.3f);
  EXPECT_FLOAT_EQ(player->musicSource->volume, 0.7f);
}

TEST_F(SoundPlayerTest, ASecondPlayerInALaterSceneGivesWay) {
  GameObject& second = Make("SecondSound");
  auto& other = second.AddComponent<SoundPlayer>();
  Ref<GameObject> secondRef(second);
  // The duplicate gives way during this frame, so its object can only be asked about through the
  // Ref afterwards.
  Frames(1);
  EXPECT_FALSE(secondRef) << "the newcomer takes its object with it";
  EXPECT_EQ(SoundPlayer::instance.get(), player);
  (void)other;
  EXPECT_TRUE(player->buttonClickClip) << "the first player's clips stay in use";
  EXPECT_EQ(player->gameObject().scene(), &world().persistentScene());
}

struct TwoScenes {
  TwoScenes() {
    dir.Write("scenes/A.json",
              R"({"objects": [{"name": "Keeper", "components": [{"type": "DontDestroyOnLoadInstance"}]},
                                               {"name": "Local"}]})");
    dir.Write("scenes/B.json", R"({"objects": [{"name": "Other"}]})");
  }
  TempDir dir;
};
// Bases are built in the order listed, so the scene files are written before EngineTest receives
// their directory.
class DontDestroyOnLoadInstanceTest : public TwoScenes, public EngineTest {
 public:
  DontDestroyOnLoadInstanceTest() : EngineTest(dir.path()) {}
};

TEST_F(DontDestroyOnLoadInstanceTest, KeepsItsObjectAcrossSceneChanges) {
  ASSERT_TRUE(engine().scenes().LoadSceneNow("A"));
  ASSERT_TRUE(engine().scenes().LoadSceneNow("B"));
  EXPECT_NE(FindGameObject("Keeper"), nullptr);
  // Local shows that loading B really cleared A, so Keeper was found because it was kept.
  EXPECT_EQ(FindGameObject("Local"), nullptr);
}

}  // namespace
}  // namespace truck::testing
