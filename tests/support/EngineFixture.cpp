/*
 * Starts the headless engine behind each test and fills its world with scenes. The constructor
 * goes through Restart, so a first start and a later restart take the same path. Both scene
 * builders go through LoadObjects and then run one frame.
 */
#include "support/EngineFixture.h"

#include "platform/object/ContentLoader.h"

namespace truck::testing {

std::filesystem::path SourceDir() {
  return TRUCK_SOURCE_DIR;
}
std::filesystem::path GameAssets() {
  return SourceDir() / "assets";
}

EngineTest::EngineTest(std::filesystem::path assets) {
  Restart(std::move(assets));
}

EngineTest::~EngineTest() = default;

void EngineTest::Restart(std::filesystem::path assets) {
  // The old engine is gone before the next one is constructed, so the two never coexist.
  // References a test kept into the old world are dangling from here on.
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

Scene& EngineTest::LoadObjects(const std::string& name, const Json& objects) {
  Scene& scene = world().CreateScene(name, false);
  ContentLoader loader(world(), engine().resources());
  EXPECT_TRUE(loader.BuildObjects(scene, objects, name + " scene"));
  // Activation waits until the whole list of objects is built.
  world().ActivateScene(scene);
  return scene;
}

void EngineTest::BuildScene(const std::string& name, const Json& objects) {
  LoadObjects(name, objects);
  Frames(1);
}

void EngineTest::BuildActiveScene(const std::string& name, const Json& objects) {
  world().SetActiveScene(LoadObjects(name, objects));
  Frames(1);
}

}  // namespace truck::testing
