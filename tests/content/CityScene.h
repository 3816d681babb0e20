#pragma once
// A shipped city loaded as the mission loads it: additively, on top of a running gameplay root, built,
// activated and stepped once by physics at least. With the helpers the city checks share: walking the
// hierarchy, rays straight down and along a lane, and the census of what the scene holds by itself.
#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mission/EnvironmentReady.h"
#include "platform/object/SceneManager.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "support/DistrictStandIns.h"
#include "support/EngineFixture.h"

namespace truck::testing {

inline void Visit(GameObject& o, const std::function<void(GameObject&)>& fn) {
  fn(o);
  for (Transform* child : o.transform().children()) Visit(child->gameObject(), fn);
}

inline int CountObjects(GameObject& root) {
  int n = 0;
  Visit(root, [&](GameObject&) { ++n; });
  return n;
}

// The nearest collider straight below p (triggers ignored), or nothing.
inline std::optional<RaycastHit> Below(const glm::vec3& p, float from = 30) {
  RaycastHit hit;
  if (!Physics::Raycast(p + glm::vec3(0, from, 0), {0, -1, 0}, hit, from + 10, Physics::kDefaultRaycastLayers,
                        QueryTriggers::Ignore))
    return std::nullopt;
  return hit;
}

// Every collider on the straight line from one point to another (triggers ignored), nearest first.
inline std::vector<RaycastHit> Along(const glm::vec3& from, const glm::vec3& to) {
  const glm::vec3 d = to - from;
  return Physics::RaycastAll(from, glm::normalize(d), glm::length(d), Physics::kDefaultRaycastLayers,
                             QueryTriggers::Ignore);
}

inline std::string Where(const RaycastHit& hit) {
  return "'" + hit.gameObject().path() + "' at (" + std::to_string(hit.point.x) + ", " +
         std::to_string(hit.point.y) + ", " + std::to_string(hit.point.z) + ")";
}

class CitySceneTest : public EngineTest {
 public:
  explicit CitySceneTest(std::string scene) : scene_(std::move(scene)) {
    Make("GameplayRoot");
    op = engine().scenes().LoadSceneAsync(scene_, LoadSceneMode::Additive);
    Frames(5);  // built, activated and stepped once by physics at least
  }
  Scene* city() { return engine().scenes().GetSceneByName(scene_); }
  GameObject* Named(const std::string& path) { return world().Find(path); }
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
  // The city as a whole, every district made and shown, as the checks of the map need it.
  void ShowWholeCity() {
    StandInEveryDistrict();
    Frames(2);
  }

  // What the city's scene holds by itself, before any district is made.
  struct Census {
    int objects = 0, lights = 0, settings = 0, activeCameras = 0, ready = 0;
    GameObject* preview = nullptr;  // the root "PreviewCamera"
  };
  Census TakeCensus() {
    Census c;
    for (GameObject* root : city()->GetRootGameObjects())
      Visit(*root, [&](GameObject& o) {
        ++c.objects;
        c.lights += o.GetComponent<Light>() != nullptr;
        c.settings += o.GetComponent<RenderSettings>() != nullptr;
        c.ready += o.GetComponent<EnvironmentReady>() != nullptr;
        if (o.GetComponent<Camera>() && o.activeInHierarchy()) ++c.activeCameras;
      });
    const auto& roots = city()->GetRootGameObjects();
    const auto found =
        std::find_if(roots.begin(), roots.end(), [](GameObject* o) { return o->name() == "PreviewCamera"; });
    if (found != roots.end()) c.preview = *found;
    return c;
  }
  // The city came in on top of the running scene, without errors.
  void ExpectLoadedOnTop() {
    ASSERT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed());
    EXPECT_THAT(log.Errors(), ::testing::IsEmpty());
    EXPECT_THAT(engine().scenes().loadedSceneNames(), ::testing::Contains(scene_));
    EXPECT_NE(Named("GameplayRoot"), nullptr);  // added, not replacing
  }
  // One sun, one render settings, no camera of its own in play, and the inactive map-preview camera.
  static void ExpectOneSunAndNoActiveCamera(const Census& c) {
    EXPECT_EQ(c.lights, 1);
    EXPECT_EQ(c.settings, 1);
    EXPECT_EQ(c.activeCameras, 0);  // the gameplay scene brings its own
    ASSERT_NE(c.preview, nullptr);  // kept for map previews, inactive in play
    EXPECT_FALSE(c.preview->activeInHierarchy());
    EXPECT_NE(c.preview->GetComponent<Camera>(), nullptr);
  }

  LogCapture log;
  std::shared_ptr<AsyncOperation> op;

 private:
  std::string scene_;
};

}  // namespace truck::testing
