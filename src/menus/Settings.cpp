#include "menus/Settings.h"

#include <algorithm>

#include "core/ProgressStore.h"
#include "platform/app/Application.h"
#include "platform/engine/Engine.h"
#include "menus/MainMenu.h"
#include "platform/audio/AudioSystem.h"
#include "platform/object/Registry.h"
#include "platform/vehicle/DrivingInput.h"

namespace truck {

void Settings::Start() {
  qualityLevel = ProgressStore::QualityLevel(2);
  ApplyQuality(qualityLevel);
  if (soundSlider) soundSlider->SetValue(ProgressStore::SoundVolume());
  switch (ProgressStore::Controls()) {
    case 1:
      SetTiltControl();
      break;
    case 0:
      SetButtonsControl();
      break;
    default:
      SetSteeringnsControl();
      break;
  }
  canPlaySounds = true;
}

void Settings::SetLowQuality() {
  ShowQuality(1);
}
void Settings::SetMediumQuality() {
  ShowQuality(2);
}
void Settings::SetHighQuality() {
  ShowQuality(3);
}

void Settings::DecreaseQuality() {
  qualityLevel = std::max(qualityLevel - 1, 1);
  ApplyQuality(qualityLevel);
}

void Settings::IncreaseQuality() {
  qualityLevel = std::min(qualityLevel + 1, 3);
  ApplyQuality(qualityLevel);
}

void Settings::SetButtonsControl() {
  ShowControls(0);
}
void Settings::SetTiltControl() {
  ShowControls(1);
}
void Settings::SetSteeringnsControl() {
  ShowControls(2);
}

void Settings::SetSound() {
  if (!soundSlider) return;
  ProgressStore::SetSoundVolume(soundSlider->value);
  AudioSystem::Current().SetMasterVolume(soundSlider->value);
}

void Settings::Back() {
  SetShown(settingsPanel, false);
}

// Levels outside 1..3 (a hand-edited store) leave everything as it is.
void Settings::ApplyQuality(int level) {
  if (level == 3)
    SetHighQuality();
  else if (level == 2)
    SetMediumQuality();
  else if (level == 1)
    SetLowQuality();
}

// The quality buttons leave qualityLevel alone: the arrows count on from the last level they set.
void Settings::ShowQuality(int level) {
  SetShown(lowQualityHover, level == 1);
  SetShown(mediumQualityHover, level == 2);
  SetShown(highQualityHover, level == 3);
  ProgressStore::SetQualityLevel(level);
  Engine::Current().app().SetQualityLevel(level - 1);
  Click();
}

void Settings::ShowControls(int controls) {
  SetShown(buttonsHover, controls == 0);
  SetShown(tiltHover, controls == 1);
  SetShown(steeringHover, controls == 2);
  DrivingInput::SetSteeringMode(static_cast<SteeringMode>(controls));
  ProgressStore::SetControls(controls);
  Click();
}

void Settings::Click() const {
  if (canPlaySounds) PlayClickSound();
}

TRUCK_COMPONENT(Settings) {
  type.Field("settingsPanel", &Settings::settingsPanel)
      .Field("lowQualityHover", &Settings::lowQualityHover)
      .Field("mediumQualityHover", &Settings::mediumQualityHover)
      .Field("highQualityHover", &Settings::highQualityHover)
      .Field("tiltHover", &Settings::tiltHover)
      .Field("buttonsHover", &Settings::buttonsHover)
      .Field("steeringHover", &Settings::steeringHover)
      .Field("soundSlider", &Settings::soundSlider)
      .Field("qualityLevel", &Settings::qualityLevel)
      .Field("canPlaySounds", &Settings::canPlaySounds)
      .Op("SetLowQuality", &Settings::SetLowQuality)
      .Op("SetMediumQuality", &Settings::SetMediumQuality)
      .Op("SetHighQuality", &Settings::SetHighQuality)
      .Op("DecreaseQuality", &Settings::DecreaseQuality)
      .Op("IncreaseQuality", &Settings::IncreaseQuality)
      .Op("SetButtonsControl", &Settings::SetButtonsControl)
      .Op("SetTiltControl", &Settings::SetTiltControl)
      .Op("SetSteeringnsControl", &Settings::SetSteeringnsControl)
      .Op("SetSound", &Settings::SetSound)
      .Op("Back", &Settings::Back);
}

}  // namespace truck
