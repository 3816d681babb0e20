// What district streaming saves in the two shipped cities, each case measured both ways in one run:
// streamed (only the districts whose zones hold the truck are made and shown) against the whole city
// (every district made and shown, as the city was before streaming).
//
// - BM_CityView: the rendered frame at 1280x720 through the offscreen video driver (llvmpipe), at the
//   quality the game starts with, seen from a chase camera behind a stand-in truck in the middle of one
//   district, looking down its street: meshes drawn and the median frame time of each, and their ratios.
// - BM_GameLoop: the whole game loop headless (gameplay scene, city, truck, mission, autoplay driver)
//   over one shipped level of that city, from the spawn to the result: the mean and 99th percentile
//   frame time of each, and their ratio.
//
//   streaming_bench [--screenshot=DIR] [benchmark flags]   (DIR gets one PNG per city and case)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "OffscreenFrames.h"
#include "core/ProgressKeys.h"
#include "menus/GraphicsQuality.h"
#include "mission/Autoplay.h"
#include "mission/MissionController.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/object/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"
#include "platform/store/Prefs.h"
#include "platform/ui/UiSystem.h"
#include "support/DistrictStandIns.h"
#include "support/TempDir.h"

namespace {

using namespace truck;
using Wall = std::chrono::steady_clock;

constexpr int kWarmFrames = 10;      // districts made, meshes and targets built
constexpr int kMeasuredFrames = 60;  // per case of a rendered view
constexpr int kMaxFrames = 60 * 60 * 20;

// A street spot in the middle of one district, further than the zones' margin from every other one.
struct View {
  const char* city;
  glm::vec3 truck, heading;
};

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  const auto at = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(at), v.end());
  return v[at];
}

double Mean(const std::vector<double>& v) {
  return v.empty() ? 0 : std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
}

// ---------------------------------------------------------------- the rendered view

struct RenderedCity {
  bench::OffscreenFrames frames{
      "streaming bench", TRUCK_ASSET_DIR, {TRUCK_GENERATED_ASSET_DIR}};  // the cities' cue clips
  RenderSystem* renderer = nullptr;                                      // none without a window or a city

  explicit RenderedCity(const View& view) {
    if (!frames.renderer || !frames.engine->scenes().LoadSceneNow(view.city)) return;
    renderer = frames.renderer;
    testing::StandIn(view.truck + glm::vec3(0, 1, 0));
    // The chase camera's place: behind the truck and above it, looking ahead down the street.
    GameObject& camera = CreateGameObject("Chase camera");
    camera.SetTag("MainCamera");
    camera.transform().SetPosition(view.truck - 10.0f * view.heading + glm::vec3(0, 4.5f, 0));
    camera.transform().LookAt(view.truck + 30.0f * view.heading + glm::vec3(0, 1.5f, 0));
    camera.AddComponent<Camera>().clearColor = {0.73f, 0.78f, 0.83f, 1};
  }
  Engine& engine() { return *frames.engine; }
  using Figures = bench::OffscreenFrames::Timing;
  Figures Measure(const std::string& shot) { return frames.Measure(shot, kWarmFrames, kMeasuredFrames); }
};

void BM_CityView(benchmark::State& state, View view) {
  for (auto _ : state) {
    RenderedCity city(view);
    if (!city.renderer) {
      state.SkipWithError("no window (offscreen video driver) or no city");
      return;
    }
    const auto start = Wall::now();
    const RenderedCity::Figures streamed = city.Measure(std::string(view.city) + "-streamed");
    testing::StandInEveryDistrict();
    const RenderedCity::Figures whole = city.Measure(std::string(view.city) + "-whole");
    state.SetIterationTime(std::chrono::duration<double>(Wall::now() - start).count());

    state.counters["drawn_streamed"] = streamed.drawn;
    state.counters["drawn_whole"] = whole.drawn;
    state.counters["drawn_ratio"] = whole.drawn ? double(streamed.drawn) / whole.drawn : 0;
    state.counters["ms_streamed"] = streamed.medianMs;
    state.counters["ms_whole"] = whole.medianMs;
    state.counters["ms_ratio"] = whole.medianMs > 0 ? streamed.medianMs / whole.medianMs : 0;
  }
}
// The north-east of downtown on the z = 80 road, westbound, the centre of the city ahead.
BENCHMARK_CAPTURE(BM_CityView, City_1, View{"City_1", {130, 0, 83}, {-1, 0, 0}})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
// The tanker depot on the port's north road, westbound, the warehouse ahead.
BENCHMARK_CAPTURE(BM_CityView, City_2, View{"City_2", {100, 0, 133}, {-1, 0, 0}})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The suburbs' Oak Street, eastbound, the homes and the diners ahead.
BENCHMARK_CAPTURE(BM_CityView, City_3, View{"City_3", {-140, 0, 97}, {1, 0, 0}})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- the game loop

struct Game {
  testing::TempDir dir{"truck-streaming-bench"};  // outlives the engine, whose store lives in it
  std::unique_ptr<Engine> engine;
};

std::unique_ptr<Game> MakeGame(std::int32_t level) {
  log::SetConsoleEnabled(false);
  auto game = std::make_unique<Game>();
  EngineOptions options;
  options.headless = true;
  options.assetRoot = TRUCK_ASSET_DIR;
  options.extraAssetRoots.push_back(TRUCK_GENERATED_ASSET_DIR);
  options.dataDir = game->dir.path() / "data";
  game->engine = std::make_unique<Engine>(std::move(options));
  game->engine->AddSystem<UiSystem>(*game->engine);
  Prefs::SetInt(keys::CurrentLevel, level);
  Prefs::SetInt(keys::CurrentVehicle, 0);
  return game;
}

// Frame times (µs) of one level from the spawn to its outcome; empty when it was not won.
std::vector<double> PlayLevel(std::int32_t level, bool wholeCity) {
  auto game = MakeGame(level);
  Engine& engine = *game->engine;
  if (!engine.scenes().LoadSceneNow("GamePlay")) return {};
  const Ref<Autoplay> driver = Autoplay::Install(level, "");
  if (!driver) return {};
  for (int i = 0;
       i < kMaxFrames && !(MissionController::instance && MissionController::instance->spawnedVehicle); ++i)
    engine.Frame();
  if (wholeCity) testing::StandInEveryDistrict();
  std::vector<double> us;
  while (driver && driver->outcome().empty() && static_cast<int>(us.size()) < kMaxFrames) {
    const auto t0 = Wall::now();
    engine.Frame();
    us.push_back(std::chrono::duration<double, std::micro>(Wall::now() - t0).count());
  }
  if (!driver || driver->outcome() != "completed") return {};
  return us;
}

void BM_GameLoop(benchmark::State& state, std::int32_t level) {
  std::vector<double> streamed, whole;
  for (auto _ : state) {
    const auto start = Wall::now();
    const std::vector<double> s = PlayLevel(level, false), w = PlayLevel(level, true);
    if (s.empty() || w.empty()) {
      state.SkipWithError("the level was not won");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(Wall::now() - start).count());
    streamed.insert(streamed.end(), s.begin(), s.end());
    whole.insert(whole.end(), w.begin(), w.end());
  }
  state.counters["frames"] = static_cast<double>(streamed.size()) / static_cast<double>(state.iterations());
  state.counters["us_streamed"] = Mean(streamed);
  state.counters["us_whole"] = Mean(whole);
  state.counters["us_ratio"] = Mean(whole) > 0 ? Mean(streamed) / Mean(whole) : 0;
  state.counters["p99_us_streamed"] = Percentile(streamed, 0.99);
  state.counters["p99_us_whole"] = Percentile(whole, 0.99);
}
// Level index 1 downtown (checkpoints across three districts, then parking) and index 4 in the port
// (a waiting tanker taken over on the main road).
BENCHMARK_CAPTURE(BM_GameLoop, City_1_level1, 1)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GameLoop, City_2_level4, 4)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return truck::bench::RunBenchmarks(argc, argv);
}
