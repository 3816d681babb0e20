#pragma once
// The engine runtime of one run of the game: world, scenes, clock, sequences, queue, input, services and
// the subsystems, and the frame loop that drives them. Each frame, in order:
//   1. poll input;  2. run the main-thread queue;
//   3. fixed 50 Hz steps of game time: FixedUpdate, then the systems' step (physics and its events);
//   4. Update, then sequences whose wait is over, then scheduled calls that are due;
//   5. LateUpdate (cameras);  6. render (windowed only);
//   7. end-of-frame waits, deferred destruction, scene activation.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <typeindex>
#include <vector>

#include "platform/app/Application.h"
#include "platform/engine/EngineSystem.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/Random.h"
#include "platform/input/Input.h"
#include "platform/object/Resources.h"
#include "platform/object/SceneManager.h"
#include "platform/object/World.h"
#include "platform/store/KeyValueStore.h"
#include "platform/time/Clock.h"
#include "platform/time/SequenceScheduler.h"

namespace truck {

struct EngineOptions {
  bool headless = true;
  double frameTime = 1.0 / 60.0;    // headless frames are this long; windowed frames are measured
  std::filesystem::path assetRoot;  // the assets/ folder
  std::vector<std::filesystem::path> extraAssetRoots;  // generated content, searched after assetRoot
  std::filesystem::path dataDir;                       // the store lives here; empty keeps it in memory
  std::uint64_t seed = 1;
  Application::Settings app;
  int maxFixedStepsPerFrame = 8;
};

class Engine {
 public:
  explicit Engine(EngineOptions options);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static bool HasCurrent() { return current_ != nullptr; }

  const EngineOptions& options() const { return options_; }
  World& world() { return *world_; }
  SceneManager& scenes() { return *scenes_; }
  Resources& resources() { return *resources_; }
  Clock& clock() { return clock_; }
  SequenceScheduler& scheduler() { return scheduler_; }
  // Shared so that threads holding it can still post while the engine shuts down.
  const std::shared_ptr<MainThreadQueue>& queue() { return queue_; }
  Input& input() { return input_; }
  Application& app() { return *app_; }
  KeyValueStore& store() { return *store_; }
  Random& random() { return random_; }

  void SetInputSource(std::unique_ptr<InputSource> source) { inputSource_ = std::move(source); }
  InputSource* inputSource() const { return inputSource_.get(); }

  // Systems, one per type, called in the order added.
  template <class S>
  S* GetSystem() const {
    for (const auto& s : systems_)
      if (auto* t = dynamic_cast<S*>(s.get())) return t;
    return nullptr;
  }
  template <class S, class... Args>
  S& AddSystem(Args&&... args) {
    auto owned = std::make_unique<S>(std::forward<Args>(args)...);
    S& ref = *owned;
    systems_.push_back(std::move(owned));
    return ref;
  }
  // The system of type S, made with this engine on first use.
  template <class S>
  S& System() {
    if (S* s = GetSystem<S>()) return *s;
    return AddSystem<S>(*this);
  }

  // One frame of the given unscaled length (headless: options().frameTime).
  void Frame(double unscaledDelta);
  void Frame() { Frame(options_.frameTime); }
  // Runs frames until n have run or the game asks to quit; returns the frames run.
  std::uint64_t RunFrames(std::uint64_t n);
  std::uint64_t RunSeconds(double seconds) {
    return RunFrames(static_cast<std::uint64_t>(seconds / options_.frameTime + 0.5));
  }
  bool quitRequested() const { return app_->quitRequested(); }

 private:
  static Engine* current_;
  EngineOptions options_;
  Clock clock_;
  SequenceScheduler scheduler_;
  Input input_;
  Random random_;
  std::shared_ptr<MainThreadQueue> queue_ = std::make_shared<MainThreadQueue>();
  std::unique_ptr<Application> app_;
  std::unique_ptr<KeyValueStore> store_;
  std::unique_ptr<World> world_;
  std::unique_ptr<Resources> resources_;
  std::unique_ptr<SceneManager> scenes_;
  std::unique_ptr<InputSource> inputSource_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
};

}  // namespace truck
