#pragma once
// The games grid: the icons, names and descriptions of a promotion list's games together, each tile
// opening its game's store page (games 1 to 4). Each time it is enabled it takes its list's data from
// the catalogue and shows its icons, then checks every second until pictures 1 to 4 have all arrived
// (game 5 is not waited for), taking the data again each time. It offers the same rotation steps as the
// rotating icon, though nothing starts them.
#include <vector>

#include "promo/PromotionPanel.h"

namespace truck {

class PromotionGrid : public PromotionPanel {
 public:
  std::vector<Ref<Text>> names;
  std::vector<Ref<Text>> descriptions;

  void OnEnable() override;

  void RecheckForData() override;
  // Shows the body and every image element that holds a picture, while the network is reachable.
  void ShowIcons() override;
  void CheckForAllPictures();
  void Close();
};

}  // namespace truck
