// Cost of the UI per frame, headless: routing the pointer through menus of growing size (every frame
// casts against each raycast target), and laying out a rect at growing nesting depth (each rect is
// computed from its parents').
#include <benchmark/benchmark.h>

#include "BenchEngine.h"

#include <filesystem>
#include <memory>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"

namespace {

using namespace truck;

// Positions count from the parent's top left corner with y downwards, while the rects count y
// upwards. Anchors and pivot therefore sit at {0, 1} and y is negated: pos {10, 30} becomes the
// anchored position {10, -30}.
GameObject& Child(World& w, GameObject& parent, const std::string& name, glm::vec2 pos, glm::vec2 size) {
  GameObject& o = w.CreateGameObject(name, nullptr, &parent.transform());
  UiRect& r = o.AddComponent<UiRect>();
  r.anchorMin = r.anchorMax = r.pivot = {0, 1};
  r.anchoredPosition = {pos.x, -pos.y};
  r.sizeDelta = size;
  return o;
}

// A canvas of panels, each holding buttons with labels: the widget count is state.range(0).
void BuildMenu(World& w, int buttons) {
  GameObject& canvas = w.CreateGameObject("Canvas");
  canvas.AddComponent<Canvas>();
  const int perPanel = 10;
  // The last panel may be short: 25 buttons give panels of 10, 10 and 5. With 0 buttons only the
  // canvas is built.
  for (int p = 0; p * perPanel < buttons; ++p) {
    GameObject& panel = Child(w, canvas, "Panel" + std::to_string(p), {0, 0}, {1280, 720});
    // The panels all have the same place and size, so as raycast targets they would add to the
    // cast and compete with the buttons.
    panel.AddComponent<Image>().raycastTarget = false;
    for (int b = 0; b < perPanel && p * perPanel + b < buttons; ++b) {
      // Rows are 20 apart and buttons 18 high, so the rows of different panels do not overlap.
      GameObject& button =
          Child(w, panel, "B" + std::to_string(b), {10.0f + 120.0f * b, 10.0f + 20.0f * p}, {100, 18});
      button.AddComponent<Image>();
      button.AddComponent<Button>();
      Child(w, button, "Label", {0, 0}, {100, 18}).AddComponent<Text>().text = "Go";
    }
  }
}

void BM_UiFrameRouting(benchmark::State& state) {
  log::SetConsoleEnabled(false);
  auto engine = bench::MakeHeadlessEngine();
  engine->System<UiSystem>();
  BuildMenu(engine->world(), static_cast<int>(state.range(0)));
  // One frame runs untimed, which keeps first-frame work out of the measurement.
  engine->Frame();
  float x = 0;
  for (auto _ : state) {
    // x runs 7, 14, up to 1204, then returns to 0, so the pointer moves on every timed frame.
    x = x > 1200 ? 0 : x + 7;
    engine->input().SetPointerPosition({x, 15});
    engine->Frame();
  }
  // Items are buttons times frames. The run with 0 buttons reports no items and shows the base
  // cost of a frame.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UiFrameRouting)->Arg(0)->Arg(10)->Arg(100)->Arg(1000);

void BM_UiHandlerAt(benchmark::State& state) {
  log::SetConsoleEnabled(false);
  auto engine = bench::MakeHeadlessEngine();
  UiSystem& ui = engine->System<UiSystem>();
  BuildMenu(engine->world(), static_cast<int>(state.range(0)));
  engine->Frame();
  for (auto _ : state) benchmark::DoNotOptimize(ui.HandlerAt({50, 15}));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UiHandlerAt)->Arg(10)->Arg(100)->Arg(1000);

void BM_UiComputeRectDepth(benchmark::State& state) {
  log::SetConsoleEnabled(false);
  auto engine = bench::MakeHeadlessEngine();
  World& w = engine->world();
  GameObject& canvas = w.CreateGameObject("Canvas");
  canvas.AddComponent<Canvas>();
  GameObject* leaf = &canvas;
  // Each new rect becomes the parent of the next: at depth 4 the leaf has three rects and the
  // canvas above it.
  for (int d = 0; d < state.range(0); ++d) leaf = &Child(w, *leaf, "N", {1, 1}, {1000, 600});
  for (auto _ : state) benchmark::DoNotOptimize(ComputeRect(*leaf));
}
BENCHMARK(BM_UiComputeRectDepth)->Arg(1)->Arg(4)->Arg(16);

}  // namespace

BENCHMARK_MAIN();
