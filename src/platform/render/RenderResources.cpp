/*
 * Creates, caches and frees the GL objects that the render passes draw with. Frame targets and the
 * shadow map are rebuilt when their size changes; meshes and textures are made when first asked
 * for and stay until the Gpu is destroyed. Mesh() only enables the per-instance attributes, and
 * DrawBatches() must point them at the instance buffer before each draw. All of it needs the
 * window's GL context to be current.
 */
#include "platform/render/RenderResources.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/log/Log.h"

namespace truck {

namespace render {

// Returns without touching any binding when the size is unchanged. Otherwise the old contents are
// lost and the new framebuffer is left bound, so callers bind the one they want afterwards.
void Target::Resize(glm::ivec2 s) {
  if (s == size && fbo) return;
  Release();
  size = s;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glGenTextures(1, &color);
  glBindTexture(GL_TEXTURE_2D, color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, s.x, s.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The default minifying filter expects mipmaps; with level 0 alone the texture would be
  // incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, s.x, s.y);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
  // The size is already stored, so a failure is logged once and not retried until the size changes
  // or the target is released.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    log::Error("renderer: the {}x{} frame target is incomplete", s.x, s.y);
}
void Target::Release() {
  if (fbo) glDeleteFramebuffers(1, &fbo);
  if (color) glDeleteTextures(1, &color);
  if (depth) glDeleteRenderbuffers(1, &depth);
  // Zeroed names make a second Release() do nothing and the next Resize() build afresh.
  fbo = color = depth = 0;
  size = {0, 0};
}

// A size of 0 or less frees the map and leaves size at 0. Like Target::Resize(), a rebuild leaves
// the new framebuffer bound.
void ShadowMap::Resize(int s) {
  if (s == size) return;
  Release();
  if (s <= 0) return;
  size = s;
  glGenTextures(1, &depth);
  glBindTexture(GL_TEXTURE_2D, depth);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, s, s, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Makes a lookup through sampler2DShadow return a comparison instead of a depth: 1 where the
  // given depth is at most the stored one. Linear filtering blends the results of neighbouring
  // texels.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
  // There is no colour attachment, so drawing and reading colour are turned off for this
  // framebuffer.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    log::Error("renderer: the {0}x{0} shadow map is incomplete", s);
}
void ShadowMap::Release() {
  if (fbo) glDeleteFramebuffers(1, &fbo);
  if (depth) glDeleteTextures(1, &depth);
  fbo = depth = 0;
  size = 0;
}

}  // namespace render

using render::GpuMesh;

RenderSystem::Gpu::Gpu() {
  shaders.Build();
  glGenBuffers(1, &instanceBuffer);
  glGenVertexArrays(1, &emptyVao);
  GLint depthBits = 0;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
                                        &depthBits);
  // depthBits stays 0 if the query fails, which also sends the 3D through the scene target.
  windowHasDepth = depthBits >= 16;
  // A white texel multiplied by the instance colour leaves it unchanged, so untextured meshes use
  // the same shader as textured ones.
  const std::uint8_t px[4] = {255, 255, 255, 255};
  glGenTextures(1, &white);
  glBindTexture(GL_TEXTURE_2D, white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

RenderSystem::Gpu::~Gpu() {
  // Nothing to free into if the context is already gone.
  if (!SDL_GL_GetCurrentContext()) return;
  kept.Release();
  scene.Release();
  shadow.Release();
  for (const auto& m : meshes) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  for (const auto& [id, t] : textures) glDeleteTextures(1, &t);
  glDeleteTextures(1, &white);
  glDeleteBuffers(1, &instanceBuffer);
  shaders.Release();
  glDeleteVertexArrays(1, &emptyVao);
}

// The shape alone is the key, because sizes are in the instance matrices. Callers get an index,
// since a pointer into meshes would break when the vector grows.
std::uint32_t RenderSystem::Gpu::Mesh(PrimitiveMesh shape) {
  const int key = static_cast<int>(shape);
  if (auto it = meshIndex.find(key); it != meshIndex.end()) return it->second;
  const MeshData data = BuildPrimitive(shape, glm::vec3(1.0f));
  GpuMesh m;
  glGenVertexArrays(1, &m.vao);
  glBindVertexArray(m.vao);
  glGenBuffers(1, &m.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &m.ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
  // Locations 3 to 12 advance once per instance instead of once per vertex.
  for (GLuint a = 3; a <= 12; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  // The vertex array remembers its index buffer, so it is unbound with that buffer still attached.
  glBindVertexArray(0);
  m.count = static_cast<GLsizei>(data.indices.size());
  m.centre = (data.boundsMin + data.boundsMax) * 0.5f;
  // Half the diagonal of the bounds: about 0.87 for a box of 1 x 1 x 1.
  m.radius = glm::length(data.boundsMax - data.boundsMin) * 0.5f;
  meshes.push_back(m);
  const auto index = static_cast<std::uint32_t>(meshes.size() - 1);
  meshIndex.emplace(key, index);
  return index;
}

// Cached by image id, so pixels changed later under the same id are not uploaded again.
GLuint RenderSystem::Gpu::Texture(const TextureRef& ref) {
  if (!ref.image || ref.image->width <= 0 || ref.image->height <= 0) return white;
  const TextureImage& img = *ref.image;
  if (auto it = textures.find(img.id); it != textures.end()) return it->second;
  // GL's first row is the bottom one; flip so that v = 1 is the top of the picture.
  std::vector<std::uint8_t> flipped(img.rgba.size());
  const std::size_t row = static_cast<std::size_t>(img.width) * 4;
  for (int y = 0; y < img.height; ++y)
    std::copy_n(img.rgba.data() + static_cast<std::size_t>(y) * row, row,
                flipped.data() + static_cast<std::size_t>(img.height - 1 - y) * row);
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               flipped.data());
  // The minifying filter below reads these smaller levels.
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Repeating lets a textureScale above 1 tile the picture and a growing textureOffset scroll on
  // past its edge.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  textures.emplace(img.id, t);
  return t;
}

}  // namespace truck
