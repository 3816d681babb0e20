// Street lights as content sets them up and their authoring operations run them: the cone copied under
// every light, then moved, shaped, shown and hidden through each light's first child only; lights
// without a child, a light that is gone and a broken cone template change nothing.
#include <gmock/gmock.h>

#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "platform/object/Registry.h"
#include "support/EngineFixture.h"
#include "world/StreetLights.h"

namespace truck::testing {
namespace {

// Writes the content before an engine exists. Lamp_2 is turned and doubled in size so that a cone
// placed in world space instead of under its light would show. The cone template has a scale of
// its own and a child, so a copy that loses either shows too.
struct StreetDir {
  StreetDir() {
    dir.Write("prefabs/Effects/Cone.json", R"({"name": "Cone", "transform": {"scale": [5, 5, 5]},
      "children": [{"name": "Top", "transform": {"position": [0, 0.6, 0]}}]})");
    // Two lamps, the second turned and scaled, and a pole, each with its light.
    dir.Write("scenes/Street.json", R"({"objects": [
      {"name": "Lamp_1", "children": [{"name": "Light", "transform": {"position": [0, 3.3, -0.9]}}]},
      {"name": "Lamp_2", "transform": {"position": [20, 0, 0], "rotation": [0, 180, 0], "scale": [2, 2, 2]},
       "children": [{"name": "Light", "transform": {"position": [0, 3.3, -0.9]}}]},
      {"name": "Pole", "children": [{"name": "Light"}]},
      {"name": "Lights", "components": [{"type": "StreetLights",
       "lights": ["Lamp_1/Light", "Lamp_2/Light", "Pole/Light"], "lightCone": "Effects/Cone",
       "conePosition": [0, -4, -1], "conesOn": false}]}]})");
  }
  TempDir dir;
};

// glm takes w first, so this is the identity.
const glm::quat kUnrotated{1, 0, 0, 0};

glm::quat AboutX(float degrees) {
  return glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0));
}

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
  EXPECT_LT(glm::distance(actual, expected), 1e-4f)
      << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") instead of (" << expected.x << ", "
      << expected.y << ", " << expected.z << ")";
}
// q and -q are the same rotation, hence the absolute dot product. It is the cosine of half the
// angle between the two, so 1e-5 lets about half a degree pass.
void ExpectSameRotation(const glm::quat& actual, const glm::quat& expected) {
  EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, 1e-5f);
}

// StreetDir must stay the first base: bases are built in the order listed, and EngineTest is
// handed the directory once its files are written. It is also destroyed last, after the engine.
class StreetLightsTest : public StreetDir, public EngineTest {
 public:
  StreetLightsTest() : EngineTest(dir.path()) {
    EXPECT_TRUE(engine().scenes().LoadSceneNow("Street"));
    lights = world().Find("Lights")->GetComponent<StreetLights>();
  }
  // Runs an operation by its registered name, as an authoring button does.
  void Run(const std::string& op) {
    // The failed assertion below returns from Run only; the test that called it goes on.
    const OperationInfo* info = Registry::Instance().TypeOf(*lights)->FindOp(op, ArgKind::None);
    ASSERT_NE(info, nullptr) << op;
    info->invoke(*lights, 0, "");
  }
  // Looks the light up on each call and dereferences the result, so the owner must still exist:
  // once the Pole is destroyed, ask only for the lamps.
  Transform& Light(const std::string& owner) { return world().Find(owner + "/Light")->transform(); }

  StreetLights* lights = nullptr;
};

TEST_F(StreetLightsTest, ContentSetsEveryField) {
  ASSERT_NE(lights, nullptr);
  ASSERT_EQ(lights->lights.size(), 3u);
  EXPECT_EQ(lights->lights[1].get(), &Light("Lamp_2"));
  EXPECT_EQ(lights->lightCone, "Effects/Cone");
  ExpectNear(lights->conePosition, {0, -4, -1});
  EXPECT_FALSE(lights->conesOn);

  // Built without content, so it shows the value a scene gets when it names no conePosition. It
  // differs from the scene's -4 and -1, which proves the check above read content.
  const StreetLights defaults;
  ExpectNear(defaults.conePosition, {0, -4.5f, -1.6f});
}

TEST_F(StreetLightsTest, PlaceConesPutsAnUnrotatedCopyOfTheConeUnderEveryLight) {
  Run("PlaceCones");
  for (const char* owner : {"Lamp_1", "Lamp_2", "Pole"}) {
    SCOPED_TRACE(owner);
    Transform& light = Light(owner);
    ASSERT_EQ(light.childCount(), 1u);
    Transform& cone = light.GetChild(0);
    EXPECT_EQ(cone.gameObject().name(), StreetLights::kConeName);
    ExpectNear(cone.localPosition(), {0, -4, -1});
    ExpectSameRotation(cone.localRotation(), kUnrotated);
    ExpectNear(cone.localScale(), {5, 5, 5});  // the template's own size
    // For Lamp_2 the cone is at (0, -0.7, -1.9) in the lamp's space; doubled, turned 180 degrees
    // and moved by 20 it comes to (20, -1.4, 3.8).
    ExpectNear(cone.position(), light.TransformPoint({0, -4, -1}));
    EXPECT_NE(cone.Find("Top"), nullptr) << "the whole template is copied";
    EXPECT_EQ(cone.gameObject().scene(), light.gameObject().scene());
    EXPECT_TRUE(cone.gameObject().activeSelf()) << "placed as the template is, whatever conesOn says";
  }
}

TEST_F(StreetLightsTest, PlaceConesSkipsALightThatIsGoneAndNeedsItsTemplate) {
  Destroy(world().Find("Pole"));
  // The frame lets the destruction take effect. The light goes with its pole, and its entry stays
  // in the list but reads as empty.
  Frames(1);
  ASSERT_FALSE(lights->lights[2]);
  Run("PlaceCones");
  EXPECT_EQ(Light("Lamp_1").childCount(), 1u);
  EXPECT_EQ(Light("Lamp_2").childCount(), 1u);

  lights->lightCone = "Effects/Missing";
  // Starts after the first run, so only errors of the run with the missing template count. The one
  // child still found under Lamp_1 is the first run's cone.
  LogCapture log;
  Run("PlaceCones");
  EXPECT_EQ(Light("Lamp_1").childCount(), 1u) << "nothing placed";
  EXPECT_FALSE(log.Errors().empty()) << "the loader says which template is missing";
}

TEST_F(StreetLightsTest, EachOperationChangesOnlyTheFirstChildOfEachLight) {
  // conePosition, conesOn and startsShown are set before the operations run; the fields after them
  // are what each cone must show afterwards.
  struct Case {
    std::vector<std::string> ops;
    glm::vec3 conePosition;
    bool conesOn, startsShown;
    glm::vec3 position, scale;
    glm::quat rotation;
    bool shown;
  };
  // Every cone starts at (9, 9, 9), twice its size, turned 30 degrees about y.
  constexpr glm::vec3 kAt{9, 9, 9}, kSize{2, 2, 2};
  const glm::quat turned = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
  // ShapeCones ignores conePosition and sets fixed values: run twice, it still gives -10 degrees,
  // not -20. SwitchCones sets the state from conesOn rather than toggling it, so a shown cone
  // stays shown when conesOn is true.
  const std::vector<Case> cases = {
      {{"MoveCones"}, {1, 2, 3}, true, true, {1, 2, 3}, kSize, turned, true},
      {{"ShapeCones"}, {1, 2, 3}, true, true, {0, -6.3f, -1.6f}, {8, 8, 5}, AboutX(-10), true},
      {{"ShapeCones", "ShapeCones"}, {1, 2, 3}, true, true, {0, -6.3f, -1.6f}, {8, 8, 5}, AboutX(-10), true},
      {{"SwitchCones"}, {1, 2, 3}, false, true, kAt, kSize, turned, false},
      {{"SwitchCones"}, {1, 2, 3}, true, false, kAt, kSize, turned, true},
      {{"SwitchCones"}, {1, 2, 3}, true, true, kAt, kSize, turned, true},
  };
  Run("PlaceCones");
  // The pole's light loses its cone: the operations must pass it by.
  Destroy(&Light("Pole").GetChild(0).gameObject());
  Frames(1);
  for (const char* owner : {"Lamp_1", "Lamp_2"}) {
    // Added after the cone, so it is the second child, which no operation may touch.
    GameObject& sign = CreateGameObject("Sign", &Light(owner));
    sign.transform().SetLocalPosition({1, 1, 1});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.ops) + (c.conesOn ? " on" : " off"));
    // All cases share one scene, so each cone is put back to the start pose or the previous case
    // would leak into this one.
    for (const char* owner : {"Lamp_1", "Lamp_2"}) {
      Transform& cone = Light(owner).GetChild(0);
      cone.SetLocalPosition(kAt);
      cone.SetLocalScale(kSize);
      cone.SetLocalRotation(turned);
      cone.gameObject().SetActive(c.startsShown);
    }
    lights->conePosition = c.conePosition;
    lights->conesOn = c.conesOn;
    for (const std::string& op : c.ops) Run(op);
    for (const char* owner : {"Lamp_1", "Lamp_2"}) {
      SCOPED_TRACE(owner);
      Transform& light = Light(owner);
      // Stops here if a child is missing, before GetChild(1) asks for it.
      ASSERT_EQ(light.childCount(), 2u);
      Transform& cone = light.GetChild(0);
      ExpectNear(cone.localPosition(), c.position);
      ExpectNear(cone.localScale(), c.scale);
      ExpectSameRotation(cone.localRotation(), c.rotation);
      EXPECT_EQ(cone.gameObject().activeSelf(), c.shown);
      Transform& sign = light.GetChild(1);
      ExpectNear(sign.localPosition(), {1, 1, 1});
      EXPECT_TRUE(sign.gameObject().activeSelf());
    }
    // A light without a child gets no new cone, and the light itself is not moved in its place.
    EXPECT_EQ(Light("Pole").childCount(), 0u);
    ExpectNear(Light("Pole").localPosition(), {0, 0, 0});
  }
}

}  // namespace
}  // namespace truck::testing
