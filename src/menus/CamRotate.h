#pragma once
// A simple turntable for scenes that show a model: the camera follows the turntable's rotation, the
// turntable spins on its own while the pointer is up and turns with the pointer while it is held.
#include <glm/glm.hpp>

#include "platform/object/Component.h"

namespace truck {

class CamRotate : public Component {
 public:
  Ref<Transform> camObj;  // the camera
  Ref<Transform> target;  // the turntable
  float speed = 0;        // degrees per second while the pointer is up
  glm::vec2 prevPos{0, 0};

  void Update() override;
};

}  // namespace truck
