#pragma once
// The 3D renderer of a windowed run. The executable adds it once it has a window:
//
//   auto window = Window::Create(settings);
//   engine.AddSystem<RenderSystem>(engine, *window);   // then the UI: engine.AddSystem<UiSystem>(engine);
//
// Each frame, Render() draws every active Camera in depth order (lower depth first, later ones on top):
// each clears its viewport to its clear colour and draws the enabled MeshRenderers in view, lit by the
// first active Light and shaded by the scene's RenderSettings (ambient, fog). Renderers outside a
// camera's view (bounding spheres against its frustum, the far plane capped by the draw distance) are
// skipped. Each shape has one GPU mesh of unit size (sizes scale it) and each texture is uploaded once,
// so a view costs one instanced draw per shape and texture. The 3D image is drawn at the quality
// level's resolution scale and scaled up to the window, bilinearly. Render() leaves the window's back
// buffer bound with a full-window viewport and GL state restored to defaults (no depth test, no culling,
// no blending), so systems added after it (the UI) draw on top into whatever is bound (better than
// binding framebuffer 0 themselves, should the frame ever go through a target of its own). EndFrame() takes a
// pending screenshot of the finished frame (UI included) and hands the frame to Window::Present.
//
// Quality levels (Application::qualityLevel(), applied when changed):
//   level  resolution scale  shadows (directional map)  draw distance (far plane and culling)
//   0      0.5               none                       150 m
//   1      0.75              none                       300 m
//   2      1                 1024 x 1024 over 60 m      600 m
//   3      1                 2048 x 2048 over 100 m     the camera's own far plane
// The shadowed square follows the main view (the camera with the largest viewport).
//
// The window must outlive the engine (the GL objects go with the system, inside the window's context).
// Headless runs have no RenderSystem: cameras, lights and mesh renderers load and do nothing.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/EngineSystem.h"

namespace truck {

class Engine;
class Window;
class Camera;
class Light;
class MeshRenderer;
class RenderSettings;

struct QualitySettings {
  float resolutionScale = 1.0f;
  int shadowMapSize = 0;     // 0: no shadows
  float shadowDistance = 0;  // width of the shadowed square around the main camera's view, metres
  float drawDistance = 0;    // 0: the camera's far plane
  static QualitySettings ForLevel(int level);
};

struct RenderStats {
  int cameras = 0;
  int drawn = 0;   // mesh draws in all cameras (not counting the shadow pass)
  int culled = 0;  // renderers skipped by frustum or distance
  int shadowCasters = 0;
  int batches = 0;  // instanced draw calls, shadow pass included
};

class RenderSystem final : public EngineSystem {
 public:
  RenderSystem(Engine& engine, Window& window);
  ~RenderSystem() override;
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  // The renderer of the running engine, or nullptr (headless).
  static RenderSystem* Current();

  void Render() override;
  void EndFrame() override;

  Window& window() { return window_; }
  const QualitySettings& quality() const { return quality_; }
  const RenderStats& stats() const { return stats_; }

  // The last finished frame (UI included) as RGBA bytes, top row first, frameSize() wide and high;
  // empty before the first frame. Called between Render and EndFrame: the frame drawn so far.
  // The finished frame has to be copied before the swap to stay readable, which costs a full-window
  // pass, so the renderer only keeps copies once asked: by KeepFrames(true) or by a first ReadPixels
  // (which itself can only read what the window's buffer still holds). Tests call KeepFrames(true)
  // before their first frame.
  std::vector<std::uint8_t> ReadPixels();
  void KeepFrames(bool keep);
  glm::ivec2 frameSize() const;  // the window's drawable size at the last frame
  // Asks for a PNG of the frame being drawn, written at its end as dir/screenshot-NNNN.png with the
  // next free number (dir is made if missing). Returns that number.
  int SaveScreenshot(const std::filesystem::path& dir);
  // The file the last screenshot went to (empty until one is written or if writing failed).
  const std::filesystem::path& lastScreenshot() const { return lastScreenshot_; }

  // Called by the components.
  void Add(Camera& camera);
  void Remove(Camera& camera);
  void Add(Light& light);
  void Remove(Light& light);
  void Add(MeshRenderer& renderer);
  void Remove(MeshRenderer& renderer);
  void Add(RenderSettings& settings);
  void Remove(RenderSettings& settings);

 private:
  struct Gpu;  // RenderResources.h
  void ApplyQuality(int level);
  void WriteScreenshot();  // RenderScreenshots.cpp

  Engine& engine_;
  Window& window_;
  std::unique_ptr<Gpu> gpu_;
  QualitySettings quality_;
  RenderStats stats_;
  int qualityListener_ = 0;
  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;
  std::vector<MeshRenderer*> renderers_;
  std::vector<RenderSettings*> settings_;
  bool keepFrames_ = false;
  bool screenshotPending_ = false;
  std::filesystem::path screenshotDir_;
  int screenshotNumber_ = 0;
  std::filesystem::path lastScreenshot_;
};

}  // namespace truck
