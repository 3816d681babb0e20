#include "support/EngineFixture.h"

#include <unistd.h>
#include <atomic>
#include <fstream>

namespace truck::testing {

std::filesystem::path SourceDir() {
  return TRUCK_SOURCE_DIR;
}
std::filesystem::path GameAssets() {
  return SourceDir() / "assets";
}

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  path_ = std::filesystem::temp_directory_path() /
          ("truck-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::Write(const std::string& relative, const std::string& text) const {
  const auto file = path_ / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << text;
  return file;
}

EngineTest::EngineTest(std::filesystem::path assets) {
  Restart(std::move(assets));
}

EngineTest::~EngineTest() = default;

void EngineTest::Restart(std::filesystem::path assets) {
  engine_.reset();
  EngineOptions options;
  options.headless = true;
  options.assetRoot = std::move(assets);
  options.extraAssetRoots.push_back(std::filesystem::path(TRUCK_BINARY_DIR) / "generated");
  engine_ = std::make_unique<Engine>(std::move(options));
  // An empty loaded scene to put objects in.
  Scene& scene = engine_->world().CreateScene("Test", true);
  engine_->world().SetActiveScene(scene);
}

}  // namespace truck::testing
