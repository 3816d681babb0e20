#pragma once
// Switches a traffic vehicle off once it is farther than clearDistance from the player, so the pool can
// place it again near the camera. Does nothing while the traffic does not know the player, or with
// keepAlways.
#include "platform/object/Component.h"

namespace truck {

class FarSwitchOff : public Component {
 public:
  float clearDistance = 150;
  bool keepAlways = false;

  void Update() override;
};

}  // namespace truck
