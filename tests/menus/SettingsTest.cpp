// The settings panel from its prefab, opened over an empty menu with the app's sound player.
#include <gmock/gmock.h>

#include <functional>
#include <optional>

#include "core/ProgressKeys.h"
#include "core/SoundPlayer.h"
#include "menus/Settings.h"
#include "platform/audio/AudioSystem.h"
#include "platform/object/ContentLoader.h"
#include "platform/store/Prefs.h"
#include "platform/ui/UiSystem.h"
#include "platform/vehicle/DrivingInput.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

// The sound player is here because the tests count clicks by its click clip. Its effects source
// does not play on awake, so building the scene makes no sound of its own.
const Json kScene = Json::parse(R"([
  {"name": "Sound", "components": [{"type": "SoundPlayer", "effectsSource": "Sound/Effects",
     "buttonClickClip": "audio/click.wav"}],
   "children": [{"name": "Effects", "components": [{"type": "AudioSource", "playOnAwake": false}]}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Settings", "prefab": "Menu/SettingsPanel"}]}
])");

// In level order: stored levels 1, 2 and 3 light Low, Medium and High. The steering names below
// follow the stored values 0, 1 and 2.
const std::vector<std::string> kQualityHovers = {"Low", "Medium", "High"};
const std::vector<std::string> kControlHovers = {"Buttons", "Tilt", "Wheel"};

// Test names cannot hold a minus sign, so it is spelled out: -1 gives StoredMinus1, 3 gives
// Stored3, and no value gives Absent.
std::string StoredName(const std::optional<int>& stored) {
  if (!stored) return "Absent";
  return *stored < 0 ? "StoredMinus" + std::to_string(-*stored) : "Stored" + std::to_string(*stored);
}

class SettingsTest : public EngineTest {
 public:
  SettingsTest() {
    // The steering mode is static and not part of the scene, so a mode set by an earlier test
    // could carry over without this.
    DrivingInput::SetSteeringMode(SteeringMode::Buttons);
    Scene& scene = world().CreateScene("MainMenu", false);
    ContentLoader loader(world(), engine().resources());
    // The scene is filled before it is activated, so an object named by a path, such as the
    // effects source, is there by then.
    EXPECT_TRUE(loader.BuildObjects(scene, kScene, "settings scene"));
    world().ActivateScene(scene);
    world().SetActiveScene(scene);
    Frames(1);
  }
  // Shows the panel and runs its first frame.
  void Open() {
    panel().SetActive(true);
    Frames(1);
  }
  // The panel may be hidden, so it is found through the Canvas transform.
  GameObject& panel() { return world().Find("Canvas")->transform().Find("Settings")->gameObject(); }
  Settings& settings() { return *panel().GetComponent<Settings>(); }
  Slider& slider() { return *panel().transform().Find("Box/Volume")->gameObject().GetComponent<Slider>(); }
  // The one hover of the group that is shown, or "" when none or several are.
  std::string Highlighted(const std::vector<std::string>& group) {
    std::string shown;
    for (const auto& name : group)
      if (panel().transform().Find("Box/" + name + "/Hover")->gameObject().activeSelf()) {
        // A second lit hover gives "" instead of a name, so a group that leaves the old choice lit
        // fails the comparison.
        if (!shown.empty()) return "";
        shown = name;
      }
    return shown;
  }
  bool Click(const std::string& button) { return Ui::Click("Canvas/Settings/Box/" + button); }
  int ClicksSounding() {
    // Counts only sounds playing at this moment, so the tests read it straight after the clicks,
    // with no frames run between.
    int n = 0;
    for (const auto& s : AudioSystem::Current().Playing())
      if (s.clip && s.clip == SoundPlayer::instance->buttonClickClip) ++n;
    return n;
  }
  // The engine's level runs from 0 to 2, one below the stored 1 to 3.
  int renderer() { return engine().app().qualityLevel(); }
};

// One row: the value in the store before the panel opens, with nullopt for an absent key, and what
// must show, apply and be stored after the first frame.
struct FirstFrameQuality {
  std::optional<int> stored;
  std::string highlighted;
  int renderer;
  int storedAfter;
};

class SettingsQualityOnOpen : public SettingsTest, public ::testing::WithParamInterface<FirstFrameQuality> {};

TEST_P(SettingsQualityOnOpen, AppliesTheStoredQualitySilently) {
  if (GetParam().stored) Prefs::SetInt(keys::QualityLevel, *GetParam().stored);
  // No valid stored level leads to renderer level 3, so finding 3 afterwards means that nothing
  // was applied.
  engine().app().SetQualityLevel(3);
  Open();
  EXPECT_EQ(Highlighted(kQualityHovers), GetParam().highlighted);
  EXPECT_EQ(renderer(), GetParam().renderer);
  EXPECT_EQ(Prefs::GetInt(keys::QualityLevel), GetParam().storedAfter);
  EXPECT_EQ(ClicksSounding(), 0);
  // Opening selects a level without a sound, but clicks must be on again afterwards so that the
  // player's own choices are heard.
  EXPECT_TRUE(settings().playClicks);
}

// An absent key counts as Medium, and the 2 is also written to the store. The 7 is left in the
// store as it is.
INSTANTIATE_TEST_SUITE_P(Settings, SettingsQualityOnOpen,
                         ::testing::Values(FirstFrameQuality{3, "High", 2, 3},
                                           FirstFrameQuality{2, "Medium", 1, 2},
                                           FirstFrameQuality{1, "Low", 0, 1},
                                           FirstFrameQuality{std::nullopt, "Medium", 1, 2},
                                           // Out of range: nothing is applied or shown.
                                           FirstFrameQuality{7, "", 3, 7}),
                         [](const auto& info) { return StoredName(info.param.stored); });

struct FirstFrameControls {
  std::optional<int> stored;
  std::string highlighted;
  SteeringMode mode;
  int storedAfter;
};

class SettingsControlsOnOpen : public SettingsTest,
                               public ::testing::WithParamInterface<FirstFrameControls> {};

TEST_P(SettingsControlsOnOpen, SelectsTheStoredSteering) {
  if (GetParam().stored) Prefs::SetInt(keys::Controls, *GetParam().stored);
  // The fixture sets Buttons, so another mode is put in first; otherwise the rows that expect
  // Buttons would pass with nothing applied.
  DrivingInput::SetSteeringMode(SteeringMode::Tilt);
  Open();
  EXPECT_EQ(Highlighted(kControlHovers), GetParam().highlighted);
  EXPECT_EQ(DrivingInput::steeringMode(), GetParam().mode);
  EXPECT_EQ(Prefs::GetInt(keys::Controls), GetParam().storedAfter);
  EXPECT_EQ(ClicksSounding(), 0);
}

// Steering treats odd values differently from quality: 5 and -1 are both applied as Wheel and
// rewritten as 2, while a quality of 7 is neither applied nor changed.
INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsControlsOnOpen,
    ::testing::Values(FirstFrameControls{0, "Buttons", SteeringMode::Buttons, 0},
                      FirstFrameControls{1, "Tilt", SteeringMode::Tilt, 1},
                      FirstFrameControls{2, "Wheel", SteeringMode::Wheel, 2},
                      FirstFrameControls{std::nullopt, "Buttons", SteeringMode::Buttons, 0},
                      // Any other stored value means the steering wheel, and is stored as such.
                      FirstFrameControls{5, "Wheel", SteeringMode::Wheel, 2},
                      FirstFrameControls{-1, "Wheel", SteeringMode::Wheel, 2}),
    [](const auto& info) { return StoredName(info.param.stored); });

// One row: a stored level, the buttons to click in order, and the state afterwards. The level
// counted by the arrows and the level stored are separate fields because they can differ.
struct QualitySteps {
  std::string name;
  int stored;
  std::vector<std::string> clicks;
  int level;  // qualityLevel afterwards
  std::string highlighted;
  int renderer;
  int storedAfter;
};

class SettingsQualitySteps : public SettingsTest, public ::testing::WithParamInterface<QualitySteps> {};

TEST_P(SettingsQualitySteps, StepWithinLowToHigh) {
  Prefs::SetInt(keys::QualityLevel, GetParam().stored);
  Open();
  for (const auto& button : GetParam().clicks) EXPECT_TRUE(Click(button)) << button;
  EXPECT_EQ(settings().qualityLevel, GetParam().level);
  EXPECT_EQ(Highlighted(kQualityHovers), GetParam().highlighted);
  EXPECT_EQ(renderer(), GetParam().renderer);
  EXPECT_EQ(Prefs::GetInt(keys::QualityLevel), GetParam().storedAfter);
  // Each click sounds once, even a step that is stopped at the end of the range.
  EXPECT_EQ(ClicksSounding(), static_cast<int>(GetParam().clicks.size()));
}

// In ArrowsCountFromTheirOwnLevel, Low lights the lowest level but leaves the count at 3, so Lower
// goes to 2 and Medium is stored. In ButtonOnly the count stays at 2 while High stores 3 and sets
// the renderer to 2.
INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsQualitySteps,
    ::testing::Values(QualitySteps{"DecreaseAtLowStaysLow", 1, {"Lower"}, 1, "Low", 0, 1},
                      QualitySteps{"IncreaseAtHighStaysHigh", 3, {"Higher"}, 3, "High", 2, 3},
                      QualitySteps{"TwoStepsDown", 3, {"Lower", "Lower"}, 1, "Low", 0, 1},
                      QualitySteps{"OneStepUp", 1, {"Higher"}, 2, "Medium", 1, 2},
                      // The quality buttons do not move the arrows' count: it goes on from high.
                      QualitySteps{"ArrowsCountFromTheirOwnLevel", 3, {"Low", "Lower"}, 2, "Medium", 1, 2},
                      QualitySteps{"ButtonOnly", 2, {"High"}, 2, "High", 2, 3}),
    [](const auto& info) { return info.param.name; });

// The button and its hover share a name, so one string serves both the click and the check.
struct ControlChoice {
  std::string button;
  SteeringMode mode;
  int stored;
};

class SettingsControlChoice : public SettingsTest, public ::testing::WithParamInterface<ControlChoice> {};

TEST_P(SettingsControlChoice, SetsTheSteeringForEveryVehicleWithAClick) {
  // Starting from 2 means that the Wheel row picks what is already selected, and that too must
  // sound one click.
  Prefs::SetInt(keys::Controls, 2);
  Open();
  EXPECT_TRUE(Click(GetParam().button));
  EXPECT_EQ(Highlighted(kControlHovers), GetParam().button);
  EXPECT_EQ(DrivingInput::steeringMode(), GetParam().mode);
  EXPECT_EQ(Prefs::GetInt(keys::Controls), GetParam().stored);
  EXPECT_EQ(ClicksSounding(), 1);
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingsControlChoice,
                         ::testing::Values(ControlChoice{"Buttons", SteeringMode::Buttons, 0},
                                           ControlChoice{"Tilt", SteeringMode::Tilt, 1},
                                           ControlChoice{"Wheel", SteeringMode::Wheel, 2}),
                         [](const auto& info) { return info.param.button; });

// Moving the slider writes the store and the audio system at once, with no frame and no Back in
// between. The step to 0 covers the silent end of the range.
TEST_F(SettingsTest, TheVolumeSliderSetsAndStoresTheMasterVolume) {
  Prefs::SetFloat(keys::Sound, 0.6f);
  Open();
  EXPECT_FLOAT_EQ(slider().value, 0.6f) << "the stored volume";
  slider().SetValue(0.25f);
  EXPECT_FLOAT_EQ(Prefs::GetFloat(keys::Sound), 0.25f);
  EXPECT_FLOAT_EQ(AudioSystem::Current().masterVolume(), 0.25f);
  slider().SetValue(0.0f);
  EXPECT_FLOAT_EQ(Prefs::GetFloat(keys::Sound), 0.0f);
  EXPECT_FLOAT_EQ(AudioSystem::Current().masterVolume(), 0.0f);
}

// Unlike the quality and steering buttons, Back must add no click sound.
TEST_F(SettingsTest, BackHidesThePanelWithoutASound) {
  Open();
  EXPECT_TRUE(Click("Back"));
  EXPECT_FALSE(panel().activeSelf());
  EXPECT_EQ(ClicksSounding(), 0);
}

}  // namespace
}  // namespace truck::testing
