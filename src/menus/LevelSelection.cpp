/*
 * Turns the stored count of unlocked levels into the look of each button whenever the panel is
 * enabled, and stores the picked level before the loading panel appears. Refresh treats buttons
 * and texts as parallel lists in which entries may be empty.
 */
#include "menus/LevelSelection.h"

#include "core/ProgressStore.h"
#include "core/Shown.h"
#include "platform/object/Registry.h"

namespace truck {
namespace {

void SetFace(Button& button, const PicturePtr& picture) {
  if (Image* face = button.GetComponent<Image>()) face->picture = picture;
}

void ShowLock(Button& button) {
  Transform& t = button.transform();
  // A button with fewer than two children has no lock to show and is passed over.
  if (t.childCount() > 1) t.GetChild(1).gameObject().SetActive(true);
}

}  // namespace

void LevelSelection::OnEnable() {
  Refresh();
}

void LevelSelection::Refresh() {
  // The count doubles as the index of the next level: with 2, buttons 0 and 1 are completed, 2 is
  // next and 3 onwards are locked.
  const int unlocked = ProgressStore::LevelsUnlocked();
  for (std::size_t j = 0; j < levelButtons.size(); ++j) {
    Button* button = levelButtons[j].get();
    // The text list may be shorter than the button list; buttons beyond its end go without a word.
    Text* word = j < levelStateTexts.size() ? levelStateTexts[j].get() : nullptr;
    const int level = static_cast<int>(j);
    if (level < unlocked) {
      if (button) {
        button->interactable = true;
        SetFace(*button, completedFace);
      }
      if (word) word->text = "COMPLETED";
    } else if (level == unlocked) {
      if (button) {
        button->interactable = true;
        SetFace(*button, nextLevelFace);
      }
      if (word) word->text = "PLAY";
    } else {
      if (button) {
        // A locked button keeps the face it had; only the lock and the word mark it.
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
  SetShown(showroomPanel, true);
  gameObject().SetActive(false);
  PlayClickSound();
}

TRUCK_COMPONENT(LevelSelection) {
  type.Field("showroomPanel", &LevelSelection::showroomPanel)
      .Field("loadingPanel", &LevelSelection::loadingPanel)
      .Field("levelButtons", &LevelSelection::levelButtons)
      .Field("levelStateTexts", &LevelSelection::levelStateTexts)
      .Field("completedFace", &LevelSelection::completedFace)
      .Field("nextLevelFace", &LevelSelection::nextLevelFace)
      .Op("Refresh", &LevelSelection::Refresh)
      .Op("SelectLevel", &LevelSelection::SelectLevel)
      .Op("Back", &LevelSelection::Back);
}

}  // namespace truck
