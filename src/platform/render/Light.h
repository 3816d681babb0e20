#pragma once
// Lighting. A Light is a directional light (the sun) shining along its object's +Z; the renderer uses
// the first active one, and it casts the shadows at the quality levels that have them.
// RenderSettings, one per scene, holds the ambient colour and the distance fog; without one the
// ambient is a mid grey and there is no fog. At the lower quality levels the fog is pulled in to the
// draw distance so distant objects fade rather than pop.
#include <glm/glm.hpp>

#include "platform/object/Component.h"

namespace truck {

class Light : public Component {
 public:
  glm::vec4 color{1.0f, 0.96f, 0.9f, 1.0f};
  float intensity = 1.0f;
  bool shadows = true;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

class RenderSettings : public Component {
 public:
  glm::vec4 ambientColor{0.4f, 0.4f, 0.45f, 1.0f};
  bool fog = false;
  glm::vec4 fogColor{0.7f, 0.75f, 0.8f, 1.0f};
  float fogStart = 50.0f;
  float fogEnd = 300.0f;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

}  // namespace truck
