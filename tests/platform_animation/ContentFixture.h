#pragma once
// Builds objects from content JSON the way a scene load does: into a fresh scene, then activated.
#include <nlohmann/json.hpp>

#include "platform/object/ContentLoader.h"
#include "support/EngineFixture.h"

namespace truck::testing {

class ContentTest : public EngineTest {
 protected:
  using EngineTest::EngineTest;

  // The built objects' first root, or nullptr when the content has errors (they are logged).
  GameObject* Build(const Json& objects, const std::string& file = "test.json") {
    Scene& scene = world().CreateScene("Content" + std::to_string(++scenes_), false);
    ContentLoader loader(world(), engine().resources());
    if (!loader.BuildObjects(scene, objects, file)) return nullptr;
    world().ActivateScene(scene);
    return scene.GetRootGameObjects().empty() ? nullptr : scene.GetRootGameObjects().front();
  }
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }

 private:
  int scenes_ = 0;
};

}  // namespace truck::testing
