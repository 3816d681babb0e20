// Cost of the animation facilities per frame: animators evaluating tracks, path movers, and IK.
#include <benchmark/benchmark.h>

#include "BenchEngine.h"

#include "platform/animation/Animator.h"
#include "platform/animation/PathMover.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"

namespace truck {
namespace {

// Builds one looping state of two seconds with three tracks. The track paths "Arm" and "Arm/Hook"
// spell out the child names that BM_AnimatorsFrame creates under each crane, so names must change
// on both sides together.
std::shared_ptr<const AnimatorController> ThreeTrackController() {
  std::vector<std::string> errors;
  auto c = MakeAnimatorController(Json::parse(R"({
    "states": [{"name": "Swing", "duration": 2, "loop": true, "tracks": [
      {"path": "Arm", "property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 90, 0]}, {"time": 2, "value": [0, 0, 0]}]},
      {"path": "Arm/Hook", "property": "position", "keys": [{"time": 0, "value": [0, 2, 0]}, {"time": 1, "value": [0, 0, 0]}, {"time": 2, "value": [0, 2, 0]}]},
      {"path": "Arm/Hook", "property": "scale", "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 2, "value": [2, 2, 2]}]}]}]})"),
                                  "bench", errors);
  return c;
}

// The controller is parsed once, ahead of the timed loop, and handed to each animator, so the loop
// times whole frames and no JSON work. Items are animators: 100 per iteration for Arg(100).
void BM_AnimatorsFrame(benchmark::State& state) {
  auto engine = bench::MakeHeadlessEngine();
  auto controller = ThreeTrackController();
  World& w = engine->world();
  for (int i = 0; i < state.range(0); ++i) {
    GameObject& crane = w.CreateGameObject("Crane");
    GameObject& arm = w.CreateGameObject("Arm", nullptr, &crane.transform());
    w.CreateGameObject("Hook", nullptr, &arm.transform());
    crane.AddComponent<Animator>().SetController(controller);
  }
  for (auto _ : state) engine->Frame();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimatorsFrame)->Arg(1)->Arg(100)->Arg(1000);

// The baseline for BM_AnimatorsFrame/1000: the same 3000 objects in the same hierarchy but without
// animators, so the difference between the two is what the animators add.
void BM_EmptyFrame(benchmark::State& state) {
  auto engine = bench::MakeHeadlessEngine();
  World& w = engine->world();
  for (int i = 0; i < state.range(0); ++i) {
    GameObject& crane = w.CreateGameObject("Crane");
    GameObject& arm = w.CreateGameObject("Arm", nullptr, &crane.transform());
    w.CreateGameObject("Hook", nullptr, &arm.transform());
  }
  for (auto _ : state) engine->Frame();
}
BENCHMARK(BM_EmptyFrame)->Arg(1000);

void BM_PathMoversFrame(benchmark::State& state) {
  auto engine = bench::MakeHeadlessEngine();
  World& w = engine->world();
  for (int i = 0; i < state.range(0); ++i) {
    PathMover& m = w.CreateGameObject("Car").AddComponent<PathMover>();
    m.points = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
    m.mode = PathMode::Loop;
    m.faceDirection = true;
    m.speed = 5;
  }
  for (auto _ : state) engine->Frame();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PathMoversFrame)->Arg(100)->Arg(1000);

void BM_TwoBoneIK(benchmark::State& state) {
  auto engine = bench::MakeHeadlessEngine();
  World& w = engine->world();
  Transform& upper = w.CreateGameObject("Upper").transform();
  Transform& fore = w.CreateGameObject("Fore", nullptr, &upper).transform();
  // Both bones are 1 long, a reach of 2. The 15 degree bend keeps the three joints off a straight
  // line, so they span a plane from the first solve on.
  fore.SetLocalPosition({1, 0, 0});
  fore.SetLocalEulerAngles({0, 15, 0});
  Transform& hand = w.CreateGameObject("Hand", nullptr, &fore).transform();
  hand.SetLocalPosition({1, 0, 0});
  float t = 0;
  for (auto _ : state) {
    // The target circles at a distance of sqrt(1 + 0.25), about 1.12, from the origin. The pose is
    // not reset, so each solve starts from the previous one with the target moved by 0.01 radians.
    t += 0.01f;
    SolveTwoBoneIK(upper, fore, hand, {std::cos(t), 0.5f, std::sin(t)});
    // Reading the hand uses the solved pose, so the read is part of the measured time.
    benchmark::DoNotOptimize(hand.position());
  }
}
BENCHMARK(BM_TwoBoneIK);

}  // namespace
}  // namespace truck

BENCHMARK_MAIN();
