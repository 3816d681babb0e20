// The cut-scene prefabs as the game ships them: walkers, deer and the aeroplane stand still until their
// scene sets them off, then go along the path a level gives them, facing their way, legs swinging, and
// stand at its end; the petrol pump's hose swings out while it fills and goes back when the fill is over.
#include <gmock/gmock.h>

#include <cmath>
#include <string>

#include "mission/CutSceneDirector.h"
#include "platform/animation/Animator.h"
#include "platform/animation/PathMover.h"
#include "platform/object/Instantiate.h"
#include "platform/object/Resources.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

using ::testing::IsEmpty;

// Spawns shipped cut-scene prefabs alone in a test world and drives them frame by frame. The
// walkers get a one-point path and a director, which sets them moving; the test then compares
// position, heading and leg rotation before, during and after the walk. The pump needs no
// director: switching its animator on starts the hose, and clearing a flag brings it back. Poses
// are compared through quaternion dot products, and a log capture opened before the spawn must
// stay free of errors.
class CutSceneContent : public EngineTest {
 public:
  GameObject& Spawn(const std::string& prefab) {
    const GameObject* original = engine().resources().Load(prefab);
    EXPECT_NE(original, nullptr) << prefab;
    return *Instantiate(*original);
  }
  // Sixty frames make a second, and the added half rounds to the nearest frame: 0.3 s gives 18
  // frames even if the product lands just below 18.
  void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }
  // The level's director of one scene, looking through `view`.
  CutSceneDirector& Director(CutSceneType type, Transform& view) {
    GameObject& holder = Make("Director");
    auto& director = holder.AddComponent<CutSceneDirector>();
    director.cutSceneType = type;
    director.camera = &view;
    return director;
  }
};

struct Walker {
  const char* prefab;
  CutSceneType scene;
  const char* limb;  // a part the walk swings; empty for none
  float pathLength;
};

class Walkers : public CutSceneContent, public ::testing::WithParamInterface<Walker> {};

TEST_P(Walkers, StandStillUntilTheirSceneThenGoAlongTheirPathAndStandAtItsEnd) {
  const Walker& w = GetParam();
  LogCapture log;
  GameObject& walker = Spawn(w.prefab);
  // Starting at the origin with a path along x makes position.x the distance gone, and z the drift
  // off the path.
  walker.transform().SetPosition({0, 0, 0});
  auto* mover = walker.GetComponent<PathMover>();
  ASSERT_NE(mover, nullptr);
  mover->points = {{w.pathLength, 0, 0}};
  // A null limb switches off the leg checks further down, so a prefab without legs can share this
  // test.
  Transform* limb = w.limb[0] ? walker.transform().Find(w.limb) : nullptr;
  if (w.limb[0]) {
    ASSERT_NE(limb, nullptr) << w.limb;
  }
  Seconds(1);
  EXPECT_EQ(walker.transform().position(), glm::vec3(0.0f)) << "waits for its scene";

  CutSceneDirector& director = Director(w.scene, Make("View").transform());
  // The walker goes into every path field of the director, so one test body serves all three scene
  // types.
  director.pedestrians = {&walker.transform()};
  director.animalPaths = {&walker.transform()};
  director.path = &walker;
  director.StartCutScene();
  Frames(1);
  // The reference pose is taken one frame into the scene, so the later check compares two moments
  // after the start.
  const glm::quat stride = limb ? limb->localRotation() : glm::quat();
  Seconds(0.3);
  EXPECT_GT(walker.transform().position().x, 0.1f) << "sets off";
  EXPECT_NEAR(walker.transform().position().z, 0.0f, 1e-4f);
  // Local +z is the front, so a walker heading along +x must turn it to (1, 0, 0).
  const glm::vec3 forward = walker.transform().rotation() * glm::vec3(0, 0, 1);
  EXPECT_NEAR(forward.x, 1.0f, 1e-3f) << "faces the way it goes";
  if (limb) {
    // Two unit quaternions give a dot product of 1 or -1 for the same rotation, hence the abs.
    // Below 0.9999 the leg has turned by more than about 1.6 degrees.
    EXPECT_LT(std::abs(glm::dot(limb->localRotation(), stride)), 0.9999f) << "its legs swing";
  }
  while (mover->isMoving()) Frames(1);
  EXPECT_NEAR(walker.transform().position().x, w.pathLength, 1e-4f);
  Seconds(1);
  if (limb) {
    // glm::quat takes w first, so (1, 0, 0, 0) is no rotation at all: the leg hangs straight
    // again.
    EXPECT_NEAR(std::abs(glm::dot(limb->localRotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-5f)
        << "it stands at the path's end";
  }
  EXPECT_THAT(log.Errors(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, Walkers,
    ::testing::Values(Walker{"CutScenes/Pedestrian", CutSceneType::PedestriansCrossing, "LegL", 4},
                      Walker{"CutScenes/Deer", CutSceneType::AnimalsCrossing, "LegFrontL", 6},
                      Walker{"CutScenes/Aeroplane", CutSceneType::Aeroplane, "", 60}),
    [](const auto& info) {
      std::string name = info.param.prefab;
      // Keeps what follows the slash, as a slash is not allowed in a test name: "CutScenes/Deer"
      // gives "Deer".
      return name.substr(name.find('/') + 1);
    });

TEST_F(CutSceneContent, ThePetrolPumpsHoseGoesOutWhileItFillsAndBackWhenTheFillIsOver) {
  LogCapture log;
  GameObject& pump = Spawn("CutScenes/PetrolFill");
  auto* animator = pump.GetComponent<Animator>();
  ASSERT_NE(animator, nullptr);
  Transform* hose = pump.transform().Find("HoseArm");
  ASSERT_NE(hose, nullptr);
  // Taken before the animator is switched on, since both later checks measure against this pose.
  const glm::quat resting = hose->localRotation();
  EXPECT_FALSE(animator->enabled()) << "still until the scene";
  // The test does not set "fill" to true itself, so the swing outwards has to come from the
  // animator's own starting values.
  animator->SetEnabled(true);
  Seconds(2);
  // A dot product under 0.9 means a swing of more than about 52 degrees.
  EXPECT_LT(std::abs(glm::dot(hose->localRotation(), resting)), 0.9f) << "the hose is out";
  animator->SetBool("fill", false);
  Seconds(2);
  EXPECT_EQ(animator->currentStateName(), "Done");
  EXPECT_NEAR(std::abs(glm::dot(hose->localRotation(), resting)), 1.0f, 1e-4f) << "and back";
  EXPECT_THAT(log.Errors(), IsEmpty());
}

}  // namespace
}  // namespace truck::testing
