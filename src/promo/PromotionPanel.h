#pragma once
// What the rotating icon and the games grid share: the choice of their promotion list, a copy of that
// list's store links and pictures taken from its catalogue, and the rotation through the games that have
// a picture.
//
// Rotation step k (1 to 5) shows game k when its picture is there: its link becomes the shown link, only
// its image is visible, and step k + 1 follows after 4 s (step 1 after step 5). A game without a picture
// is skipped after 0.2 s; step 4 first copies the catalogue again, and step 5 copies it after scheduling
// step 1, so a panel without pictures refreshes twice a turn and shows games as soon as they arrive.
//
// When the panel is disabled every pending step is cancelled and its icons are hidden.
#include <string>
#include <vector>

#include "platform/object/Component.h"
#include "platform/ui/Widgets.h"
#include "promo/PromotionList.h"

namespace truck {

class PromotionCatalogue;

class PromotionPanel : public Component {
 public:
  PromotionList list = PromotionList::First;  // the list wanted (set in the scene or by the registry)
  int listUsed = 0;                           // the list in use
  std::vector<Ref<Image>> pictures;           // one per game
  Ref<GameObject> iconObject;                 // the panel body
  std::string shownLink;                      // the game on show
  std::vector<std::string> storeLinks = std::vector<std::string>(5);  // copies of the catalogue's

  void OnDisable() override;

  // Copies the list's data from its catalogue again.
  virtual void RecheckForData();
  virtual void ShowIcons() = 0;
  virtual void HideIcons();

  void ShowGameStep(int game);
  // Shows image element `index` and hides every other one.
  void ShowOnlyPicture(int index);
  // Opens the shown game's store page.
  void ShowGame();
  // Opens the store page of game id + 1 for id 0 to 3; any other id does nothing.
  void ShowGameWithId(int id);

 protected:
  // The catalogue of the list in use; null when the scene has none.
  PromotionCatalogue* Catalogue() const;
  void ChooseList();
  void CopyLinksAndPictures();
};

}  // namespace truck
