#pragma once
// A small panel that shows one promoted game's icon at a time, switching every 4 s (PromotionPanel.h),
// and opens the shown game's store page when tapped. It shows only while the remote switch for promotion
// panels is on and the network is reachable; each time it is enabled it takes its list's data from the
// catalogue again and starts the rotation from game 1.
#include "promo/PromotionPanel.h"

namespace truck {

class RotatingPromotionIcon : public PromotionPanel {
 public:
  Ref<GameObject> crossButton;  // shown and hidden with the panel
  Ref<GameObject> label;        // shown and hidden with the panel

  void OnEnable() override;

  void ShowIcons() override;
  void HideIcons() override;
  // Opens the games grid of this panel's list.
  void OpenGamesList();
};

}  // namespace truck
