#pragma once
// The volume a camera sees, as six planes facing inwards: whether a world-space box is at least partly
// inside. Built from a camera (at the aspect of the window it draws into, 16:9 without a renderer) or
// from any GL view-projection matrix.
#include <array>
#include <glm/glm.hpp>

namespace truck {

class Camera;

class ViewFrustum {
 public:
  static constexpr float kHeadlessAspect = 16.0f / 9.0f;

  explicit ViewFrustum(const glm::mat4& viewProjection);
  // The camera's view in its viewport of the running renderer's window.
  static ViewFrustum Of(const Camera& camera);
  // The width over height of what the camera draws: its viewport of the window, or kHeadlessAspect.
  static float AspectOf(const Camera& camera);

  // Whether any part of the axis-aligned box from min to max is inside (boxes across a corner of the
  // volume may count as inside: the test is conservative).
  bool Intersects(const glm::vec3& min, const glm::vec3& max) const;
  bool Contains(const glm::vec3& point) const { return Intersects(point, point); }

 private:
  struct Plane {
    glm::vec3 normal;
    float offset;
  };
  std::array<Plane, 6> planes_;
};

}  // namespace truck
