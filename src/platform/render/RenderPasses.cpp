// The frame: the draw list, the shadow pass, each camera's viewport and the upscale in Render(); the
// hand-off of the finished frame (UI included) to the window in EndFrame().
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/engine/Engine.h"
#include "platform/object/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderResources.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"

namespace truck {

using render::DrawItem;
using render::GpuMesh;
using render::Instance;

namespace {

// A point p lies on the inner side when dot(n, p) + d is zero or more. FrustumOf gives n unit
// length, so that sum is a distance in world units.
struct Plane {
  glm::vec3 n;
  float d;
};
using Frustum = std::array<Plane, 6>;

// Takes the six clip planes straight from the matrix. GLM stores columns, so row i is gathered
// across them; the clip test -w <= x <= w then becomes r3 + r0 >= 0 and r3 - r0 >= 0, and likewise
// for y and z. As m maps world to clip space, the planes are in world space. For an identity
// matrix the first plane is n = (1, 0, 0), d = 1.
Frustum FrustumOf(const glm::mat4& m) {
  const auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  const glm::vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  const std::array<glm::vec4, 6> raw{r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  Frustum f;
  for (std::size_t i = 0; i < 6; ++i) {
    const float len = glm::length(glm::vec3(raw[i]));
    f[i] = {glm::vec3(raw[i]) / len, raw[i].w / len};
  }
  return f;
}

// Rejects a sphere only when it lies wholly behind one plane: a centre 2 units behind is out with
// radius 1 but in with radius 3. A sphere near a corner of the frustum may pass although it is
// outside, which costs a draw but loses nothing.
bool SphereVisible(const Frustum& f, const glm::vec3& c, float r) {
  for (const Plane& p : f)
    if (glm::dot(p.n, c) + p.d < -r) return false;
  return true;
}

}  // namespace

// The list must arrive sorted so that equal meshes, and equal textures when they are bound, are
// neighbours. Any order draws, but only neighbours merge: meshes 0, 0, 1, 0 take three batches,
// sorted they take two.
int RenderSystem::Gpu::DrawBatches(const std::vector<const DrawItem*>& list, bool bindTextures) {
  if (list.empty()) return 0;
  instances.clear();
  for (const DrawItem* item : list) instances.push_back(item->instance);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
  const auto bytes = static_cast<GLsizeiptr>(instances.size() * sizeof(Instance));
  // A fresh store each time, so the driver need not wait for the last draw to finish with the old one.
  glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances.data());
  int batches = 0;
  // Generated texture names are never 0, so the first batch binds its texture.
  GLuint texture = 0;
  for (std::size_t begin = 0; begin < list.size();) {
    std::size_t end = begin + 1;
    while (end < list.size() && list[end]->mesh == list[begin]->mesh &&
           (!bindTextures || list[end]->texture == list[begin]->texture))
      ++end;
    const GpuMesh& m = meshes[list[begin]->mesh];
    glBindVertexArray(m.vao);
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    // The draw call takes no first instance, so each batch moves the attribute pointers to its own
    // start: a batch beginning at item 3 reads from 3 * sizeof(Instance). The pointers are stored
    // in the mesh's vertex array and refer to the buffer bound above, so that binding must hold
    // through the loop.
    const std::size_t base = begin * sizeof(Instance);
    const auto at = [&](std::size_t offset) { return reinterpret_cast<const void*>(base + offset); };
    // A matrix takes one attribute location per column. Locations 3 to 12 must agree with the
    // vertex shaders and with those enabled in Mesh().
    for (GLuint c = 0; c < 4; ++c)
      glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride,
                            at(offsetof(Instance, model) + c * sizeof(glm::vec4)));
    for (GLuint c = 0; c < 3; ++c)
      glVertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, stride,
                            at(offsetof(Instance, normal) + c * sizeof(glm::vec3)));
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, color)));
    glVertexAttribPointer(11, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, emissive)));
    glVertexAttribPointer(12, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, texST)));
    if (bindTextures && list[begin]->texture != texture) {
      texture = list[begin]->texture;
      glBindTexture(GL_TEXTURE_2D, texture);
    }
    glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(end - begin));
    ++batches;
    begin = end;
  }
  return batches;
}

// Builds the draw list once, then reuses it for the shadow map and for each camera. With a
// zero-sized window it returns early, and drewFrame tells EndFrame() to skip the copy and leave a
// requested screenshot pending.
void RenderSystem::Render() {
  Gpu& g = *gpu_;
  stats_ = {};
  const glm::ivec2 size = window_.drawableSize();
  g.drewFrame = size.x > 0 && size.y > 0;
  if (!g.drewFrame) return;

  g.frameSize = size;
  // The kept copy still holds the previous frame; until EndFrame() renews it, ReadPixels() reads
  // the back buffer instead.
  g.keptValid = false;
  // Adding 0.5 before the cut to int rounds to the nearest pixel: a width of 1001 at scale 0.5
  // gives 501. The lower bound of 1 keeps the target from being empty.
  const glm::ivec2 sceneSize =
      glm::max(glm::ivec2(glm::vec2(size) * quality_.resolutionScale + 0.5f), glm::ivec2(1));
  const bool scaled = sceneSize != size || !g.windowHasDepth;
  if (scaled)
    g.scene.Resize(sceneSize);
  else
    g.scene.Release();
  // At full resolution the 3D goes straight into the window's back buffer: no copy on the way.
  const GLuint targetFbo = scaled ? g.scene.fbo : 0;
  const glm::ivec2 targetSize = scaled ? sceneSize : size;

  // The cameras that draw, lowest depth first; equal depths keep the order they were enabled in.
  std::vector<Camera*> cams;
  for (Camera* c : cameras_)
    if (c->isActiveAndEnabled()) cams.push_back(c);
  std::stable_sort(cams.begin(), cams.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  stats_.cameras = static_cast<int>(cams.size());

  // Only the first active light in the list counts. The settings below are picked the same way.
  const Light* light = nullptr;
  for (const Light* l : lights_)
    if (l->isActiveAndEnabled()) {
      light = l;
      break;
    }
  const RenderSettings* settings = nullptr;
  for (const RenderSettings* s : settings_)
    if (s->isActiveAndEnabled()) {
      settings = s;
      break;
    }

  // What there is to draw this frame, with its world bounds.
  g.items.clear();
  for (const MeshRenderer* r : renderers_) {
    if (!r->isActiveAndEnabled()) continue;
    DrawItem item;
    item.mesh = g.Mesh(r->mesh);
    item.texture = g.Texture(r->texture);
    item.castShadows = r->castShadows;
    // A flat plane keeps a unit height so its matrix stays invertible; zero sizes become tiny ones.
    glm::vec3 size = glm::max(glm::abs(r->size), glm::vec3(1e-4f));
    if (r->mesh == PrimitiveMesh::Plane) size.y = 1.0f;
    const glm::mat4 model = r->transform().localToWorld() * glm::scale(glm::mat4(1.0f), size);
    // The inverse transpose keeps normals perpendicular to surfaces under uneven scaling. Their
    // length may change, so the vertex shader normalizes them.
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    // Taken after Mesh(), which may grow the vector and move its elements, and not held beyond
    // this renderer.
    const GpuMesh& m = g.meshes[item.mesh];
    item.centre = glm::vec3(model * glm::vec4(m.centre, 1.0f));
    // The column lengths are the scales along the mesh's axes. Using the largest keeps the whole
    // mesh inside the sphere: a mesh radius of 0.5 with columns 2, 1 and 4 long gives 2.
    item.radius = m.radius * std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                       glm::length(glm::vec3(model[2]))});
    item.distance = 0;
    Instance& in = item.instance;
    for (int c = 0; c < 4; ++c) in.model[c] = model[c];
    for (int c = 0; c < 3; ++c) in.normal[c] = normal[c];
    in.color = r->color;
    in.emissive = glm::vec3(r->emissive);
    in.texST = {r->textureScale, r->textureOffset};
    g.items.push_back(item);
  }

  // Earlier drawing may have left other state. This matters to the clears too: glClear is cut by
  // the scissor box and leaves depth alone while the depth mask is off.
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);

  // The shadow map, centred ahead of the main view.
  const bool shadows = quality_.shadowMapSize > 0 && light && light->shadows && !cams.empty();
  glm::mat4 lightViewProj(1.0f);
  float normalOffset = 0;
  // Runs with shadows off as well, since a size of 0 frees the map.
  g.shadow.Resize(quality_.shadowMapSize);
  const glm::vec3 toLight = light ? -glm::normalize(light->transform().forward()) : glm::vec3(0, 1, 0);
  if (shadows) {
    // Shadows are fitted to the camera with the largest viewport: a full-screen one (1 * 1) wins
    // over an inset of 0.3 * 0.2 = 0.06. The other cameras share this map, and what falls outside
    // it counts as lit.
    const Camera* mainCam = *std::max_element(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) {
      return a->viewport.z * a->viewport.w < b->viewport.z * b->viewport.w;
    });
    // A shadowDistance of 100 gives a square 100 wide, centred 40 ahead of the camera. With the
    // light overhead and the view along the square's side, it runs from 10 behind to 90 ahead.
    const float half = quality_.shadowDistance * 0.5f;
    const Transform& ct = mainCam->transform();
    const glm::vec3 centre = ct.position() + ct.forward() * (half * 0.8f);
    const float reach = half + 150.0f;  // tall casters outside the square still throw shadows into it
    // lookAt needs an up vector that is not parallel to the view, so a nearly vertical light uses
    // z instead of y.
    const glm::vec3 up = std::abs(toLight.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 view = glm::lookAt(centre + toLight * reach, centre, up);
    // The eye stands reach away from the centre, so this depth range extends equally far on both
    // sides of it. With half = 50 it is 0 to 400.
    glm::mat4 proj = glm::ortho(-half, half, -half, half, 0.0f, 2.0f * reach);
    // Snap to whole texels so the shadows' edges do not crawl as the camera moves.
    const float texels = static_cast<float>(quality_.shadowMapSize) * 0.5f;
    // Clip space is 2 units wide, so half the map size turns it into texels. With 2048 texels, a
    // world origin at x = 300.3 is shifted by -0.3 / 1024 in clip space and lands on 300. The
    // projection is orthographic, so the shift is the same for every point.
    const glm::vec4 origin = proj * view * glm::vec4(0, 0, 0, 1) * texels;
    proj[3][0] += (std::round(origin.x) - origin.x) / texels;
    proj[3][1] += (std::round(origin.y) - origin.y) / texels;
    lightViewProj = proj * view;
    // One and a half shadow texels in world units: 100 / 2048 * 1.5 is about 0.07.
    normalOffset = quality_.shadowDistance / static_cast<float>(quality_.shadowMapSize) * 1.5f;

    const Frustum lightFrustum = FrustumOf(lightViewProj);
    glBindFramebuffer(GL_FRAMEBUFFER, g.shadow.fbo);
    glViewport(0, 0, g.shadow.size, g.shadow.size);
    glClear(GL_DEPTH_BUFFER_BIT);
    // With culling off, one-sided shapes cast a shadow whichever side faces the light. The offset
    // below pushes the stored depth away from the light, against self-shadowing.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(g.shaders.depth);
    glUniformMatrix4fv(g.shaders.depthLightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
    // The visible list points into g.items, so items must not grow until the last camera is drawn.
    g.visible.clear();
    for (const DrawItem& item : g.items)
      if (item.castShadows && SphereVisible(lightFrustum, item.centre, item.radius))
        g.visible.push_back(&item);
    // No textures are bound in this pass, so sorting by mesh alone gives the fewest batches.
    std::sort(g.visible.begin(), g.visible.end(),
              [](const DrawItem* a, const DrawItem* b) { return a->mesh < b->mesh; });
    stats_.shadowCasters = static_cast<int>(g.visible.size());
    stats_.batches += g.DrawBatches(g.visible, false);
    glDisable(GL_POLYGON_OFFSET_FILL);
  }

  // The cameras.
  glBindFramebuffer(GL_FRAMEBUFFER, targetFbo);
  glViewport(0, 0, targetSize.x, targetSize.y);
  glClearColor(0, 0, 0, 1);
  // Clears the whole target, so parts that no viewport covers come out black.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glUseProgram(g.shaders.lit);
  glUniform1i(g.shaders.u.tex, 0);
  glUniform1i(g.shaders.u.shadow, 1);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadows ? g.shadow.depth : 0);
  // DrawBatches() binds to the active unit, so unit 0 must be selected again after the shadow map
  // went to unit 1.
  glActiveTexture(GL_TEXTURE0);
  glUniform1i(g.shaders.u.shadowOn, shadows ? 1 : 0);
  glUniformMatrix4fv(g.shaders.u.lightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
  glUniform1f(g.shaders.u.normalOffset, normalOffset);
  glUniform3fv(g.shaders.u.toLight, 1, glm::value_ptr(toLight));
  const glm::vec3 lightColor = light ? glm::vec3(light->color) * light->intensity : glm::vec3(0.0f);
  glUniform3fv(g.shaders.u.lightColor, 1, glm::value_ptr(lightColor));
  const glm::vec3 ambient = settings ? glm::vec3(settings->ambientColor) : glm::vec3(0.4f, 0.4f, 0.45f);
  glUniform3fv(g.shaders.u.ambient, 1, glm::value_ptr(ambient));
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // The view mirrors the authored frame into GL's, so counter-clockwise faces arrive clockwise.
  glFrontFace(GL_CW);
  // glClear ignores the viewport but obeys the scissor box, which keeps each camera's clear within
  // its own rectangle.
  glEnable(GL_SCISSOR_TEST);

  for (const Camera* cam : cams) {
    const glm::vec4 vp = glm::clamp(cam->viewport, glm::vec4(0.0f), glm::vec4(1.0f));
    const glm::vec2 ts(targetSize);
    const int x0 = static_cast<int>(std::lround(vp.x * ts.x)),
              y0 = static_cast<int>(std::lround(vp.y * ts.y));
    // Edges are rounded, not widths, so viewports that touch share an edge. At 101 pixels, a left
    // half covers 0 to 51 and a right half 51 to 101, with no gap or overlap.
    const int x1 = static_cast<int>(std::lround(std::min(vp.x + vp.z, 1.0f) * ts.x));
    const int y1 = static_cast<int>(std::lround(std::min(vp.y + vp.w, 1.0f) * ts.y));
    // Also keeps the aspect ratio below from dividing by zero.
    if (x1 <= x0 || y1 <= y0) continue;
    glViewport(x0, y0, x1 - x0, y1 - y0);
    glScissor(x0, y0, x1 - x0, y1 - y0);
    glClearColor(cam->clearColor.r, cam->clearColor.g, cam->clearColor.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const float aspect = static_cast<float>(x1 - x0) / static_cast<float>(y1 - y0);
    const glm::mat4 viewProj = cam->ProjectionMatrix(aspect, quality_.drawDistance) * cam->ViewMatrix();
    // A drawDistance of 0 or less sets no limit.
    const float farPlane =
        quality_.drawDistance > 0 ? std::min(cam->farClip, quality_.drawDistance) : cam->farClip;
    glUniformMatrix4fv(g.shaders.u.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    const glm::vec3 camPos = cam->transform().position();
    glUniform3fv(g.shaders.u.cameraPos, 1, glm::value_ptr(camPos));
    // Equal start and end switch the fog off in the shader.
    glm::vec2 fog(0.0f);
    glm::vec3 fogColor(0.0f);
    if (settings && settings->fog) {
      // With farClip 1000, a draw distance of 300 and fog from 200 to 800, the fog runs from 180
      // to 300.
      fog = {settings->fogStart, settings->fogEnd};
      // Below the camera's own far plane, fade out before the cut-off instead of popping.
      if (farPlane < cam->farClip) fog = {std::min(fog.x, farPlane * 0.6f), std::min(fog.y, farPlane)};
      fogColor = glm::vec3(settings->fogColor);
    }
    glUniform2fv(g.shaders.u.fog, 1, glm::value_ptr(fog));
    glUniform3fv(g.shaders.u.fogColor, 1, glm::value_ptr(fogColor));

    // In view, batched by texture and mesh, each batch front to back so hidden pixels are not shaded.
    const Frustum frustum = FrustumOf(viewProj);
    const glm::vec3 camForward = cam->transform().forward();
    g.visible.clear();
    for (DrawItem& item : g.items)
      if (SphereVisible(frustum, item.centre, item.radius)) {
        // Measured along the view direction and overwritten for each camera, so it holds only
        // until the next one.
        item.distance = glm::dot(item.centre - camPos, camForward);
        g.visible.push_back(&item);
      } else {
        // Counted per camera: an item outside two views adds 2.
        ++stats_.culled;
      }
    std::sort(g.visible.begin(), g.visible.end(), [](const DrawItem* a, const DrawItem* b) {
      if (a->texture != b->texture) return a->texture < b->texture;
      if (a->mesh != b->mesh) return a->mesh < b->mesh;
      return a->distance < b->distance;
    });
    stats_.drawn += static_cast<int>(g.visible.size());
    stats_.batches += g.DrawBatches(g.visible, true);
  }

  // Back to neutral state for whoever draws next, on the frame target.
  glBindVertexArray(0);
  glUseProgram(0);
  // Scissor, depth test and culling must be off before the upscale, or they could cut into its
  // triangle.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, size.x, size.y);
  if (scaled) {
    glUseProgram(g.shaders.upscale);
    // The triangle has no vertex data, but the core profile still needs a vertex array bound to
    // draw.
    glBindVertexArray(g.emptyVao);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, g.scene.color);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glUseProgram(0);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
}

// Call after Render() and after anything drawn on top of it. The copy comes before the screenshot,
// which reads the kept frame when that is valid. The window is presented even when nothing was
// drawn.
void RenderSystem::EndFrame() {
  Gpu& g = *gpu_;
  if (g.drewFrame) {
    // The back buffer is undefined after the swap: copy out what must outlive it first.
    if (keepFrames_) {
      g.kept.Resize(g.frameSize);
      // Set after Resize(), which leaves its own framebuffer bound when it builds a new one.
      glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g.kept.fbo);
      glBlitFramebuffer(0, 0, g.frameSize.x, g.frameSize.y, 0, 0, g.frameSize.x, g.frameSize.y,
                        GL_COLOR_BUFFER_BIT, GL_NEAREST);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      g.keptValid = true;
    }
    if (screenshotPending_) WriteScreenshot();
  }
  window_.Present(engine_.app());
}

}  // namespace truck
