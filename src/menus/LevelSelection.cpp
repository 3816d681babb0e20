#include "menus/LevelSelection.h"

#include "core/ProgressStore.h"
#include "menus/MainMenu.h"
#include "platform/object/Registry.h"

namespace truck {
namespace {

void SetFace(Button& button, const PicturePtr& picture) {
  if (Image* face = button.GetComponent<Image>()) face->picture = picture;
}

void ShowLock(Button& button) {
  Transform& t = button.transform();
  if (t.childCount() > 1) t.GetChild(1).gameObject().SetActive(true);
}

}  // namespace

void LevelSelection::OnEnable() {
  CheckUnlockLevels();
}

void LevelSelection::CheckUnlockLevels() {
  const int unlocked = ProgressStore::LevelsUnlocked();
  for (std::size_t j = 0; j < levelButtons.size(); ++j) {
    Button* button = levelButtons[j].get();
    Text* word = j < levelCompletedText.size() ? levelCompletedText[j].get() : nullptr;
    const int level = static_cast<int>(j);
    if (level < unlocked) {
      if (button) {
        button->interactable = true;
        SetFace(*button, UnlockedImage);
      }
      if (word) word->text = "COMPLETED";
    } else if (level == unlocked) {
      if (button) {
        button->interactable = true;
        SetFace(*button, CurrentLevelSprite);
      }
      if (word) word->text = "PLAY";
    } else {
      if (button) {
        button->interactable = false;
        ShowLock(*button);
      }
      if (word) word->text = "LOCKED";
    }
  }
}

void LevelSelection::SelectLevel(int level) {
  // Stored first: the loading panel's loader starts on its first frame and the gameplay scene it brings
  // in reads the level.
  ProgressStore::SetCurrentLevel(level);
  SetShown(loadingPanel, true);
  PlayClickSound();
}

void LevelSelection::Back() {
  SetShown(vehicleSelectionPanel, true);
  gameObject().SetActive(false);
  PlayClickSound();
}

TRUCK_COMPONENT(LevelSelection) {
  type.Field("vehicleSelectionPanel", &LevelSelection::vehicleSelectionPanel)
      .Field("loadingPanel", &LevelSelection::loadingPanel)
      .Field("levelButtons", &LevelSelection::levelButtons)
      .Field("levelCompletedText", &LevelSelection::levelCompletedText)
      .Field("locks", &LevelSelection::locks)
      .Field("lockedImage", &LevelSelection::lockedImage)
      .Field("UnlockedImage", &LevelSelection::UnlockedImage)
      .Field("CurrentLevelSprite", &LevelSelection::CurrentLevelSprite)
      .Op("CheckUnlockLevels", &LevelSelection::CheckUnlockLevels)
      .Op("SelectLevel", &LevelSelection::SelectLevel)
      .Op("Back", &LevelSelection::Back);
}

}  // namespace truck
