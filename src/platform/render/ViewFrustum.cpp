/*
 * Turns a view-projection matrix into six normalised inward planes and tests boxes against them.
 * Of builds the matrix from a camera, using AspectOf for the shape of its viewport.
 */
#include "platform/render/ViewFrustum.h"

#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"

namespace truck {

ViewFrustum::ViewFrustum(const glm::mat4& m) {
  // GLM indexes by column first, so a row is gathered across the four columns.
  const auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  const glm::vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  // GL keeps points with -w <= x, y, z <= w; r3 + r0, for one, is the plane w + x >= 0.
  const std::array<glm::vec4, 6> raw{r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const float length = glm::length(glm::vec3(raw[i]));
    planes_[i] = {glm::vec3(raw[i]) / length, raw[i].w / length};
  }
}

float ViewFrustum::AspectOf(const Camera& camera) {
  const RenderSystem* renderer = RenderSystem::Current();
  const glm::ivec2 frame = renderer ? renderer->frameSize() : glm::ivec2(0);
  // Half the width of a 1920 x 1080 frame gives 960 / 1080, about 0.89.
  const glm::vec2 size = glm::vec2(frame) * glm::vec2(camera.viewport.z, camera.viewport.w);
  return size.x > 0 && size.y > 0 ? size.x / size.y : kHeadlessAspect;
}

ViewFrustum ViewFrustum::Of(const Camera& camera) {
  return ViewFrustum(camera.ProjectionMatrix(AspectOf(camera)) * camera.ViewMatrix());
}

bool ViewFrustum::Intersects(const glm::vec3& min, const glm::vec3& max) const {
  for (const Plane& p : planes_) {
    // The box corner furthest along the plane's normal: if even that is outside, the whole box is.
    const glm::vec3 far{p.normal.x >= 0 ? max.x : min.x, p.normal.y >= 0 ? max.y : min.y,
                        p.normal.z >= 0 ? max.z : min.z};
    // With normal (-1, 0, 0) and offset 5, a box spanning x 6 to 8 tests x = 6: -6 + 5 = -1,
    // outside.
    if (glm::dot(p.normal, far) + p.offset < 0) return false;
  }
  return true;
}

}  // namespace truck
