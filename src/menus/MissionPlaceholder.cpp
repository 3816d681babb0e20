/*
 * On start reads the chosen level and truck, logs both and shows the level; Home only raises the
 * loading panel after the click sound.
 */
#include "menus/MissionPlaceholder.h"

#include "core/DatabaseManager.h"
#include "core/SoundManager.h"
#include "platform/log/Log.h"
#include "platform/object/Registry.h"
#include "platform/store/Prefs.h"

namespace truck {

void MissionPlaceholder::Start() {
  // Without a database manager the number comes straight from the preferences.
  const int level = DatabaseManager::instance ? DatabaseManager::instance->GetCurrentLevel()
                                              : Prefs::GetInt("CurrentLevel");
  const int truck = DatabaseManager::instance ? DatabaseManager::instance->GetCurrentVehicle()
                                              : Prefs::GetInt("CurrentVehicle");
  log::Info("gameplay: level {} with truck {}", level, truck);
  // Levels count from 0 in storage and from 1 on screen, so a stored 0 shows "LEVEL 1".
  if (levelText) levelText->text = "LEVEL " + std::to_string(level + 1);
}

void MissionPlaceholder::Home() {
  if (SoundManager::instance) SoundManager::instance->PlayClick();
  if (loadingPanel) loadingPanel->SetActive(true);
}

TRUCK_COMPONENT(MissionPlaceholder) {
  type.Field("levelText", &MissionPlaceholder::levelText)
      .Field("loadingPanel", &MissionPlaceholder::loadingPanel)
      .Op("Home", &MissionPlaceholder::Home);
}

}  // namespace truck
