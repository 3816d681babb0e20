#pragma once
// Lives in every city environment scene: tells the mission that its city is ready, so the vehicle can
// be spawned into it.
#include "platform/object/Component.h"

namespace truck {

class EnvironmentReady : public Component {
 public:
  void Awake() override;
};

}  // namespace truck
