// The bare frame loop: the cost of a frame with many updating components, and of resuming many waiting
// sequences, each measured per frame.
#include <benchmark/benchmark.h>

#include "BenchEngine.h"

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"

namespace {

using namespace truck;

class Counter : public Component {
 public:
  void Update() override { ++ticks; }
  long ticks = 0;
};

class Idle : public Component {};

void BM_FrameWithUpdatingComponents(benchmark::State& state) {
  auto engine = bench::MakeHeadlessEngine();
  for (int i = 0; i < state.range(0); ++i) engine->world().CreateGameObject("C").AddComponent<Counter>();
  engine->Frame();
  for (auto _ : state) engine->Frame();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithUpdatingComponents)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);

Sequence EveryFrame(long& rounds) {
  for (;;) {
    co_await nextFrame;
    ++rounds;
  }
}

Sequence LongWait() {
  co_await WaitForSeconds{1e9f};
}

void BM_ResumeWaitingSequences(benchmark::State& state) {
  auto engine = bench::MakeHeadlessEngine();
  long rounds = 0;
  for (int i = 0; i < state.range(0); ++i)
    engine->world().CreateGameObject("S").AddComponent<Idle>().StartSequence(EveryFrame(rounds));
  engine->Frame();
  for (auto _ : state) engine->Frame();
  state.SetItemsProcessed(state.iterations() * state.range(0));
  benchmark::DoNotOptimize(rounds);
}
BENCHMARK(BM_ResumeWaitingSequences)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Sequences whose wait is not over cost a check each frame, not a resume.
void BM_PendingTimedWaits(benchmark::State& state) {
  auto engine = bench::MakeHeadlessEngine();
  for (int i = 0; i < state.range(0); ++i)
    engine->world().CreateGameObject("S").AddComponent<Idle>().StartSequence(LongWait());
  engine->Frame();
  for (auto _ : state) engine->Frame();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PendingTimedWaits)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
