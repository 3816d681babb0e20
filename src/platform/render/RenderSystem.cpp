#include "platform/render/RenderSystem.h"

#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <map>
#include <thread>
#include <unordered_map>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Window.h"

namespace truck {

namespace {

RenderSystem* currentSystem = nullptr;

constexpr const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
// Per instance: the model matrix (columns), the normal matrix (columns), colour, emissive, texture
// scale (xy) and offset (zw).
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec3 iNormal0;
layout(location = 8) in vec3 iNormal1;
layout(location = 9) in vec3 iNormal2;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec3 iEmissive;
layout(location = 12) in vec4 iTexST;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform float uNormalOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vLight;
flat out vec4 vColor;
flat out vec3 vEmissive;
void main() {
  vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0);
  vWorld = world.xyz;
  vNormal = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
  vUv = aUv * iTexST.xy + iTexST.zw;
  vColor = iColor;
  vEmissive = iEmissive;
  // Looking the shadow up a little off the surface keeps lit faces free of self-shadowing stripes.
  vLight = uLightViewProj * (world + vec4(vNormal * uNormalOffset, 0.0));
  gl_Position = uViewProj * world;
}
)";

constexpr const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vLight;
flat in vec4 vColor;
flat in vec3 vEmissive;
uniform sampler2D uTex;
uniform sampler2DShadow uShadow;
uniform int uShadowOn;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 oColor;
float Lit() {
  if (uShadowOn == 0) return 1.0;
  vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
  if (p.z > 1.0 || p.x < 0.0 || p.y < 0.0 || p.x > 1.0 || p.y > 1.0) return 1.0;
  // One filtered comparison: the sampler's linear filter already blends the four nearest texels.
  return texture(uShadow, vec3(p.xy, p.z - 0.0002));
}
void main() {
  vec4 base = texture(uTex, vUv) * vColor;
  vec3 n = normalize(vNormal);
  float ndl = max(dot(n, uToLight), 0.0);
  float lit = ndl > 0.0 ? Lit() : 1.0;
  vec3 c = base.rgb * (uAmbient + uLightColor * ndl * lit) + vEmissive;
  if (uFog.y > uFog.x) {
    float f = clamp((distance(vWorld, uCameraPos) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
    c = mix(c, uFogColor, f);
  }
  oColor = vec4(c, base.a);
}
)";

constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0); }
)";

constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// Scales the 3D image up to the frame: one triangle over the whole target, sampled with bilinear
// filtering (much cheaper under software GL than a scaling framebuffer blit).
constexpr const char* kUpscaleVertex = R"(#version 330 core
out vec2 vUv;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kUpscaleFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uImage;
out vec4 oColor;
void main() { oColor = texture(uImage, vUv); }
)";

GLuint Compile(GLenum kind, const char* source) {
  const GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    std::array<char, 2048> text{};
    glGetShaderInfoLog(s, static_cast<GLsizei>(text.size()), nullptr, text.data());
    log::Error("renderer: shader does not compile: {}", text.data());
  }
  return s;
}

GLuint Link(const char* vertex, const char* fragment) {
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertex), fs = Compile(GL_FRAGMENT_SHADER, fragment);
  const GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    std::array<char, 2048> text{};
    glGetProgramInfoLog(p, static_cast<GLsizei>(text.size()), nullptr, text.data());
    log::Error("renderer: shader program does not link: {}", text.data());
  }
  return p;
}

struct Plane {
  glm::vec3 n;
  float d;
};
using Frustum = std::array<Plane, 6>;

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

bool SphereVisible(const Frustum& f, const glm::vec3& c, float r) {
  for (const Plane& p : f)
    if (glm::dot(p.n, c) + p.d < -r) return false;
  return true;
}

// A colour target with depth, the size of the window or of the scaled 3D image.
struct Target {
  GLuint fbo = 0, color = 0, depth = 0;
  glm::ivec2 size{0};

  void Resize(glm::ivec2 s) {
    if (s == size && fbo) return;
    Release();
    size = s;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, s.x, s.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, s.x, s.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      log::Error("renderer: the {}x{} frame target is incomplete", s.x, s.y);
  }
  void Release() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (color) glDeleteTextures(1, &color);
    if (depth) glDeleteRenderbuffers(1, &depth);
    fbo = color = depth = 0;
    size = {0, 0};
  }
};

struct ShadowMap {
  GLuint fbo = 0, depth = 0;
  int size = 0;

  void Resize(int s) {
    if (s == size) return;
    Release();
    if (s <= 0) return;
    size = s;
    glGenTextures(1, &depth);
    glBindTexture(GL_TEXTURE_2D, depth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, s, s, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      log::Error("renderer: the {0}x{0} shadow map is incomplete", s);
  }
  void Release() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (depth) glDeleteTextures(1, &depth);
    fbo = depth = 0;
    size = 0;
  }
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

struct LitUniforms {
  GLint viewProj, lightViewProj, normalOffset, tex, shadow, shadowOn, toLight, lightColor, ambient, cameraPos,
      fogColor, fog;
};

}  // namespace

struct RenderSystem::Gpu {
  GLuint lit = 0, depth = 0;
  LitUniforms u{};
  GLint depthLightViewProj = -1;
  GLuint upscale = 0, emptyVao = 0;
  GLuint white = 0;
  GLuint instanceBuffer = 0;
  std::vector<Instance> instances;
  Target kept;   // a copy of the finished frame, while frames are kept for read-back
  Target scene;  // the 3D image when drawn below window resolution
  glm::ivec2 frameSize{0};
  bool keptValid = false;
  bool windowHasDepth = false;  // without, the 3D always goes through the scene target
  ShadowMap shadow;
  std::map<int, std::uint32_t> meshIndex;
  std::vector<GpuMesh> meshes;
  std::unordered_map<std::uint64_t, GLuint> textures;
  std::vector<DrawItem> items;
  std::vector<const DrawItem*> visible;
  bool drewFrame = false;

  Gpu() {
    lit = Link(kLitVertex, kLitFragment);
    const auto loc = [&](const char* name) { return glGetUniformLocation(lit, name); };
    u = {loc("uViewProj"), loc("uLightViewProj"), loc("uNormalOffset"), loc("uTex"),
         loc("uShadow"),   loc("uShadowOn"),      loc("uToLight"),      loc("uLightColor"),
         loc("uAmbient"),  loc("uCameraPos"),     loc("uFogColor"),     loc("uFog")};
    depth = Link(kDepthVertex, kDepthFragment);
    depthLightViewProj = glGetUniformLocation(depth, "uLightViewProj");
    glGenBuffers(1, &instanceBuffer);
    upscale = Link(kUpscaleVertex, kUpscaleFragment);
    glUseProgram(upscale);
    glUniform1i(glGetUniformLocation(upscale, "uImage"), 0);
    glUseProgram(0);
    glGenVertexArrays(1, &emptyVao);
    GLint depthBits = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
                                          &depthBits);
    windowHasDepth = depthBits >= 16;
    const std::uint8_t px[4] = {255, 255, 255, 255};
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }

  ~Gpu() {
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
    glDeleteProgram(lit);
    glDeleteProgram(depth);
    glDeleteProgram(upscale);
    glDeleteVertexArrays(1, &emptyVao);
  }

  // One unit-sized mesh per shape: sizes go into each instance's model matrix, so every box in the
  // world is drawn from the same buffers in the same batch.
  std::uint32_t Mesh(PrimitiveMesh shape) {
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
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)), data.indices.data(),
                 GL_STATIC_DRAW);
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
    for (GLuint a = 3; a <= 12; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    m.count = static_cast<GLsizei>(data.indices.size());
    m.centre = (data.boundsMin + data.boundsMax) * 0.5f;
    m.radius = glm::length(data.boundsMax - data.boundsMin) * 0.5f;
    meshes.push_back(m);
    const auto index = static_cast<std::uint32_t>(meshes.size() - 1);
    meshIndex.emplace(key, index);
    return index;
  }

  GLuint Texture(const TextureRef& ref) {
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
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    textures.emplace(img.id, t);
    return t;
  }

  // Uploads the instances of the listed items, then draws each run of equal mesh and texture in one call.
  // Returns the number of batches.
  int DrawBatches(const std::vector<const DrawItem*>& list, bool bindTextures) {
    if (list.empty()) return 0;
    instances.clear();
    for (const DrawItem* item : list) instances.push_back(item->instance);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const auto bytes = static_cast<GLsizeiptr>(instances.size() * sizeof(Instance));
    // A fresh store each time, so the driver need not wait for the last draw to finish with the old one.
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances.data());
    int batches = 0;
    GLuint texture = 0;
    for (std::size_t begin = 0; begin < list.size();) {
      std::size_t end = begin + 1;
      while (end < list.size() && list[end]->mesh == list[begin]->mesh &&
             (!bindTextures || list[end]->texture == list[begin]->texture))
        ++end;
      const GpuMesh& m = meshes[list[begin]->mesh];
      glBindVertexArray(m.vao);
      const auto stride = static_cast<GLsizei>(sizeof(Instance));
      const std::size_t base = begin * sizeof(Instance);
      const auto at = [&](std::size_t offset) { return reinterpret_cast<const void*>(base + offset); };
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
};

QualitySettings QualitySettings::ForLevel(int level) {
  switch (std::clamp(level, 0, 3)) {
    case 0:
      return {0.5f, 0, 0, 150.0f};
    case 1:
      return {0.75f, 0, 0, 300.0f};
    case 2:
      return {1.0f, 1024, 60.0f, 600.0f};
    default:
      return {1.0f, 2048, 100.0f, 0.0f};
  }
}

RenderSystem* RenderSystem::Current() {
  return currentSystem;
}

RenderSystem::RenderSystem(Engine& engine, Window& window)
    : engine_(engine), window_(window), gpu_(std::make_unique<Gpu>()) {
  currentSystem = this;
  ApplyQuality(engine.app().qualityLevel());
  qualityListener_ = engine.app().OnQualityChanged([this](int level) { ApplyQuality(level); });
  // Components enabled before the renderer existed enlist now.
  World& world = engine.world();
  for (Camera* c : world.FindObjectsOfType<Camera>())
    if (c->isActiveAndEnabled()) Add(*c);
  for (Light* l : world.FindObjectsOfType<Light>())
    if (l->isActiveAndEnabled()) Add(*l);
  for (MeshRenderer* r : world.FindObjectsOfType<MeshRenderer>())
    if (r->isActiveAndEnabled()) Add(*r);
  for (RenderSettings* s : world.FindObjectsOfType<RenderSettings>())
    if (s->isActiveAndEnabled()) Add(*s);
}

RenderSystem::~RenderSystem() {
  engine_.app().RemoveQualityListener(qualityListener_);
  if (currentSystem == this) currentSystem = nullptr;
}

void RenderSystem::ApplyQuality(int level) {
  quality_ = QualitySettings::ForLevel(level);
}

namespace {
template <class T>
void AddOnce(std::vector<T*>& list, T& item) {
  if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}
template <class T>
void RemoveFrom(std::vector<T*>& list, T& item) {
  list.erase(std::remove(list.begin(), list.end(), &item), list.end());
}
}  // namespace

void RenderSystem::Add(Camera& c) {
  AddOnce(cameras_, c);
}
void RenderSystem::Remove(Camera& c) {
  RemoveFrom(cameras_, c);
}
void RenderSystem::Add(Light& l) {
  AddOnce(lights_, l);
}
void RenderSystem::Remove(Light& l) {
  RemoveFrom(lights_, l);
}
void RenderSystem::Add(MeshRenderer& r) {
  AddOnce(renderers_, r);
}
void RenderSystem::Remove(MeshRenderer& r) {
  RemoveFrom(renderers_, r);
}
void RenderSystem::Add(RenderSettings& s) {
  AddOnce(settings_, s);
}
void RenderSystem::Remove(RenderSettings& s) {
  RemoveFrom(settings_, s);
}

glm::ivec2 RenderSystem::frameSize() const {
  return gpu_->frameSize;
}

void RenderSystem::Render() {
  Gpu& g = *gpu_;
  stats_ = {};
  const glm::ivec2 size = window_.drawableSize();
  g.drewFrame = size.x > 0 && size.y > 0;
  if (!g.drewFrame) return;

  g.frameSize = size;
  g.keptValid = false;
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
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    const GpuMesh& m = g.meshes[item.mesh];
    item.centre = glm::vec3(model * glm::vec4(m.centre, 1.0f));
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

  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);

  // The shadow map, centred ahead of the main view.
  const bool shadows = quality_.shadowMapSize > 0 && light && light->shadows && !cams.empty();
  glm::mat4 lightViewProj(1.0f);
  float normalOffset = 0;
  g.shadow.Resize(quality_.shadowMapSize);
  const glm::vec3 toLight = light ? -glm::normalize(light->transform().forward()) : glm::vec3(0, 1, 0);
  if (shadows) {
    const Camera* mainCam = *std::max_element(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) {
      return a->viewport.z * a->viewport.w < b->viewport.z * b->viewport.w;
    });
    const float half = quality_.shadowDistance * 0.5f;
    const Transform& ct = mainCam->transform();
    const glm::vec3 centre = ct.position() + ct.forward() * (half * 0.8f);
    const float reach = half + 150.0f;  // tall casters outside the square still throw shadows into it
    const glm::vec3 up = std::abs(toLight.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 view = glm::lookAt(centre + toLight * reach, centre, up);
    glm::mat4 proj = glm::ortho(-half, half, -half, half, 0.0f, 2.0f * reach);
    // Snap to whole texels so the shadows' edges do not crawl as the camera moves.
    const float texels = static_cast<float>(quality_.shadowMapSize) * 0.5f;
    const glm::vec4 origin = proj * view * glm::vec4(0, 0, 0, 1) * texels;
    proj[3][0] += (std::round(origin.x) - origin.x) / texels;
    proj[3][1] += (std::round(origin.y) - origin.y) / texels;
    lightViewProj = proj * view;
    normalOffset = quality_.shadowDistance / static_cast<float>(quality_.shadowMapSize) * 1.5f;

    const Frustum lightFrustum = FrustumOf(lightViewProj);
    glBindFramebuffer(GL_FRAMEBUFFER, g.shadow.fbo);
    glViewport(0, 0, g.shadow.size, g.shadow.size);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(g.depth);
    glUniformMatrix4fv(g.depthLightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
    g.visible.clear();
    for (const DrawItem& item : g.items)
      if (item.castShadows && SphereVisible(lightFrustum, item.centre, item.radius))
        g.visible.push_back(&item);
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
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glUseProgram(g.lit);
  glUniform1i(g.u.tex, 0);
  glUniform1i(g.u.shadow, 1);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadows ? g.shadow.depth : 0);
  glActiveTexture(GL_TEXTURE0);
  glUniform1i(g.u.shadowOn, shadows ? 1 : 0);
  glUniformMatrix4fv(g.u.lightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
  glUniform1f(g.u.normalOffset, normalOffset);
  glUniform3fv(g.u.toLight, 1, glm::value_ptr(toLight));
  const glm::vec3 lightColor = light ? glm::vec3(light->color) * light->intensity : glm::vec3(0.0f);
  glUniform3fv(g.u.lightColor, 1, glm::value_ptr(lightColor));
  const glm::vec3 ambient = settings ? glm::vec3(settings->ambientColor) : glm::vec3(0.4f, 0.4f, 0.45f);
  glUniform3fv(g.u.ambient, 1, glm::value_ptr(ambient));
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // The view mirrors the authored frame into GL's, so counter-clockwise faces arrive clockwise.
  glFrontFace(GL_CW);
  glEnable(GL_SCISSOR_TEST);

  for (const Camera* cam : cams) {
    const glm::vec4 vp = glm::clamp(cam->viewport, glm::vec4(0.0f), glm::vec4(1.0f));
    const glm::vec2 ts(targetSize);
    const int x0 = static_cast<int>(std::lround(vp.x * ts.x)),
              y0 = static_cast<int>(std::lround(vp.y * ts.y));
    const int x1 = static_cast<int>(std::lround(std::min(vp.x + vp.z, 1.0f) * ts.x));
    const int y1 = static_cast<int>(std::lround(std::min(vp.y + vp.w, 1.0f) * ts.y));
    if (x1 <= x0 || y1 <= y0) continue;
    glViewport(x0, y0, x1 - x0, y1 - y0);
    glScissor(x0, y0, x1 - x0, y1 - y0);
    glClearColor(cam->clearColor.r, cam->clearColor.g, cam->clearColor.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const float aspect = static_cast<float>(x1 - x0) / static_cast<float>(y1 - y0);
    const glm::mat4 viewProj = cam->ProjectionMatrix(aspect, quality_.drawDistance) * cam->ViewMatrix();
    const float farPlane =
        quality_.drawDistance > 0 ? std::min(cam->farClip, quality_.drawDistance) : cam->farClip;
    glUniformMatrix4fv(g.u.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    const glm::vec3 camPos = cam->transform().position();
    glUniform3fv(g.u.cameraPos, 1, glm::value_ptr(camPos));
    glm::vec2 fog(0.0f);
    glm::vec3 fogColor(0.0f);
    if (settings && settings->fog) {
      fog = {settings->fogStart, settings->fogEnd};
      // Below the camera's own far plane, fade out before the cut-off instead of popping.
      if (farPlane < cam->farClip) fog = {std::min(fog.x, farPlane * 0.6f), std::min(fog.y, farPlane)};
      fogColor = glm::vec3(settings->fogColor);
    }
    glUniform2fv(g.u.fog, 1, glm::value_ptr(fog));
    glUniform3fv(g.u.fogColor, 1, glm::value_ptr(fogColor));

    // In view, batched by texture and mesh, each batch front to back so hidden pixels are not shaded.
    const Frustum frustum = FrustumOf(viewProj);
    const glm::vec3 camForward = cam->transform().forward();
    g.visible.clear();
    for (DrawItem& item : g.items)
      if (SphereVisible(frustum, item.centre, item.radius)) {
        item.distance = glm::dot(item.centre - camPos, camForward);
        g.visible.push_back(&item);
      } else {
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
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, size.x, size.y);
  if (scaled) {
    glUseProgram(g.upscale);
    glBindVertexArray(g.emptyVao);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, g.scene.color);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glUseProgram(0);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
}

namespace {
// RGBA of a framebuffer (0: the window's back buffer), top row first, and opaque: the window shows no
// alpha, so neither does the copy.
std::vector<std::uint8_t> ReadFramebuffer(GLuint fbo, glm::ivec2 size) {
  GLint previous = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
  std::vector<std::uint8_t> raw(static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  if (fbo == 0) glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
  std::vector<std::uint8_t> out(raw.size());
  const std::size_t row = static_cast<std::size_t>(size.x) * 4;
  for (int y = 0; y < size.y; ++y)
    std::copy_n(raw.data() + static_cast<std::size_t>(y) * row, row,
                out.data() + static_cast<std::size_t>(size.y - 1 - y) * row);
  for (std::size_t i = 3; i < out.size(); i += 4) out[i] = 255;
  return out;
}
}  // namespace

std::vector<std::uint8_t> RenderSystem::ReadPixels() {
  keepFrames_ = true;  // whoever reads frames once will read the next ones too
  const Gpu& g = *gpu_;
  if (g.keptValid) return ReadFramebuffer(g.kept.fbo, g.kept.size);
  if (g.frameSize.x <= 0 || g.frameSize.y <= 0) return {};
  return ReadFramebuffer(0, g.frameSize);
}

void RenderSystem::KeepFrames(bool keep) {
  keepFrames_ = keep;
  if (!keep) {
    gpu_->kept.Release();
    gpu_->keptValid = false;
  }
}

int RenderSystem::SaveScreenshot(const std::filesystem::path& dir) {
  if (screenshotPending_ && dir == screenshotDir_) return screenshotNumber_;
  int number = 0;
  std::error_code ec;
  if (std::filesystem::is_directory(dir, ec))
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
      const std::string name = entry.path().filename().string();
      int n = 0;
      char tail[8] = {};
      if (std::sscanf(name.c_str(), "screenshot-%d.%4s", &n, tail) == 2 && std::string_view(tail) == "png")
        number = std::max(number, n);
    }
  screenshotDir_ = dir;
  screenshotNumber_ = number + 1;
  screenshotPending_ = true;
  return screenshotNumber_;
}

void RenderSystem::WriteScreenshot() {
  screenshotPending_ = false;
  const Gpu& g = *gpu_;
  const glm::ivec2 size = g.frameSize;
  if (size.x <= 0 || size.y <= 0) return;
  // Before the swap, so the back buffer still holds the frame.
  const std::vector<std::uint8_t> pixels =
      g.keptValid ? ReadFramebuffer(g.kept.fbo, g.kept.size) : ReadFramebuffer(0, size);
  if (pixels.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(screenshotDir_, ec);
  char name[32];
  std::snprintf(name, sizeof name, "screenshot-%04d.png", screenshotNumber_);
  const auto file = screenshotDir_ / name;
  if (!stbi_write_png(file.string().c_str(), size.x, size.y, 4, pixels.data(), size.x * 4)) {
    log::Error("screenshot: cannot write {}", file.string());
    lastScreenshot_.clear();
    return;
  }
  lastScreenshot_ = file;
  log::Info("screenshot: {}", file.string());
}

void RenderSystem::EndFrame() {
  Gpu& g = *gpu_;
  if (g.drewFrame) {
    // The back buffer is undefined after the swap: copy out what must outlive it first.
    if (keepFrames_) {
      g.kept.Resize(g.frameSize);
      glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g.kept.fbo);
      glBlitFramebuffer(0, 0, g.frameSize.x, g.frameSize.y, 0, 0, g.frameSize.x, g.frameSize.y,
                        GL_COLOR_BUFFER_BIT, GL_NEAREST);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      g.keptValid = true;
    }
    if (screenshotPending_) WriteScreenshot();
  }
  window_.Swap();

  if (engine_.app().keepScreenOn() == static_cast<bool>(SDL_IsScreenSaverEnabled())) {
    if (engine_.app().keepScreenOn())
      SDL_DisableScreenSaver();
    else
      SDL_EnableScreenSaver();
  }

  // The frame-rate cap: sleep out what is left of this frame's share of a second.
  const double now =
      std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  const int fps = engine_.app().targetFrameRate();
  if (fps <= 0 || lastFrameEnd_ < 0) {
    lastFrameEnd_ = now;
    return;
  }
  const double period = 1.0 / fps;
  double deadline = lastFrameEnd_ + period;
  if (now > deadline + period) deadline = now;  // far behind: start afresh rather than rush to catch up
  if (deadline > now) std::this_thread::sleep_for(std::chrono::duration<double>(deadline - now));
  lastFrameEnd_ = deadline;
}

}  // namespace truck
