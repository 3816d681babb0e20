#pragma once
// Turns its object about its own z axis by a fixed step every frame, so the speed follows the frame
// rate (6 degrees per second at 60 frames per second with the default step).
#include "platform/object/Component.h"

namespace truck {

class SpinningWidget : public Component {
 public:
  float degreesPerFrame = 0.1f;

  void Update() override;
};

}  // namespace truck
