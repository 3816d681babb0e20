#pragma once
// Shows or hides the banners each time its object becomes enabled, so a screen decides whether banners
// may cover it: the driving HUD hides them, the pause and result panels show them.
#include "platform/object/Component.h"

namespace truck {

class BannerVisibility : public Component {
 public:
  bool show = true;

  void OnEnable() override;
};

}  // namespace truck
