/*
 * Runs the sound component inside a live engine. The fixture loads the Launch scene and takes the
 * player from the static instance; the tests then count the sounds on its effects source, read the
 * volumes and add a second player. A separate fixture writes two small scenes to disk to check
 * that a kept object outlives a scene change.
 */
#include "core/SoundManager.h"
#include "core/SceneLoader.h"
#include "platform/audio/AudioSystem.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

// The game's first scene carries the sound player with the generated clips.
class SoundManagerTest : public EngineTest {
 public:
  // ASSERT macros cannot be used in a constructor, so a failed load is only recorded and the test
  // body still runs.
  SoundManagerTest() {
    EXPECT_TRUE(engine().scenes().LoadSceneNow("Launch"));
    player = SoundManager::instance.get();
  }
  int EffectsPlaying() const { return player->soundsAudioSource->playingCount(); }
  SoundManager* player = nullptr;
};

TEST_F(SoundManagerTest, ClicksOverlapAndStopCutsThemAll) {
  ASSERT_NE(player, nullptr);
  ASSERT_TRUE(player->buttonClickClip) << "the clip comes from the build's generated sounds";
  player->PlayClick();
  player->PlayClick();
  EXPECT_EQ(EffectsPlaying(), 2) << "two quick clicks sound together";
  player->PlayOneShotClip(player->coinsCounting);
  EXPECT_EQ(EffectsPlaying(), 3);
  player->StopOneShotClip();
  EXPECT_EQ(EffectsPlaying(), 0);
}

TEST_F(SoundManagerTest, VolumesGoToTheirSources) {
  // Two different values show that neither setter touches the other's source.
  player->SetSoundFx(0.3f);
  player->SetMusicFx(0.7f);
  EXPECT_FLOAT_EQ(player->soundsAudioSource->volume, 0.3f);
  EXPECT_FLOAT_EQ(player->bgAudioSource->volume, 0.7f);
}

TEST_F(SoundManagerTest, ASecondPlayerInALaterSceneGivesWay) {
  GameObject& second = Make("SecondSound");
  auto& other = second.AddComponent<SoundManager>();
  // The Ref tells after the frame whether the object still exists; the plain references must not
  // be used by then.
  Ref<GameObject> secondRef(second);
  Frames(1);
  EXPECT_FALSE(secondRef) << "the newcomer takes its object with it";
  EXPECT_EQ(SoundManager::instance.get(), player);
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
// TwoScenes has to be the first base: the files then exist before the engine gets the path, and
// the directory outlives the engine.
class DontDestroyOnLoadInstanceTest : public TwoScenes, public EngineTest {
 public:
  DontDestroyOnLoadInstanceTest() : EngineTest(dir.path()) {}
};

TEST_F(DontDestroyOnLoadInstanceTest, KeepsItsObjectAcrossSceneChanges) {
  ASSERT_TRUE(engine().scenes().LoadSceneNow("A"));
  ASSERT_TRUE(engine().scenes().LoadSceneNow("B"));
  EXPECT_NE(FindGameObject("Keeper"), nullptr);
  EXPECT_EQ(FindGameObject("Local"), nullptr);
}

}  // namespace
}  // namespace truck::testing
