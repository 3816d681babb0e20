/*
 * Applies the player's choices for graphics, sound and steering and stores them. Buttons, arrows
 * and the start-up code share SelectQuality and SelectControls, which update the highlights, the
 * store and the running system together, then click. Start sends the stored values down the same
 * path, so the panel and the game agree from the first frame. Volume has its own route, from the
 * slider to the store and the audio system, and makes no click.
 */
#include "menus/Settings.h"

#include <algorithm>

#include "core/ProgressStore.h"
#include "core/Shown.h"
#include "menus/GraphicsQuality.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/object/Registry.h"
#include "platform/vehicle/DrivingInput.h"

namespace truck {

void Settings::Start() {
  // The field takes the stored level as the arrows' starting point; ApplyQuality then decides
  // whether it is in range.
  qualityLevel = ProgressStore::QualityLevel(kMediumQuality);
  ApplyQuality(qualityLevel);
  if (volumeSlider) volumeSlider->SetValue(ProgressStore::SoundVolume());
  // Values other than 0 and 1 fall to the steering wheel, and SelectControls writes the choice
  // back, so a stored 7 becomes 2.
  switch (ProgressStore::Controls()) {
    case 1:
      SetTiltControl();
      break;
    case 0:
      SetButtonsControl();
      break;
    default:
      SetWheelControl();
      break;
  }
  // Has to come last: the calls above end in Click, which is silent while this is false.
  playClicks = true;
}

void Settings::SetLowQuality() {
  SelectQuality(kLowQuality);
}
void Settings::SetMediumQuality() {
  SelectQuality(kMediumQuality);
}
void Settings::SetHighQuality() {
  SelectQuality(kHighQuality);
}

void Settings::DecreaseQuality() {
  // At level 1 this is max(0, 1) = 1, so the arrow stops there, though the level is applied again
  // and clicks.
  qualityLevel = std::max(qualityLevel - 1, kLowQuality);
  ApplyQuality(qualityLevel);
}

void Settings::IncreaseQuality() {
  // The upper end works the same way: at level 3, min(4, 3) stays 3.
  qualityLevel = std::min(qualityLevel + 1, kHighQuality);
  ApplyQuality(qualityLevel);
}

void Settings::SetButtonsControl() {
  SelectControls(0);
}
void Settings::SetTiltControl() {
  SelectControls(1);
}
void Settings::SetWheelControl() {
  SelectControls(2);
}

void Settings::SetVolume() {
  if (!volumeSlider) return;
  // The store and the audio system get the same value, so the next Start puts the slider back
  // where the player left it.
  ProgressStore::SetSoundVolume(volumeSlider->value);
  AudioSystem::Current().SetMasterVolume(volumeSlider->value);
}

void Settings::Back() {
  SetShown(panel, false);
}

// Levels outside 1..3 (a hand-edited store) leave everything as it is.
void Settings::ApplyQuality(int level) {
  if (level >= kLowQuality && level <= kHighQuality) SelectQuality(level);
}

// The quality buttons leave qualityLevel alone: the arrows count on from the last level they set.
void Settings::SelectQuality(int level) {
  // Comparing every highlight with the level turns the old one off and the new one on, without
  // knowing the previous choice.
  SetShown(lowQualityHighlight, level == kLowQuality);
  SetShown(mediumQualityHighlight, level == kMediumQuality);
  SetShown(highQualityHighlight, level == kHighQuality);
  ProgressStore::SetQualityLevel(level);
  // The store keeps the menu's own 1 to 3; only the renderer is given the converted level.
  Engine::Current().app().SetQualityLevel(RendererQualityLevel(level));
  Click();
}

void Settings::SelectControls(int controls) {
  SetShown(buttonsHighlight, controls == 0);
  SetShown(tiltHighlight, controls == 1);
  SetShown(wheelHighlight, controls == 2);
  // The cast relies on SteeringMode having buttons, tilt and wheel at 0, 1 and 2. These numbers
  // are also stored, so changing them would change the meaning of saved choices.
  DrivingInput::SetSteeringMode(static_cast<SteeringMode>(controls));
  ProgressStore::SetControls(controls);
  Click();
}

void Settings::Click() const {
  if (playClicks) PlayClickSound();
}

TRUCK_COMPONENT(Settings) {
  type.Field("panel", &Settings::panel)
      .Field("lowQualityHighlight", &Settings::lowQualityHighlight)
      .Field("mediumQualityHighlight", &Settings::mediumQualityHighlight)
      .Field("highQualityHighlight", &Settings::highQualityHighlight)
      .Field("tiltHighlight", &Settings::tiltHighlight)
      .Field("buttonsHighlight", &Settings::buttonsHighlight)
      .Field("wheelHighlight", &Settings::wheelHighlight)
      .Field("volumeSlider", &Settings::volumeSlider)
      .Field("qualityLevel", &Settings::qualityLevel)
      .Field("playClicks", &Settings::playClicks)
      .Op("SetLowQuality", &Settings::SetLowQuality)
      .Op("SetMediumQuality", &Settings::SetMediumQuality)
      .Op("SetHighQuality", &Settings::SetHighQuality)
      .Op("DecreaseQuality", &Settings::DecreaseQuality)
      .Op("IncreaseQuality", &Settings::IncreaseQuality)
      .Op("SetButtonsControl", &Settings::SetButtonsControl)
      .Op("SetTiltControl", &Settings::SetTiltControl)
      .Op("SetWheelControl", &Settings::SetWheelControl)
      .Op("SetVolume", &Settings::SetVolume)
      .Op("Back", &Settings::Back);
}

}  // namespace truck
