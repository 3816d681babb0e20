// The gameplay scene's buttons laid out at the window shapes the game supports (16:9, 16:10, 4:3 and
// 21:9): every button lies inside the screen and no two that show together overlap.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "mission/MissionController.h"
#include "platform/object/SceneManager.h"
#include "platform/object/Transform.h"
#include "platform/object/World.h"
#include "platform/store/Prefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

// A button's screen rectangle together with its path, which tells buttons apart and names them in
// failure messages.
struct Placed {
  std::string path;
  Rect rect;
};

// Every object with a Button at or below `root`, shown or not.
void CollectButtons(GameObject& root, std::vector<Placed>& out) {
  // The root itself is tested too, and results are appended, so the caller passes in the list to
  // extend.
  if (root.GetComponent<Button>()) out.push_back({root.path(), ComputeRect(root)});
  for (Transform* child : root.transform().children()) CollectButtons(child->gameObject(), out);
}

// An object by its path from the top level of the loaded scenes, hidden ones included (the panels
// start hidden).
GameObject* FindIncludingHidden(World& world, const std::string& path) {
  // For "Canvas/Hud" the world finds Canvas, then the loop takes Hud from its direct children. A
  // path without a slash skips the loop and returns the first lookup's result.
  const auto slash = path.find('/');
  GameObject* at = world.Find(path.substr(0, slash));
  for (std::size_t start = slash; at && start != std::string::npos;) {
    const std::size_t next = path.find('/', start + 1);
    const std::string name =
        path.substr(start + 1, next == std::string::npos ? std::string::npos : next - start - 1);
    // Reset for each path part, so a part with no matching child ends the loop and the function
    // returns null.
    GameObject* found = nullptr;
    for (Transform* child : at->transform().children())
      if (child->gameObject().name() == name) found = &child->gameObject();
    at = found;
    start = next;
  }
  return at;
}

// The comparisons are strict, so buttons that only touch do not overlap: one spanning x 0 to 100
// and one starting at 100 fail the test 100 < 100.
bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

std::string Describe(const Placed& p) {
  return p.path + " at (" + std::to_string(p.rect.x) + ", " + std::to_string(p.rect.y) + ") size (" +
         std::to_string(p.rect.width) + ", " + std::to_string(p.rect.height) + ")";
}

// One window shape; the name becomes the test's suffix, the size is the screen's width and height.
struct ScreenCase {
  const char* name;
  glm::vec2 size;
};

class GamePlayLayout : public EngineTest, public ::testing::WithParamInterface<ScreenCase> {
 public:
  void SetUp() override {
    // Screen size, level and vehicle are set before the scene loads, so loading already sees them
    // and each case starts from the same choice.
    Ui::System().SetScreenSize(GetParam().size);
    Prefs::SetInt("CurrentLevel", 0);
    Prefs::SetInt("CurrentVehicle", 0);
    ASSERT_TRUE(engine().scenes().LoadSceneNow("GamePlay"));
    // A fatal failure in SetUp makes the framework skip the test body, so the tests can rely on a
    // loaded scene.
    ASSERT_NE(MissionController::instance.get(), nullptr);
  }
  std::vector<Placed> ButtonsUnder(const std::string& path) {
    std::vector<Placed> out;
    GameObject* root = FindIncludingHidden(world(), path);
    // A missing root is recorded as a failure here, because the empty list returned would pass the
    // later loops without a single check.
    EXPECT_NE(root, nullptr) << path;
    if (root) CollectButtons(*root, out);
    return out;
  }
  void ExpectInsideTheScreen(const std::vector<Placed>& buttons) {
    const glm::vec2 screen = GetParam().size;
    for (const Placed& b : buttons) {
      // The limits are inclusive, so a button flush with an edge passes: x 1180 with width 100
      // just fits a 1280 screen.
      EXPECT_GE(b.rect.x, 0) << Describe(b);
      EXPECT_GE(b.rect.y, 0) << Describe(b);
      EXPECT_LE(b.rect.x + b.rect.width, screen.x) << Describe(b);
      EXPECT_LE(b.rect.y + b.rect.height, screen.y) << Describe(b);
    }
  }
  static void ExpectApart(const std::vector<Placed>& a, const std::vector<Placed>& b) {
    for (const Placed& x : a)
      for (const Placed& y : b)
        if (x.path != y.path) {
          EXPECT_FALSE(Overlap(x.rect, y.rect)) << Describe(x) << "\n" << Describe(y);
        }
  }
};

TEST_P(GamePlayLayout, TheDrivingHudsButtonsFitAndStayApart) {
  const std::vector<Placed> hud = ButtonsUnder("Canvas/Hud");
  const std::vector<Placed> actions = ButtonsUnder("Canvas/Actions");
  // The minimum counts keep the checks below from passing on a nearly empty list.
  ASSERT_GE(hud.size(), 8u) << "pause, reset, steering, pedals, gear and the map's buttons";
  ASSERT_GE(actions.size(), 10u);
  ExpectInsideTheScreen(hud);
  ExpectInsideTheScreen(actions);
  ExpectApart(hud, hud);
  // The mission shows one action button at a time, all in the same place, over the driving HUD.
  ExpectApart(actions, hud);
}

TEST_P(GamePlayLayout, EachPanelsButtonsFitAndStayApart) {
  for (const char* panel : {"Canvas/Objective", "Canvas/Tutorial", "Canvas/Controls", "Canvas/Pause",
                            "Canvas/Complete", "Canvas/Fail"}) {
    // Names the panel in each failure, since all six share the same checks. Buttons are compared
    // only within their own panel, not with other panels or the driving HUD.
    SCOPED_TRACE(panel);
    const std::vector<Placed> buttons = ButtonsUnder(panel);
    EXPECT_FALSE(buttons.empty());
    ExpectInsideTheScreen(buttons);
    ExpectApart(buttons, buttons);
  }
}

// Both layout tests run at each of the four sizes, with the scene loaded afresh for each run.
INSTANTIATE_TEST_SUITE_P(Screens, GamePlayLayout,
                         ::testing::Values(ScreenCase{"Wide16x9", {1280, 720}},
                                           ScreenCase{"Wide16x10", {1280, 800}},
                                           ScreenCase{"Classic4x3", {1024, 768}},
                                           ScreenCase{"Ultrawide21x9", {2560, 1080}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace truck::testing
