/*
 * Picks the main camera and turns a camera's Transform and lens fields into the matrices used for
 * drawing. ViewMatrix takes world space to GL eye space, ProjectionMatrix takes that to clip
 * space, and WorldToViewportPoint chains the two for a single point. The matrices are computed
 * afresh on each call, so field changes need no notification. Enabling and disabling add the
 * camera to and remove it from the current RenderSystem, if there is one.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/object/GameObject.h"
#include "platform/object/Registry.h"
#include "platform/object/Transform.h"
#include "platform/object/World.h"
#include "platform/render/RenderSystem.h"

namespace truck {

Camera* Camera::main() {
  if (!World::HasCurrent()) return nullptr;
  Camera* first = nullptr;
  // A tagged camera ends the search at once; the first enabled one is remembered as the fallback.
  for (Camera* c : World::Current().FindObjectsOfType<Camera>()) {
    if (!c->enabled()) continue;
    if (c->CompareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

glm::mat4 Camera::ViewMatrix() const {
  const Transform& t = transform();
  const glm::mat3 r = glm::mat3_cast(t.rotation());
  const glm::mat3 rt = glm::transpose(r);
  glm::mat4 view(rt);
  // The inverse of "rotate, then move" is the transposed rotation with the position rotated by it
  // and negated. The object's scale plays no part.
  view[3] = glm::vec4(-(rt * t.position()), 1.0f);
  // The camera looks down its +Z; GL's eye looks down -Z. Negating Z maps one onto the other and keeps
  // +X on the right of the picture, at the price of mirroring the winding (the renderer flips it back).
  const glm::mat4 flip = glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1));
  return flip * view;
}

glm::mat4 Camera::ProjectionMatrix(float aspect, float maxFar) const {
  // Keeps glm::perspective away from degenerate input: near stays positive, and far stays beyond
  // near even if the fields or maxFar say otherwise. With near 0.3, far is at least 0.3003.
  const float nearPlane = std::max(nearClip, 1e-4f);
  float farPlane = maxFar > 0 ? std::min(farClip, maxFar) : farClip;
  farPlane = std::max(farPlane, nearPlane * 1.001f);
  const float fov = std::clamp(fieldOfView, 1.0f, 179.0f);
  return glm::perspective(glm::radians(fov), aspect > 0 ? aspect : 1.0f, nearPlane, farPlane);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world, float aspect) const {
  const glm::vec4 eye = ViewMatrix() * glm::vec4(world, 1.0f);
  const glm::vec4 clip = ProjectionMatrix(aspect) * eye;
  // Avoids dividing by zero for points level with the camera. Behind it w is negative, which
  // mirrors x and y, so callers should check the sign of z before using them.
  const float w = std::abs(clip.w) > 1e-9f ? clip.w : 1e-9f;
  return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, -eye.z};
}

void Camera::OnEnable() {
  if (RenderSystem* rs = RenderSystem::Current()) rs->Add(*this);
}
void Camera::OnDisable() {
  if (RenderSystem* rs = RenderSystem::Current()) rs->Remove(*this);
}
void Camera::OnDestroy() {
  // Covers destruction with the same removal, which may therefore run twice for one camera.
  OnDisable();
}

TRUCK_COMPONENT(Camera) {
  type.Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClip", &Camera::nearClip)
      .Field("farClip", &Camera::farClip)
      .Field("clearColor", &Camera::clearColor)
      .Field("viewport", &Camera::viewport)
      .Field("depth", &Camera::depth);
}

}  // namespace truck
