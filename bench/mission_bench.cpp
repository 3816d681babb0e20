// Real missions on the shipped content: the cost of getting from the gameplay scene to a spawned truck,
// and how fast the whole game loop plays a level headless under the autoplay driver, as
// `truckgame --headless --autoplay N` does once the menus are behind it. Each iteration is a fresh
// engine with its own progress store, started straight in "GamePlay" with the progress keys the level
// selection would have left (the menus in front of it are not measured). Iteration times are wall times
// of the measured part only; engine set-up and tear-down are left out.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/ProgressKeys.h"
#include "core/SceneLoader.h"
#include "mission/Autoplay.h"
#include "mission/MissionController.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/store/Prefs.h"
#include "platform/ui/UiSystem.h"
#include "support/TempDir.h"

namespace {

using namespace truck;
using Wall = std::chrono::steady_clock;

constexpr std::int32_t kLevel = 1;  // the second level: checkpoints, then parking
constexpr double kFrameTime = 1.0 / 60.0;
// Far beyond any level's clock; a run that gets here is stuck, not slow.
constexpr int kMaxFrames = 60 * 60 * 20;

double Seconds(Wall::duration d) {
  return std::chrono::duration<double>(d).count();
}

// The engine as the executable builds it headless: the game's content and the generated clips, the UI
// system (it routes the driver's clicks), fixed frames.
struct Game {
  // A progress store of its own per run, so no run sees another's coins or unlocks; it outlives the
  // engine, whose store lives in it.
  truck::testing::TempDir dir{"truck-mission-bench"};
  std::unique_ptr<Engine> engine;
};

std::unique_ptr<Game> MakeGame(std::int32_t level = kLevel) {
  log::SetConsoleEnabled(false);
  auto game = std::make_unique<Game>();
  EngineOptions options;
  options.headless = true;
  options.frameTime = kFrameTime;
  options.assetRoot = TRUCK_ASSET_DIR;
  options.extraAssetRoots.push_back(TRUCK_GENERATED_ASSET_DIR);
  options.dataDir = game->dir.path() / "data";
  game->engine = std::make_unique<Engine>(std::move(options));
  game->engine->AddSystem<UiSystem>(*game->engine);
  Prefs::SetInt(keys::CurrentLevel, level);
  Prefs::SetInt(keys::CurrentVehicle, 0);
  return game;
}

bool Spawned() {
  const MissionController* gm = MissionController::instance.get();
  return gm && gm->spawnedVehicle;
}

// Runs frames until the truck is in the city; the frames run, or -1 when it never comes.
int RunUntilSpawned(Engine& engine) {
  for (int frames = 0; frames < kMaxFrames; ++frames) {
    if (Spawned()) return frames;
    engine.Frame();
  }
  return -1;
}

// ---------------------------------------------------------------- loading

// From asking for the scene to the truck standing at the level's start. `noWait` lets the city in as
// soon as it is built, so the figure is the build cost rather than the loading screen's designed minimum.
void BM_GameplayLoad(benchmark::State& state, bool noWait) {
  double sceneSeconds = 0, frameSeconds = 0, gameSeconds = 0;
  int frames = 0;
  for (auto _ : state) {
    auto game = MakeGame();
    Engine& engine = *game->engine;
    const int errors = log::ErrorCount();
    const auto start = Wall::now();
    if (!engine.scenes().LoadSceneNow("GamePlay") || !MissionController::instance) {
      state.SkipWithError("the gameplay scene did not load");
      return;
    }
    // Set before the environment loader first looks at it (its load starts a frame later). The smallest
    // positive wait rather than 0, which would make the loading bar's fill 0/0.
    if (noWait && MissionController::instance->environmentLoader)
      MissionController::instance->environmentLoader->waitTimeToLoad = 1e-6f;
    const auto loaded = Wall::now();
    const int run = RunUntilSpawned(engine);
    const auto spawned = Wall::now();
    if (run < 0) {
      state.SkipWithError("the truck was never spawned");
      return;
    }
    if (log::ErrorCount() != errors) {
      state.SkipWithError("errors were logged while loading");
      return;
    }
    state.SetIterationTime(Seconds(spawned - start));
    sceneSeconds += Seconds(loaded - start);
    frameSeconds += Seconds(spawned - loaded);
    gameSeconds += engine.clock().time();
    frames += run;
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["gameplay_scene_ms"] = sceneSeconds / n * 1e3;  // GamePlay built and woken, level included
  state.counters["frames_ms"] = frameSeconds / n * 1e3;          // the frames until the spawn, city included
  state.counters["frames"] = frames / n;
  state.counters["game_s"] = gameSeconds / n;
}
BENCHMARK_CAPTURE(BM_GameplayLoad, as_shipped, false)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GameplayLoad, no_wait, true)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- the mission

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
  return values[at];
}

// From the spawn to the result screen, with everything the game does per frame. `drive` false leaves
// the truck standing until the clock runs out: the cost of the world alone.
void BM_LevelSimulation(benchmark::State& state, std::int32_t level, bool drive) {
  double wallSeconds = 0, simSeconds = 0, gameSeconds = 0;
  std::int64_t frames = 0;
  std::vector<double> controlled;  // µs per frame while the player has the truck
  for (auto _ : state) {
    auto game = MakeGame(level);
    Engine& engine = *game->engine;
    std::string route;
    if (!drive) {
      route = (game->dir.path() / "idle.json").string();
      std::ofstream(route) << R"({"drive": false})";
    }
    const int errors = log::ErrorCount();
    if (!engine.scenes().LoadSceneNow("GamePlay")) {
      state.SkipWithError("the gameplay scene did not load");
      return;
    }
    Autoplay* driver = Autoplay::Install(level, route);
    if (!driver || RunUntilSpawned(engine) < 0) {
      state.SkipWithError("no driver, or the truck was never spawned");
      return;
    }
    const Ref<Autoplay> autoplay = driver;
    const Ref<MissionController> gm = MissionController::instance;
    const double simStart = engine.clock().unscaledTime(), gameStart = engine.clock().time();
    int run = 0;
    const auto start = Wall::now();
    while (autoplay && autoplay->outcome().empty() && run < kMaxFrames) {
      const bool inControl = gm && !gm->missionOver && gm->drivingHud && gm->drivingHud->activeInHierarchy();
      const auto before = Wall::now();
      engine.Frame();
      if (inControl)
        controlled.push_back(std::chrono::duration<double, std::micro>(Wall::now() - before).count());
      ++run;
    }
    const auto end = Wall::now();
    const std::string outcome = autoplay ? autoplay->outcome() : std::string();
    if (drive ? outcome != "completed" : outcome.rfind("failed", 0) != 0) {
      state.SkipWithError(("unexpected outcome: " + (outcome.empty() ? "none" : outcome)).c_str());
      return;
    }
    if (log::ErrorCount() != errors) {
      state.SkipWithError("errors were logged during the mission");
      return;
    }
    state.SetIterationTime(Seconds(end - start));
    wallSeconds += Seconds(end - start);
    simSeconds += engine.clock().unscaledTime() - simStart;
    gameSeconds += engine.clock().time() - gameStart;
    frames += run;
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["frames"] = static_cast<double>(frames) / n;
  state.counters["sim_s"] = simSeconds / n;    // frames × frame time
  state.counters["game_s"] = gameSeconds / n;  // scaled game time (slow motion counts less)
  state.counters["frames_per_s"] = static_cast<double>(frames) / wallSeconds;
  state.counters["sim_s_per_wall_s"] = simSeconds / wallSeconds;
  state.counters["control_frames"] = static_cast<double>(controlled.size()) / n;
  state.counters["p50_us"] = Percentile(controlled, 0.5);
  state.counters["p99_us"] = Percentile(controlled, 0.99);
}
// Level index 1 (checkpoints and parking, downtown) next to the two heaviest kinds of step: the forklift
// of index 7 and the crane of index 13, and to two levels of the suburbs.
BENCHMARK_CAPTURE(BM_LevelSimulation, level1_autoplay, 1, true)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LevelSimulation, level1_idle, 1, false)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LevelSimulation, level7_forklift, 7, true)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LevelSimulation, level13_crane, 13, true)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
// The suburbs: the deer crossing of index 9 and the aeroplane pass of index 18, in City_3's districts.
BENCHMARK_CAPTURE(BM_LevelSimulation, level9_city3_deer, 9, true)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LevelSimulation, level18_city3_aeroplane, 18, true)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
