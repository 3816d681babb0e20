#pragma once
// The minimap camera: hovers a fixed height above the truck, keeping its authored rotation. The
// corner it draws into is the viewport of the Camera on the same object.
#include <glm/glm.hpp>

#include "platform/object/GameObject.h"

namespace truck {

class MinimapCamera : public Component {
 public:
  static constexpr float kHeight = 20.0f;

  Ref<Transform> player;
  glm::vec3 pos{0.0f};  // last position written

  void Start() override;
  void LateUpdate() override;
};

}  // namespace truck
