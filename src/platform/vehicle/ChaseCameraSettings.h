#pragma once
// How the chase camera frames the vehicle that carries this: a small forklift wants the camera close,
// a truck with a trailer wants it high and far back. The chase camera takes these over when it is given
// this vehicle as its target.
#include "platform/object/Component.h"

namespace truck {

class ChaseCameraSettings : public Component {
 public:
  float height = 3.0f;
  float distance = 8.0f;
  float lookHeight = 1.0f;
};

}  // namespace truck
