#pragma once
// A camera that circles the truck about the vertical axis and keeps looking at it.
#include "platform/object/GameObject.h"

namespace truck {

class CirclingCamera : public Component {
 public:
  Ref<Transform> target;
  float speed = 0.0f;  // degrees per second

  void Start() override;
  void Update() override;
};

}  // namespace truck
