#pragma once
// The level selection panel: one button per level, marked completed, next to play or locked from the
// stored progress each time the panel is shown, and the start of the chosen level through the menu's
// loading panel. Sits on the panel's root, which is the panel Back hides.
//
// Each level button carries its lock icon as its second child. Refreshing never hides a lock, so the
// icons start hidden; the menu scene is built afresh after every mission.
#include <vector>

#include "platform/object/Component.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Widgets.h"

namespace truck {

class LevelSelection : public Component {
 public:
  Ref<GameObject> showroomPanel;
  Ref<GameObject> loadingPanel;            // its loader goes to the gameplay scene
  std::vector<Ref<Button>> levelButtons;   // button j plays level j
  std::vector<Ref<Text>> levelStateTexts;  // "COMPLETED", "PLAY" or "LOCKED", one per button
  PicturePtr completedFace;                // face of a completed level
  PicturePtr nextLevelFace;                // face of the level to play next

  void OnEnable() override;

  void Refresh();
  void SelectLevel(int level);
  void Back();
};

}  // namespace truck
