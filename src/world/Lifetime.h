#pragma once
// Removes a short-lived object (a burst of sparks, a dropped crate) by itself: the object is destroyed
// `time` seconds of game time after its first frame.
#include "platform/object/Component.h"

namespace truck {

class Lifetime : public Component {
 public:
  float time = 3;  // seconds from the first frame

  void Start() override;
};

}  // namespace truck
