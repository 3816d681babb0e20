#pragma once
// What the rendering benches share: an offscreen window with an engine that draws into it at the high
// picture quality, timing of whole frames (the median of many, each finished on the GPU), an optional
// screenshot of what was timed, and a main() that takes "--screenshot=DIR" besides Google Benchmark's
// own flags.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "menus/GraphicsQuality.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"

namespace truck::bench {

// Where Measure saves a picture of each timed view; none when empty.
inline std::filesystem::path screenshotDir;

inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct OffscreenFrames {
  std::unique_ptr<Window> window;
  std::unique_ptr<Engine> engine;
  RenderSystem* renderer = nullptr;  // none when there is no window

  OffscreenFrames(const char* title, const std::filesystem::path& assetRoot,
                  const std::vector<std::filesystem::path>& extraAssetRoots) {
    log::SetConsoleEnabled(false);
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowSettings ws;
    ws.title = title;
    ws.vsync = false;
    window = Window::Create(ws);
    if (!window) return;
    EngineOptions options;
    options.headless = false;
    options.assetRoot = assetRoot;
    options.extraAssetRoots = extraAssetRoots;
    engine = std::make_unique<Engine>(std::move(options));
    engine->app().SetQualityLevel(RendererQualityLevel(kHighQuality));
    renderer = &engine->AddSystem<RenderSystem>(*engine, *window);
  }
  ~OffscreenFrames() {
    engine.reset();
    window.reset();
  }
  void Frame(double dt = 1.0 / 60.0) {
    engine->Frame(dt);
    glFinish();
  }

  struct Timing {
    double medianMs = 0;
    int drawn = 0;  // meshes drawn in the last frame
  };
  // `warm` frames first (meshes and targets built), a screenshot named `shot` when asked for, then the
  // median of `frames` timed frames.
  Timing Measure(const std::string& shot, int warm, int frames) {
    using Wall = std::chrono::steady_clock;
    for (int i = 0; i < warm; ++i) Frame();
    if (!screenshotDir.empty()) {
      renderer->SaveScreenshot(screenshotDir / shot);
      Frame();
    }
    std::vector<double> ms;
    for (int i = 0; i < frames; ++i) {
      const auto t0 = Wall::now();
      Frame();
      ms.push_back(std::chrono::duration<double, std::milli>(Wall::now() - t0).count());
    }
    return {Median(ms), renderer->stats().drawn};
  }
};

// Google Benchmark's main, taking "--screenshot=DIR" out of the arguments first.
inline int RunBenchmarks(int argc, char** argv) {
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--screenshot=", 13) == 0)
      screenshotDir = argv[i] + 13;
    else
      args.push_back(argv[i]);
  }
  int n = static_cast<int>(args.size());
  benchmark::Initialize(&n, args.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace truck::bench
