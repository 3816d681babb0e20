/*
 * Checks the minimap in a small scene loaded from JSON by the real engine. The scene file is
 * written to a temporary directory first, then the engine starts on that directory and loads it.
 * One test moves the truck and looks at the camera a frame later, one lets the camera start with
 * nothing to follow and supplies the vehicle through the mission controller, and one clicks the
 * buttons so that their wiring in the scene is exercised along with the toggle.
 */
#include <gmock/gmock.h>

#include "mission/MinimapCamera.h"
#include "mission/MinimapToggle.h"
#include "mission/MissionController.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

// The driving view with a minimap camera drawn on top in the top-right corner, looking straight
// down, and the minimap panel with its open and close buttons.
constexpr const char* kScene = R"({"objects": [
  {"name": "Truck", "transform": {"position": [10, 0, -4]}},
  {"name": "MainCam", "tag": "MainCamera", "components": [{"type": "Camera"}]},
  {"name": "MiniMapCam", "transform": {"rotation": [90, 0, 0]}, "components": [
    {"type": "Camera", "viewport": [0.75, 0.7, 0.25, 0.3], "depth": 1},
    {"type": "MinimapCamera", "player": "Truck"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Handler", "components": [
      {"type": "MinimapToggle", "minimapPanel": "Canvas/MiniMap", "closeButton": "Canvas/Close"}]},
    {"name": "Open", "components": [{"type": "Image"}, {"type": "Button",
      "onClick": [{"target": "Canvas/Handler", "component": "MinimapToggle", "op": "Open"}]}]},
    {"name": "MiniMap", "active": false, "components": [{"type": "Image"}]},
    {"name": "Close", "active": false, "components": [{"type": "Image"}, {"type": "Button",
      "onClick": [{"target": "Canvas/Handler", "component": "MinimapToggle", "op": "Close"}]}]}]}]})";

// Holds the directory in a base class because bases are built in the order they are listed: the
// path and the scene file must exist before EngineTest's constructor receives them. Destruction
// runs in reverse, so the directory outlives the engine.
struct MinimapDir {
  MinimapDir() { dir.Write("scenes/Drive.json", kScene); }
  TempDir dir;
};

class MinimapTest : public MinimapDir, public EngineTest {
 public:
  MinimapTest() : EngineTest(dir.path()) { EXPECT_TRUE(engine().scenes().LoadSceneNow("Drive")); }
  // The result is dereferenced unchecked, so the path must name an object that can be found in the
  // loaded scene.
  GameObject& Get(const char* path) { return *FindGameObject(path); }
};

TEST_F(MinimapTest, DrawsInACornerOnTopAndKeepsTheTruckCentredFromTwentyUp) {
  Camera& mini = *Get("MiniMapCam").GetComponent<Camera>();
  const glm::vec4 rect = mini.viewport;
  // With the scene's viewport this is 0.75 + 0.25 across and 0.7 + 0.3 up, both 1; the area is
  // 0.25 * 0.3 = 0.075 of the screen.
  EXPECT_FLOAT_EQ(rect.x + rect.z, 1.0f) << "right edge";
  EXPECT_FLOAT_EQ(rect.y + rect.w, 1.0f) << "top edge";
  EXPECT_LT(rect.z * rect.w, 0.25f) << "a corner, not the screen";
  EXPECT_GT(mini.depth, Get("MainCam").GetComponent<Camera>()->depth) << "drawn over the driving view";

  Transform& truck = Get("Truck").transform();
  // Read before the first frame of the test, so it is the rotation from the scene file and not one
  // the following has touched.
  const glm::quat authored = mini.transform().rotation();
  // The second place has a height of 2, which shows that the twenty units are measured from the
  // truck and not from the ground: the camera has to be at 22.
  for (const glm::vec3 at : {glm::vec3(10, 0, -4), glm::vec3(-30, 2, 55), glm::vec3(0, 0, 0)}) {
    truck.SetPosition(at);
    Frames(1);
    EXPECT_EQ(mini.transform().position(), at + glm::vec3(0, 20, 0));
    // The middle of the viewport is (0.5, 0.5), and z is the distance along the view, equal to the
    // height because the camera looks straight down.
    const glm::vec3 seen = mini.WorldToViewportPoint(at, 1.0f);
    EXPECT_NEAR(seen.x, 0.5f, 1e-4f);
    EXPECT_NEAR(seen.y, 0.5f, 1e-4f);
    EXPECT_NEAR(seen.z, 20.0f, 1e-3f);
    // A quaternion and its negative are the same rotation, hence the absolute value of the dot
    // product.
    EXPECT_NEAR(std::abs(glm::dot(mini.transform().rotation(), authored)), 1.0f, 1e-6f)
        << "rotation as authored";
  }
}

TEST_F(MinimapTest, FollowsTheTruckSpawnedAfterItStarted) {
  GameObject& gmObject = Make("MissionController");
  gmObject.SetActive(false);  // holds the spawned vehicle; its own start-up is not under test
  MissionController& gm = gmObject.AddComponent<MissionController>();
  // Set by hand because the inactive controller does not go through its start-up; the camera has
  // to reach the vehicle through it.
  MissionController::instance = &gm;
  GameObject& cam = Make("LateMiniMap");
  auto& mini = cam.AddComponent<MinimapCamera>();
  Frames(3);
  EXPECT_FALSE(mini.player);
  EXPECT_EQ(cam.transform().position(), glm::vec3(0)) << "nothing to follow yet";

  GameObject& spawned = Make("SpawnedTruck");
  spawned.transform().SetPosition({4, 1, 8});
  gm.spawnedVehicle = &spawned;
  // One frame is enough to pick up the new vehicle and move there: (4, 1, 8) plus 20 up is (4, 21,
  // 8).
  Frames(1);
  EXPECT_EQ(cam.transform().position(), glm::vec3(4, 21, 8));
}

TEST_F(MinimapTest, ThePanelAndItsCloseButtonOpenAndCloseTogether) {
  struct Step {
    const char* click;
    bool shown;
  };
  // The third step opens the panel again, so closing must leave the pair in a state from which it
  // can be reopened.
  for (const Step& s : {Step{"Canvas/Open", true}, Step{"Canvas/Close", false}, Step{"Canvas/Open", true}}) {
    EXPECT_TRUE(Ui::Click(s.click)) << s.click;
    // Looked up as a child of the canvas, which also has to work while the object is inactive, as
    // it is after Close.
    EXPECT_EQ(Get("Canvas").transform().Find("MiniMap")->gameObject().activeSelf(), s.shown) << s.click;
    EXPECT_EQ(Get("Canvas").transform().Find("Close")->gameObject().activeSelf(), s.shown) << s.click;
  }
}

}  // namespace
}  // namespace truck::testing
