/*
 * Renders small scenes into an offscreen window and reads their pixels back for comparison. The
 * constructor makes the window, engine, active scene and renderer in that order, and the Make
 * helpers then add objects to that engine's world. Frames steps the engine and stores a snapshot
 * in pixels_, which Pixel and PixelAt index, so a lookup reflects the last Frames call and not
 * later scene changes.
 */
#include "RenderFixture.h"

#include <cstdlib>

namespace truck::testing {

// The driver variable is set before the window is created because SDL reads it when video starts;
// the 1 replaces a value already in the environment.
RenderTest::RenderTest() {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  WindowSettings ws;
  ws.title = "render test";
  ws.width = kWidth;
  ws.height = kHeight;
  ws.resizable = false;
  ws.vsync = false;
  window_ = Window::Create(ws);
  EXPECT_NE(window_, nullptr) << "the offscreen video driver gave no GL window";
  EngineOptions options;
  options.headless = false;
  options.assetRoot = temp_.path();
  engine_ = std::make_unique<Engine>(std::move(options));
  Scene& scene = engine_->world().CreateScene("Render", true);
  engine_->world().SetActiveScene(scene);
  // Without a window renderer_ stays null, so Frames stores an empty buffer and Pixel returns its
  // -1 marker.
  if (window_) {
    renderer_ = &engine_->AddSystem<RenderSystem>(*engine_, *window_);
    renderer_->KeepFrames(true);
  }
}

RenderTest::~RenderTest() {
  engine_.reset();  // before the window: its GL objects live in the window's context
  window_.reset();
}

Camera& RenderTest::MakeCamera(const std::string& name, const glm::vec3& position, const glm::vec3& euler,
                               const glm::vec4& clear) {
  GameObject& o = engine_->world().CreateGameObject(name);
  o.transform().SetPosition(position);
  o.transform().SetEulerAngles(euler);
  Camera& c = o.AddComponent<Camera>();
  c.clearColor = clear;
  return c;
}

MeshRenderer& RenderTest::MakeMesh(const std::string& name, PrimitiveMesh mesh, const glm::vec3& position,
                                   const glm::vec3& size, const glm::vec4& color) {
  GameObject& o = engine_->world().CreateGameObject(name);
  o.transform().SetPosition(position);
  MeshRenderer& r = o.AddComponent<MeshRenderer>();
  r.mesh = mesh;
  r.size = size;
  r.color = color;
  return r;
}

Light& RenderTest::MakeLight(const glm::vec3& euler, float intensity) {
  GameObject& o = engine_->world().CreateGameObject("Sun");
  o.transform().SetEulerAngles(euler);
  Light& l = o.AddComponent<Light>();
  l.color = glm::vec4(1.0f);
  l.intensity = intensity;
  return l;
}

RenderSettings& RenderTest::MakeUnlitSettings() {
  RenderSettings& s = engine_->world().CreateGameObject("Settings").AddComponent<RenderSettings>();
  s.ambientColor = glm::vec4(1.0f);
  return s;
}

void RenderTest::Frames(int n) {
  for (int i = 0; i < n; ++i) engine_->Frame(1.0 / 60.0);
  pixels_ = renderer_ ? renderer_->ReadPixels() : std::vector<std::uint8_t>{};
}

glm::ivec3 RenderTest::Pixel(int x, int y) const {
  if (pixels_.size() != static_cast<std::size_t>(kWidth) * kHeight * 4 || x < 0 || y < 0 || x >= kWidth ||
      y >= kHeight)
    return {-1, -1, -1};
  // Four bytes per pixel, rows from the top: x 10, y 2 gives (2 * 320 + 10) * 4 = 2600. Alpha is
  // skipped.
  const std::size_t i = (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4;
  return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
}

glm::ivec3 RenderTest::PixelAt(const Camera& camera, const glm::vec3& world) const {
  const glm::vec3 p = camera.WorldToViewportPoint(world, static_cast<float>(kWidth) / kHeight);
  // Viewport y grows upward but rows count downward, hence the flip: p.y 0.75 lands on row 60 of
  // 240.
  return Pixel(static_cast<int>(p.x * kWidth), static_cast<int>((1.0f - p.y) * kHeight));
}

glm::ivec3 Rgb(const glm::vec4& c) {
  // Clamping comes first, so 1.5 gives 255, not 383; 0.2 gives 51.
  return glm::ivec3(glm::round(glm::clamp(glm::vec3(c), 0.0f, 1.0f) * 255.0f));
}

bool Near(const glm::ivec3& a, const glm::ivec3& b, int tolerance) {
  return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance &&
         std::abs(a.z - b.z) <= tolerance;
}

int Brightness(const glm::ivec3& p) {
  return p.x + p.y + p.z;
}

}  // namespace truck::testing
