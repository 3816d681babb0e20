/*
 * Builds the engine's parts, runs the frame loop and takes the parts down in a set order. The
 * constructor publishes the engine and its random generator through static pointers before it
 * builds the application, store and world, and the destructor withdraws them last. Frame leads the
 * clock, input, queue, world, scheduler and systems through fixed stages, so each stage works on
 * what the earlier ones left. RunFrames repeats it until the count is reached or a quit is
 * requested.
 */
#include "platform/engine/Engine.h"

#include "platform/log/Log.h"
#include "platform/store/MemoryKeyValueStore.h"
#include "platform/store/SqliteKeyValueStore.h"

namespace truck {

Engine* Engine::current_ = nullptr;
namespace {
Random* currentRandom = nullptr;
}

Random& Random::Current() {
  return *currentRandom;
}
void Random::SetCurrent(Random* r) {
  currentRandom = r;
}

// Needs a live engine; code that may run without one asks HasCurrent first, as AudioSource::Stop
// does.
Engine& Engine::Current() {
  return *current_;
}

Engine::Engine(EngineOptions options) : options_(std::move(options)), random_(options_.seed) {
  current_ = this;
  Random::SetCurrent(&random_);
  options_.app.headless = options_.headless;
  app_ = std::make_unique<Application>(options_.app);
  if (options_.dataDir.empty())
    store_ = std::make_unique<MemoryKeyValueStore>();
  else
    store_ = SqliteKeyValueStore::Open(options_.dataDir / "progress.db");
  // The world comes first because the resources and the scene manager are built on references to
  // it.
  world_ = std::make_unique<World>(scheduler_);
  resources_ = std::make_unique<Resources>(*world_, options_.assetRoot);
  for (const auto& r : options_.extraAssetRoots) resources_->AddSearchRoot(r);
  scenes_ = std::make_unique<SceneManager>(*world_, *resources_);
}

Engine::~Engine() {
  // Objects go first, while the scene manager and the systems they use in their last hooks still exist.
  world_.reset();
  scenes_.reset();
  systems_.clear();
  resources_.reset();
  // Left until now because components look the engine up in their last hooks. The test spares an
  // engine that was created later and has taken over as current.
  if (current_ == this) current_ = nullptr;
  if (&Random::Current() == &random_) Random::SetCurrent(nullptr);
}

void Engine::Frame(double unscaledDelta) {
  clock_.BeginFrame(unscaledDelta);
  scheduler_.SetFrame(clock_.frameCount());

  input_.BeginFrame();
  if (inputSource_) inputSource_->Poll(input_, clock_.unscaledTime(), clock_.frameCount());
  for (auto& s : systems_) s->BeginFrame();

  queue_->RunPending();

  world_->RunStarts();
  const int steps = clock_.TakeFixedSteps(options_.maxFixedStepsPerFrame);
  for (int i = 0; i < steps; ++i) {
    clock_.SetInFixedStep(true);
    clock_.AdvanceFixed();
    world_->RunFixedUpdate();
    for (auto& s : systems_) s->FixedStep(Clock::kFixedDeltaTime);
    clock_.SetInFixedStep(false);
  }

  // Run a second time so that objects created during the fixed steps are started before their
  // first Update.
  world_->RunStarts();
  world_->RunUpdate();
  scheduler_.ResumePass(clock_.frameCount(), clock_.deltaTimeExact(), clock_.unscaledDeltaExact());
  scheduler_.ScheduledPass(clock_.deltaTimeExact());
  for (auto& s : systems_) s->AfterUpdate();

  world_->RunLateUpdate();
  for (auto& s : systems_) s->LateUpdate();

  if (!options_.headless)
    for (auto& s : systems_) s->Render();

  scheduler_.EndOfFramePass(clock_.frameCount());
  world_->AdvanceDelayedDestroys(clock_.deltaTimeExact());
  // Destroyed objects are cleared out before scene changes are processed, and the systems'
  // EndFrame sees the result of both.
  world_->FlushDestroyed();
  scenes_->Process();
  for (auto& s : systems_) s->EndFrame();
}

std::uint64_t Engine::RunFrames(std::uint64_t n) {
  std::uint64_t run = 0;
  // Checked between frames, so the frame in which a quit is requested still runs to its end and is
  // counted.
  while (run < n && !quitRequested()) {
    Frame();
    ++run;
  }
  return run;
}

}  // namespace truck
