#pragma once
// Each time its object becomes enabled, shows the in-game promotion panel exactly when the remote switch
// for promotion panels is on, and hides it otherwise.
#include "platform/object/GameObject.h"

namespace truck {

class PromotionPanelSwitch : public Component {
 public:
  Ref<GameObject> promotionPanel;

  void OnEnable() override;
};

}  // namespace truck
