#pragma once
// A perspective view of the world, drawn by the renderer into its viewport. The camera looks along its
// object's +Z with +Y up and +X to the right of the picture. Cameras draw in depth order, higher on top
// (a minimap is a second camera with a higher depth and a corner viewport); an inactive object or a
// disabled camera draws nothing. Each camera clears its own viewport to its clear colour first.
#include <glm/glm.hpp>

#include "platform/object/Component.h"

namespace truck {

class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  glm::vec4 clearColor{0.5f, 0.7f, 0.9f, 1.0f};
  // Normalised x, y, width, height of the window; x and y from the bottom-left corner.
  glm::vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f};
  float depth = 0.0f;

  // The first active camera tagged "MainCamera", else the first active camera; nullptr if none.
  static Camera* main();

  // World to GL eye space (the authored left-handed frame mirrored into GL's right-handed one).
  glm::mat4 ViewMatrix() const;
  // GL clip space for an aspect ratio, with the far plane capped at maxFar when that is positive.
  glm::mat4 ProjectionMatrix(float aspect, float maxFar = 0) const;
  // Where a world point lands in the viewport: x, y normalised from the bottom-left, z the distance in
  // front of the camera (negative: behind).
  glm::vec3 WorldToViewportPoint(const glm::vec3& world, float aspect) const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

}  // namespace truck
