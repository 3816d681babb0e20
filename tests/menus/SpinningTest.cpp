// The decorative spinners: a widget turned a fixed step per frame, 3D coins turned at a fixed speed.
#include <gmock/gmock.h>

#include <glm/gtc/quaternion.hpp>

#include "menus/SpinningCoins.h"
#include "menus/SpinningWidget.h"
#include "platform/object/Transform.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

// The angle between two orientations, in degrees.
float DegreesBetween(const glm::quat& a, const glm::quat& b) {
  // Normalizing keeps the relative rotation at unit length, which the half-angle formula assumes.
  // The result has no sign or axis, so the tests check the axis separately.
  return glm::degrees(glm::angle(glm::normalize(glm::inverse(a) * b)));
}

// At 60 fps the widget turns 6 degrees in a second and at 30 fps 3 degrees, a tenth of a degree a
// frame either way.
struct FrameRate {
  const char* name;
  int fps;
  float widgetDegreesPerSecond;  // the widget's fixed step follows the frame rate
};

class Spinners : public EngineTest, public ::testing::WithParamInterface<FrameRate> {
 public:
  void RunOneSecond() {
    // As many frames as the rate, each 1/fps long, add up to one second of game time.
    for (int i = 0; i < GetParam().fps; ++i) engine().Frame(1.0 / GetParam().fps);
  }
};

TEST_P(Spinners, TheWidgetTurnsOneStepAFrameAboutItsZAxis) {
  auto& widget = Make("Icon").AddComponent<SpinningWidget>();
  RunOneSecond();
  EXPECT_NEAR(DegreesBetween(glm::quat(1, 0, 0, 0), widget.transform().localRotation()),
              GetParam().widgetDegreesPerSecond, 0.01);
  // The whole angle shows up as positive z, which fixes both the axis and the direction of the
  // turn.
  EXPECT_NEAR(widget.transform().localEulerAngles().z, GetParam().widgetDegreesPerSecond, 0.01);
}

TEST_P(Spinners, TheCoinsTurnAHundredDegreesASecondAboutTheirOwnVerticalAxes) {
  GameObject& rig = Make("Coins");
  GameObject& upright = world().CreateGameObject("Upright", nullptr, &rig.transform());
  GameObject& tilted = world().CreateGameObject("Tilted", nullptr, &rig.transform());
  GameObject& face = world().CreateGameObject("Face", nullptr, &tilted.transform());
  // The 40 degree lean separates the coin's own up from its parent's, so turning about the wrong
  // one would show.
  const glm::quat tilt = QuatFromEuler({0, 0, 40});
  tilted.transform().SetLocalRotation(tilt);
  rig.AddComponent<SpinningCoins>();

  RunOneSecond();
  EXPECT_NEAR(DegreesBetween(glm::quat(1, 0, 0, 0), upright.transform().localRotation()), 100, 0.05);
  const glm::quat turned = tilted.transform().localRotation();
  EXPECT_NEAR(DegreesBetween(tilt, turned), 100, 0.05);
  // A turn about this axis leaves it in place, while 100 degrees about the parent's vertical would
  // swing it away.
  const glm::vec3 ownUp = tilt * glm::vec3(0, 1, 0);
  EXPECT_NEAR(glm::length(turned * glm::vec3(0, 1, 0) - ownUp), 0, 1e-4) << "turned about its own up";
  EXPECT_NEAR(DegreesBetween(glm::quat(1, 0, 0, 0), face.transform().localRotation()), 0, 1e-3)
      << "only the direct children are coins";
  EXPECT_NEAR(DegreesBetween(glm::quat(1, 0, 0, 0), rig.transform().localRotation()), 0, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Rates, Spinners,
                         ::testing::Values(FrameRate{"Sixty", 60, 6}, FrameRate{"Thirty", 30, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace truck::testing
