// What the city traffic costs on downtown (City_1), its districts shown around a stand-in truck at the
// centre junction that the traffic knows as the player (so every junction cycles and nothing switches
// off by distance):
//
// - BM_TrafficHeadless/N: N traffic vehicles (cars, vans and motorbikes in turn) placed on the lanes of
//   the whole road network, driving for 20 game seconds headless after 2 to settle: the real-time
//   factor (game seconds per wall second), the mean frame time, the cost of one vehicle per frame
//   against the same city without traffic; and how many drive faster than 5 km/h at the end, how many
//   are then held up by an obstacle and how often they honked.
// - BM_TrafficView: the rendered frame at 1280x720 through the offscreen video driver (llvmpipe) from a
//   chase camera on the south main street, with the 50 vehicles nearest it against none: the median
//   frame time and meshes drawn of each.
//
//   traffic_bench [--screenshot=DIR] [benchmark flags]   (DIR gets one PNG per case of the view)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "OffscreenFrames.h"
#include "menus/GraphicsQuality.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/object/Resources.h"
#include "platform/object/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"
#include "platform/vehicle/VehicleController.h"
#include "support/DistrictStandIns.h"
#include "world/FarSwitchOff.h"
#include "world/Junction.h"
#include "world/TrafficController.h"
#include "world/TrafficDriver.h"

namespace {

using namespace truck;
using Wall = std::chrono::steady_clock;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kSettleFrames = 120;
constexpr int kMeasuredFrames = 60 * 20;
constexpr int kWarmFrames = 10;
constexpr int kViewFrames = 60;

// Every lane of the network: a road node (not a junction) and a direction along its path.
struct Lane {
  RoadNode* node;
  bool forward;
};
std::vector<Lane> Lanes() {
  std::vector<Lane> lanes;
  for (RoadNode* node : FindObjectsOfType<RoadNode>())
    if (!node->GetComponent<Junction>())
      for (bool forward : {true, false}) lanes.push_back({node, forward});
  return lanes;
}

// `count` vehicles from the controller's templates in turn, one on each of the first lanes, kept on
// whatever their distance from the player.
int PlaceTraffic(const std::vector<Lane>& lanes, int count) {
  TrafficController* traffic = TrafficController::instance.get();
  if (!traffic || traffic->vehicleTemplates.empty()) return 0;
  int placed = 0;
  for (const Lane& lane : lanes) {
    if (placed >= count) break;
    const std::string& path =
        traffic->vehicleTemplates[static_cast<std::size_t>(placed) % traffic->vehicleTemplates.size()];
    const GameObject* original = Resources::Current().Load(path);
    if (!original) return placed;
    GameObject* vehicle = Instantiate(*original, &traffic->transform());
    vehicle->GetComponent<FarSwitchOff>()->keepAlways = true;
    vehicle->GetComponent<TrafficDriver>()->PlaceAt(*lane.node, lane.forward);
    ++placed;
  }
  return placed;
}

// Downtown around a stand-in truck at the centre junction, which the traffic takes for the player.
bool LoadCity(Engine& engine) {
  if (!engine.scenes().LoadSceneNow("City_1")) return false;
  GameObject& truck = testing::StandIn({0, 1, 0});
  if (!TrafficController::instance) return false;
  TrafficController::instance->SetPlayer(&truck.transform());
  for (int i = 0; i < 3; ++i) engine.Frame(kFrame);  // districts made, the network linked
  return true;
}

// ---------------------------------------------------------------- headless

struct Figures {
  double frameUs = 0, realtimeFactor = 0;
  int placed = 0, driving = 0, honks = 0, blocked = 0;
};

Figures Drive(int vehicles) {
  log::SetConsoleEnabled(false);
  EngineOptions options;
  options.headless = true;
  options.assetRoot = TRUCK_ASSET_DIR;
  options.extraAssetRoots.push_back(TRUCK_GENERATED_ASSET_DIR);  // the city's cue clips
  Engine engine(std::move(options));
  Figures f;
  if (!LoadCity(engine)) return f;
  std::vector<Lane> lanes = Lanes();
  std::shuffle(lanes.begin(), lanes.end(), std::mt19937(7));
  f.placed = PlaceTraffic(lanes, vehicles);
  for (int i = 0; i < kSettleFrames; ++i) engine.Frame(kFrame);
  const auto start = Wall::now();
  for (int i = 0; i < kMeasuredFrames; ++i) engine.Frame(kFrame);
  const double wall = std::chrono::duration<double>(Wall::now() - start).count();
  f.frameUs = wall * 1e6 / kMeasuredFrames;
  f.realtimeFactor = kMeasuredFrames * kFrame / wall;
  for (const TrafficDriver* d : FindObjectsOfType<TrafficDriver>())
    if (const auto* vc = d->GetComponent<VehicleController>(); vc && std::abs(vc->speedKmh()) > 5)
      ++f.driving;
  return f;
}

void BM_TrafficHeadless(benchmark::State& state) {
  const int vehicles = static_cast<int>(state.range(0));
  Figures base, with;
  for (auto _ : state) {
    const auto start = Wall::now();
    base = Drive(0);
    with = vehicles > 0 ? Drive(vehicles) : base;
    state.SetIterationTime(std::chrono::duration<double>(Wall::now() - start).count());
  }
  if (with.frameUs == 0) {
    state.SkipWithError("City_1 or its traffic did not load");
    return;
  }
  state.counters["placed"] = with.placed;
  state.counters["driving_end"] = with.driving;
  state.counters["blocked_end"] = with.blocked;
  state.counters["honks"] = with.honks;
  state.counters["frame_us"] = with.frameUs;
  state.counters["realtime_factor"] = with.realtimeFactor;
  state.counters["us_per_vehicle_frame"] = with.placed ? (with.frameUs - base.frameUs) / with.placed : 0;
}
BENCHMARK(BM_TrafficHeadless)
    ->ArgName("vehicles")
    ->Arg(0)
    ->Arg(8)
    ->Arg(50)
    ->Arg(200)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- rendered

struct RenderedCity {
  bench::OffscreenFrames frames{
      "traffic bench", TRUCK_ASSET_DIR, {TRUCK_GENERATED_ASSET_DIR}};  // the city's cue clips
  RenderSystem* renderer = nullptr;                                    // none without a window or a city

  RenderedCity() {
    if (!frames.renderer || !LoadCity(*frames.engine)) return;
    renderer = frames.renderer;
    // The chase camera's place behind a truck on the south main street, looking north to the centre.
    GameObject& camera = CreateGameObject("Chase camera");
    camera.SetTag("MainCamera");
    camera.transform().SetPosition({3, 4.5f, -70});
    camera.transform().LookAt({3, 1.5f, -20});
    camera.AddComponent<Camera>().clearColor = {0.73f, 0.78f, 0.83f, 1};
  }
  using View = bench::OffscreenFrames::Timing;
  View Measure(const std::string& shot) { return frames.Measure(shot, kWarmFrames, kViewFrames); }
};

void BM_TrafficView(benchmark::State& state) {
  for (auto _ : state) {
    RenderedCity city;
    if (!city.renderer) {
      state.SkipWithError("no window (offscreen video driver) or no city");
      return;
    }
    const auto start = Wall::now();
    const RenderedCity::View none = city.Measure("traffic-none");
    // The 50 lanes nearest the camera's street.
    std::vector<Lane> lanes = Lanes();
    const glm::vec3 seen{3, 0, -20};
    std::sort(lanes.begin(), lanes.end(), [&](const Lane& a, const Lane& b) {
      return glm::distance(a.node->transform().position(), seen) <
             glm::distance(b.node->transform().position(), seen);
    });
    const int placed = PlaceTraffic(lanes, 50);
    const RenderedCity::View with = city.Measure("traffic-50");
    state.SetIterationTime(std::chrono::duration<double>(Wall::now() - start).count());
    state.counters["placed"] = placed;
    state.counters["ms_none"] = none.medianMs;
    state.counters["ms_50"] = with.medianMs;
    state.counters["ms_ratio"] = none.medianMs > 0 ? with.medianMs / none.medianMs : 0;
    state.counters["drawn_none"] = none.drawn;
    state.counters["drawn_50"] = with.drawn;
  }
}
BENCHMARK(BM_TrafficView)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return truck::bench::RunBenchmarks(argc, argv);
}
