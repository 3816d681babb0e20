// The level selection as the menu scene holds it: the panel prefab wired to the truck selection and to a
// loading panel, with the progress and sound objects of the app beside it.
#include <gmock/gmock.h>

#include "core/ProgressKeys.h"
#include "core/SoundPlayer.h"
#include "menus/LevelSelection.h"
#include "platform/audio/AudioSystem.h"
#include "platform/object/ContentLoader.h"
#include "platform/store/Prefs.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

constexpr int kLevels = 30;

// The level panel starts inactive so that a test can fill the store before the panel is first
// enabled. Vehicles and Loading are bare objects: the tests look at whether they are active, and
// at what the probe on Loading records.
const Json kScene = Json::parse(R"([
  {"name": "Sound", "components": [{"type": "SoundPlayer", "effectsSource": "Sound/Effects",
     "buttonClickClip": "audio/click.wav"}],
   "children": [{"name": "Effects", "components": [{"type": "AudioSource", "playOnAwake": false}]}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Vehicles", "active": false},
    {"name": "Levels", "prefab": "Menu/LevelSelectionPanel", "active": false, "components": [
       {"type": "LevelSelection", "showroomPanel": "Canvas/Vehicles", "loadingPanel": "Canvas/Loading"}]},
    {"name": "Loading", "active": false}]}
])");

// Stands in for the loading panel's loader: notes the level stored when the panel comes up, which is
// what the gameplay scene it loads will read.
class LoaderProbe : public Component {
 public:
  std::vector<int> levelsSeen;
  // The default of -1 keeps a missing key apart from a stored level 0.
  void OnEnable() override { levelsSeen.push_back(Prefs::GetInt(keys::CurrentLevel, -1)); }
};

// The tests compare faces by pointer, so the pixel's colour plays no part in the result.
PicturePtr OnePixel(std::uint8_t red) {
  return std::make_shared<Picture>(1, 1, std::vector<std::uint8_t>{red, 0, 0, 255});
}

class LevelSelectionTest : public EngineTest {
 public:
  // Builds the scene while it is inactive and then activates it, so its objects are wired before
  // they start. The picture members are declared further down but are already initialised when
  // this body runs.
  LevelSelectionTest() {
    Scene& scene = world().CreateScene("MainMenu", false);
    ContentLoader loader(world(), engine().resources());
    // EXPECT is used because a fatal ASSERT returns from its function in a way that a constructor
    // does not allow.
    EXPECT_TRUE(loader.BuildObjects(scene, kScene, "menu scene"));
    world().ActivateScene(scene);
    world().SetActiveScene(scene);
    // Loading is still inactive here, so the probe records nothing until a test brings the panel
    // up.
    probe = &Object("Loading").AddComponent<LoaderProbe>();
    selection().completedFace = completedFace;
    selection().nextLevelFace = nextFace;
    Frames(1);
  }
  GameObject& Object(const std::string& path) {
    // Searched from the canvas transform because several of the objects wanted are inactive and
    // must still be found.
    Transform* t = world().Find("Canvas")->transform().Find(path);
    EXPECT_NE(t, nullptr) << path;
    return t->gameObject();
  }
  LevelSelection& selection() { return *Object("Levels").GetComponent<LevelSelection>(); }
  // Levels count from 0 but button names from 1, so level 2 is the button Level3.
  std::string LevelPath(int level) { return "Levels/Grid/Level" + std::to_string(level + 1); }
  Button& LevelButton(int level) { return *Object(LevelPath(level)).GetComponent<Button>(); }
  // Reads the lock's own flag, which works while the panel around it is hidden. The lock must stay
  // the button's second child.
  bool LockShown(int level) { return LevelButton(level).transform().GetChild(1).gameObject().activeSelf(); }
  void ShowPanel() {
    Object("Levels").SetActive(true);
    Frames(1);
  }
  // Counts click sounds playing at this moment, so tests take a count before the click and
  // compare. The null check keeps a sound without a clip from matching when the player has no
  // click clip either.
  int ClicksSounding() {
    int n = 0;
    for (const auto& s : AudioSystem::Current().Playing())
      if (s.clip && s.clip == SoundPlayer::instance->buttonClickClip) ++n;
    return n;
  }

  PicturePtr completedFace = OnePixel(10), nextFace = OnePixel(20);
  LoaderProbe* probe = nullptr;
};

TEST_F(LevelSelectionTest, ThePrefabHasThirtyButtonsWithHiddenLocksAsTheirSecondChild) {
  ASSERT_EQ(selection().levelButtons.size(), static_cast<std::size_t>(kLevels));
  ASSERT_EQ(selection().levelStateTexts.size(), static_cast<std::size_t>(kLevels));
  for (int j = 0; j < kLevels; ++j) {
    EXPECT_EQ(selection().levelButtons[j].get(), &LevelButton(j)) << "in level order";
    EXPECT_EQ(LevelButton(j).transform().GetChild(1).gameObject().name(), "Lock");
    EXPECT_FALSE(LockShown(j)) << j;
  }
}

// The stored "LevelsUnlocked" (0: the empty store).
class LevelStates : public LevelSelectionTest, public ::testing::WithParamInterface<int> {};

TEST_P(LevelStates, EveryButtonShowsItsLevelsStateWhenThePanelIsShown) {
  const int u = GetParam();
  // For 0 the key is left unset, so missing progress has to act like 0: the first level can be
  // played and the rest are locked.
  if (u > 0) Prefs::SetInt(keys::LevelsUnlocked, u);
  ShowPanel();
  for (int j = 0; j < kLevels; ++j) {
    SCOPED_TRACE("level " + std::to_string(j));
    const Button& button = LevelButton(j);
    const PicturePtr face = button.GetComponent<Image>()->picture;
    const std::string word = selection().levelStateTexts[j]->text;
    // With 5 stored, levels 0 to 4 are completed, 5 is the next to play and 6 to 29 are locked.
    // With 29 stored, level 29 is the next and none is locked.
    if (j < u) {
      EXPECT_TRUE(button.interactable);
      EXPECT_EQ(face, completedFace);
      EXPECT_EQ(word, "COMPLETED");
      EXPECT_FALSE(LockShown(j));
    } else if (j == u) {
      EXPECT_TRUE(button.interactable);
      EXPECT_EQ(face, nextFace);
      EXPECT_EQ(word, "PLAY");
      EXPECT_FALSE(LockShown(j));
    } else {
      EXPECT_FALSE(button.interactable);
      EXPECT_EQ(face, nullptr) << "a locked face is left as it was";
      EXPECT_EQ(word, "LOCKED");
      EXPECT_TRUE(LockShown(j));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Store, LevelStates, ::testing::Values(0, 5, 29),
                         [](const auto& info) { return "Unlocked" + std::to_string(info.param); });

TEST_F(LevelSelectionTest, ACompletedLevelIsReplayedAndItsIndexIsStoredBeforeTheLoaderStarts) {
  Prefs::SetInt(keys::LevelsUnlocked, 5);
  // Differs from the level clicked below, so a probe that saw 4 would mean the loading panel came
  // up before the new index was stored.
  Prefs::SetInt(keys::CurrentLevel, 4);  // the level last played
  ShowPanel();
  const int before = ClicksSounding();
  ASSERT_TRUE(Ui::Click("Canvas/" + LevelPath(2)));
  EXPECT_EQ(Prefs::GetInt(keys::CurrentLevel), 2);
  EXPECT_TRUE(Object("Loading").activeSelf());
  EXPECT_EQ(probe->levelsSeen, std::vector<int>{2}) << "the loader must see the new level";
  EXPECT_EQ(ClicksSounding(), before + 1);
}

TEST_F(LevelSelectionTest, ALockedLevelCannotBeChosen) {
  Prefs::SetInt(keys::LevelsUnlocked, 5);
  ShowPanel();
  // With 5 stored, level 5 is the last playable one and 6 the first locked. Its button is not
  // interactable, so the click is refused and neither the store nor the loading panel changes.
  EXPECT_FALSE(Ui::Click("Canvas/" + LevelPath(6)));
  EXPECT_FALSE(Prefs::HasKey(keys::CurrentLevel));
  EXPECT_FALSE(Object("Loading").activeSelf());
}

TEST_F(LevelSelectionTest, ThePanelRedrawsFromTheStoreEachTimeItIsShown) {
  ShowPanel();
  EXPECT_EQ(selection().levelStateTexts[3]->text, "LOCKED");
  // Hidden before the store changes, because the states are read when the panel is enabled. Level
  // 3 then goes from LOCKED to PLAY.
  Object("Levels").SetActive(false);
  Prefs::SetInt(keys::LevelsUnlocked, 3);
  ShowPanel();
  EXPECT_EQ(selection().levelStateTexts[2]->text, "COMPLETED");
  EXPECT_EQ(selection().levelStateTexts[3]->text, "PLAY");
  EXPECT_TRUE(LevelButton(3).interactable);
}

TEST_F(LevelSelectionTest, BackReturnsToTheTruckSelection) {
  ShowPanel();
  const int before = ClicksSounding();
  ASSERT_TRUE(Ui::Click("Canvas/Levels/Back"));
  EXPECT_TRUE(Object("Vehicles").activeSelf());
  EXPECT_FALSE(Object("Levels").activeSelf());
  EXPECT_EQ(ClicksSounding(), before + 1);
}

}  // namespace
}  // namespace truck::testing
