#pragma once
// What the renderer keeps on the GPU: frame targets, the shadow map, one unit-sized mesh per shape, one
// texture per image, the instance buffer and the programs; plus the per-frame draw list. Lives in the
// window's GL context and goes with the RenderSystem.
#include <epoxy/gl.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/render/Mesh.h"
#include "platform/render/RenderShaders.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture.h"

namespace truck {

namespace render {

// A colour target with depth, the size of the window or of the scaled 3D image.
struct Target {
  GLuint fbo = 0, color = 0, depth = 0;
  glm::ivec2 size{0};

  void Resize(glm::ivec2 s);
  void Release();
};

struct ShadowMap {
  GLuint fbo = 0, depth = 0;
  int size = 0;

  void Resize(int s);
  void Release();
};

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
  glm::vec3 centre{0.0f};
  float radius = 0;
};

// What one renderer puts in the instance buffer.
struct Instance {
  glm::vec4 model[4];
  glm::vec3 normal[3];
  glm::vec4 color;
  glm::vec3 emissive;
  glm::vec4 texST;
};

struct DrawItem {
  std::uint32_t mesh;  // index into the mesh cache
  GLuint texture;
  bool castShadows;
  glm::vec3 centre;  // world bounding sphere
  float radius;
  float distance;  // along the view of the camera being drawn
  Instance instance;
};

}  // namespace render

struct RenderSystem::Gpu {
  render::ShaderPrograms shaders;
  GLuint emptyVao = 0;
  GLuint white = 0;
  GLuint instanceBuffer = 0;
  std::vector<render::Instance> instances;
  render::Target kept;   // a copy of the finished frame, while frames are kept for read-back
  render::Target scene;  // the 3D image when drawn below window resolution
  glm::ivec2 frameSize{0};
  bool keptValid = false;
  bool windowHasDepth = false;  // without, the 3D always goes through the scene target
  render::ShadowMap shadow;
  std::map<int, std::uint32_t> meshIndex;
  std::vector<render::GpuMesh> meshes;
  std::unordered_map<std::uint64_t, GLuint> textures;
  std::vector<render::DrawItem> items;
  std::vector<const render::DrawItem*> visible;
  bool drewFrame = false;

  Gpu();
  ~Gpu();
  Gpu(const Gpu&) = delete;
  Gpu& operator=(const Gpu&) = delete;

  // One unit-sized mesh per shape: sizes go into each instance's model matrix, so every box in the
  // world is drawn from the same buffers in the same batch. Returns its index in meshes.
  std::uint32_t Mesh(PrimitiveMesh shape);
  // The texture of an image, uploaded on first use; the white texture for none.
  GLuint Texture(const TextureRef& ref);
  // Uploads the instances of the listed items, then draws each run of equal mesh and texture in one call.
  // Returns the number of batches.
  int DrawBatches(const std::vector<const render::DrawItem*>& list, bool bindTextures);
};

}  // namespace truck
