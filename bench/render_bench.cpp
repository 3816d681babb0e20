// Frame time of a city-like scene at 1280x720 through the offscreen video driver (llvmpipe): 300
// buildings, 20 glowing objects (the renderer has one sun, so these are the "lit" ones: emissive
// materials in their own colours), a ground, fog, a minimap camera and a HUD of 40 widgets drawn with
// Dear ImGui's draw lists on top, at quality levels 0 and 3. Each iteration is one whole frame,
// finished on the GPU (glFinish); the median of the frames is reported as median_ms.
//
//   render_bench [--screenshot=DIR] [benchmark flags]   (DIR gets one PNG per quality level)
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "OffscreenFrames.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/object/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"

namespace {

using namespace truck;

// Forty HUD widgets: panels with a label each, as the game's UI would put over the 3D view.
class HudSystem final : public EngineSystem {
 public:
  explicit HudSystem(Window& window) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    ImGui_ImplSDL2_InitForOpenGL(window.sdl(), window.context());
    ImGui_ImplOpenGL3_Init("#version 330");
  }
  ~HudSystem() override {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
  }
  void Render() override {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    for (int i = 0; i < 40; ++i) {
      const float x = 20.0f + static_cast<float>(i % 8) * 150.0f,
                  y = 20.0f + static_cast<float>(i / 8) * 40.0f;
      const float alpha = i < 8 ? 0.85f : 0.55f;
      dl->AddRectFilled({x, y}, {x + 140, y + 32}, ImGui::ColorConvertFloat4ToU32({0.1f, 0.1f, 0.15f, alpha}),
                        6);
      dl->AddRect({x, y}, {x + 140, y + 32}, IM_COL32(255, 200, 40, 255), 6, 0, 2);
      const std::string label = "Widget " + std::to_string(i) + "  $" + std::to_string(i * 125);
      dl->AddText({x + 10, y + 9}, IM_COL32_WHITE, label.c_str());
    }
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  }
};

struct City {
  std::unique_ptr<Window> window;
  std::unique_ptr<Engine> engine;
  RenderSystem* renderer = nullptr;

  explicit City(bool populated = true) {
    log::SetConsoleEnabled(false);
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowSettings ws;
    ws.title = "render bench";
    ws.vsync = false;
    window = Window::Create(ws);
    if (!window) return;
    EngineOptions options;
    options.headless = false;
    engine = std::make_unique<Engine>(std::move(options));
    World& world = engine->world();
    world.SetActiveScene(world.CreateScene("City", true));
    renderer = &engine->AddSystem<RenderSystem>(*engine, *window);
    if (!populated) {
      world.CreateGameObject("Camera").AddComponent<Camera>();
      return;
    }
    engine->AddSystem<HudSystem>(*window);

    auto mesh = [&](const std::string& name, PrimitiveMesh m, glm::vec3 pos, glm::vec3 size,
                    glm::vec4 colour) {
      GameObject& o = world.CreateGameObject(name);
      o.transform().SetPosition(pos);
      MeshRenderer& r = o.AddComponent<MeshRenderer>();
      r.mesh = m;
      r.size = size;
      r.color = colour;
      return &r;
    };
    RenderSettings& settings = world.CreateGameObject("Settings").AddComponent<RenderSettings>();
    settings.ambientColor = {0.35f, 0.37f, 0.42f, 1};
    settings.fog = true;
    settings.fogColor = {0.62f, 0.72f, 0.85f, 1};
    settings.fogStart = 80;
    settings.fogEnd = 400;
    GameObject& sun = world.CreateGameObject("Sun");
    sun.transform().SetEulerAngles({50, -35, 0});
    sun.AddComponent<Light>().intensity = 0.9f;

    // Flat ground shadows nothing: keeping it out of the shadow pass saves filling the whole map.
    mesh("Ground", PrimitiveMesh::Plane, {0, 0, 0}, {600, 0, 600}, {0.35f, 0.38f, 0.33f, 1})->castShadows =
        false;
    // 300 buildings in blocks of a 20 x 15 grid, with streets between.
    unsigned seed = 7;
    auto rnd = [&] { return (seed = seed * 1103515245u + 12345u) / 4294967296.0f; };
    for (int i = 0; i < 300; ++i) {
      const int gx = i % 20 - 10, gz = i / 20 - 2;
      const float h = 4.0f + rnd() * 26.0f;
      const glm::vec4 colour{0.5f + rnd() * 0.4f, 0.5f + rnd() * 0.3f, 0.45f + rnd() * 0.3f, 1};
      mesh("Building", PrimitiveMesh::Box, {gx * 20.0f + 10.0f, h * 0.5f, gz * 20.0f + 10.0f}, {12, h, 12},
           colour);
    }
    // 20 glowing markers and lamps along the main street.
    for (int i = 0; i < 20; ++i) {
      MeshRenderer* r = mesh("Lamp", i % 2 ? PrimitiveMesh::Sphere : PrimitiveMesh::Cylinder,
                             {i % 2 ? 3.0f : -3.0f, 3.0f, static_cast<float>(i) * 10.0f - 20.0f},
                             {0.8f, 0.8f, 0.8f}, {0.2f, 0.2f, 0.2f, 1});
      r->emissive = {0.3f + 0.035f * i, 0.8f - 0.03f * i, 0.2f + 0.02f * i, 1};
    }
    mesh("Ramp", PrimitiveMesh::Wedge, {0, 0.5f, 10}, {4, 1, 6}, {0.8f, 0.3f, 0.2f, 1});

    GameObject& camObject = world.CreateGameObject("Camera");
    camObject.SetTag("MainCamera");
    camObject.transform().SetPosition({0, 12, -40});
    camObject.transform().SetEulerAngles({15, 0, 0});
    camObject.AddComponent<Camera>().clearColor = settings.fogColor;
    GameObject& mapObject = world.CreateGameObject("Minimap");
    mapObject.transform().SetPosition({0, 120, 20});
    mapObject.transform().SetEulerAngles({90, 0, 0});
    Camera& map = mapObject.AddComponent<Camera>();
    map.viewport = {0.75f, 0.7f, 0.22f, 0.28f};
    map.depth = 1;
    map.farClip = 200;
    map.clearColor = {0.1f, 0.1f, 0.1f, 1};
  }
  ~City() {
    engine.reset();
    window.reset();
  }
  void Frame() {
    engine->Frame(1.0 / 60.0);
    glFinish();
  }
};

void BM_CityFrame(benchmark::State& state) {
  City city;
  if (!city.renderer) {
    state.SkipWithError("no window (offscreen video driver)");
    return;
  }
  const int level = static_cast<int>(state.range(0));
  city.engine->app().SetQualityLevel(level);
  for (int i = 0; i < 5; ++i) city.Frame();  // meshes, textures and targets made
  if (!bench::screenshotDir.empty()) {
    city.renderer->SaveScreenshot(bench::screenshotDir / ("level" + std::to_string(level)));
    city.Frame();
  }
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    city.Frame();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(s);
    ms.push_back(s * 1e3);
  }
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms.empty() ? 0 : ms[ms.size() / 2];
  state.counters["drawn"] = city.renderer->stats().drawn;
  state.counters["culled"] = city.renderer->stats().culled;
  state.counters["casters"] = city.renderer->stats().shadowCasters;
  state.counters["batches"] = city.renderer->stats().batches;
}
BENCHMARK(BM_CityFrame)->ArgName("quality")->Arg(0)->Arg(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The renderer's fixed cost: one camera, nothing to draw, no HUD (clears, scaling, presenting).
void BM_EmptyFrame(benchmark::State& state) {
  City city(false);
  if (!city.renderer) {
    state.SkipWithError("no window (offscreen video driver)");
    return;
  }
  city.engine->app().SetQualityLevel(static_cast<int>(state.range(0)));
  for (int i = 0; i < 5; ++i) city.Frame();
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    city.Frame();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
}
BENCHMARK(BM_EmptyFrame)->ArgName("quality")->Arg(0)->Arg(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return truck::bench::RunBenchmarks(argc, argv);
}
