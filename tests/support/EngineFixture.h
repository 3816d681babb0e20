#pragma once
// A headless engine per test: memory store, fixed 1/60 s frames, content from a folder of the test's
// choice (the game's assets by default).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/object/Instantiate.h"
#include "platform/object/Registry.h"
#include "support/TempDir.h"

namespace truck::testing {

std::filesystem::path SourceDir();
std::filesystem::path GameAssets();

class EngineTest : public ::testing::Test {
 public:
  explicit EngineTest(std::filesystem::path assets = GameAssets());
  ~EngineTest() override;

  Engine& engine() { return *engine_; }
  World& world() { return engine_->world(); }
  // A top-level object in the active scene.
  GameObject& Make(const std::string& name) { return world().CreateGameObject(name); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_->Frame();
  }
  // Recreates the engine (new world, clock and store) with other content.
  void Restart(std::filesystem::path assets);
  // Builds a scene of these objects (as a scene file lists them), loaded beside the others, and runs one
  // frame, so the objects have started.
  void BuildScene(const std::string& name, const Json& objects);
  // The same, with the new scene made the active one before that frame.
  void BuildActiveScene(const std::string& name, const Json& objects);

 private:
  Scene& LoadObjects(const std::string& name, const Json& objects);

  std::unique_ptr<Engine> engine_;
};

}  // namespace truck::testing
