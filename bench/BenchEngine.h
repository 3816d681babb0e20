#pragma once
// A quiet headless engine with one loaded, active scene, as the benchmarks start from.
#include <filesystem>
#include <memory>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"

namespace truck::bench {

inline std::unique_ptr<Engine> MakeHeadlessEngine() {
  log::SetConsoleEnabled(false);
  EngineOptions options;
  options.headless = true;
  options.assetRoot = std::filesystem::temp_directory_path();
  auto engine = std::make_unique<Engine>(std::move(options));
  Scene& scene = engine->world().CreateScene("Bench", true);
  engine->world().SetActiveScene(scene);
  return engine;
}

}  // namespace truck::bench
