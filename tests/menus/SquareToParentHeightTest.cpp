// A picture made as wide as its parent is high: once, on any screen, with fixed or stretched anchors.
#include <gmock/gmock.h>

#include <optional>

#include "menus/SquareToParentHeight.h"
#include "platform/object/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

// Builds a picture inside a parent rect on a canvas, lets SquareToParentHeight run for a frame or
// two and measures the result with ComputeRect. MakePicture has to come first in a test, because
// it stores the parent rect that parentRect() hands out for resizing and measuring. The plain
// tests pin down when the sizing happens: once, as soon as there is an Image to size. Screens
// reuses the same setup over several screen sizes and anchor layouts, and compares measured rects
// there instead of the numbers passed in.
class SquareToParentHeightTest : public EngineTest {
 public:
  // A canvas with a parent rect `parentSize` reference units big and a picture inside it.
  GameObject& MakePicture(glm::vec2 parentSize) {
    GameObject& canvas = Make("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& parent = world().CreateGameObject("Parent", nullptr, &canvas.transform());
    parentRect_ = &parent.AddComponent<UiRect>();
    parentRect_->sizeDelta = parentSize;
    GameObject& picture = world().CreateGameObject("Picture", nullptr, &parent.transform());
    UiRect& rect = picture.AddComponent<UiRect>();
    // Neither 50 nor 80 equals a parent dimension used here, so a changed width and an untouched
    // height can both be told apart.
    rect.sizeDelta = {50, 80};
    return picture;
  }
  UiRect& parentRect() { return *parentRect_; }

 private:
  UiRect* parentRect_ = nullptr;
};

TEST_F(SquareToParentHeightTest, TheWidthBecomesTheParentsHeightOnceAndForAll) {
  // Width and height differ, so a result of 300 can only be the parent's height and not its 400
  // width.
  GameObject& picture = MakePicture({400, 300});
  Image& image = picture.AddComponent<Image>();
  SquareToParentHeight& square = picture.AddComponent<SquareToParentHeight>();
  Frames(1);
  EXPECT_TRUE(square.sized);
  EXPECT_TRUE(image.preserveAspect);
  const Rect r = picture.GetComponent<UiRect>()->ComputeRect();
  EXPECT_FLOAT_EQ(r.width, 300);
  EXPECT_FLOAT_EQ(r.height, 80) << "its own height stays";

  // The parent grows after the sizing is done; a component that ran again would now give 500.
  parentRect().sizeDelta = {400, 500};
  Frames(1);
  EXPECT_FLOAT_EQ(picture.GetComponent<UiRect>()->ComputeRect().width, 300) << "it never runs again";
}

TEST_F(SquareToParentHeightTest, WithoutAPictureItWaitsForOne) {
  GameObject& picture = MakePicture({400, 300});
  SquareToParentHeight& square = picture.AddComponent<SquareToParentHeight>();
  // Without an Image, two frames pass with the flag still false and the width still 50, so the one
  // sizing is not used up early.
  Frames(2);
  EXPECT_FALSE(square.sized);
  EXPECT_FLOAT_EQ(picture.GetComponent<UiRect>()->sizeDelta.x, 50);
  picture.AddComponent<Image>();
  Frames(1);
  EXPECT_TRUE(square.sized);
  EXPECT_FLOAT_EQ(picture.GetComponent<UiRect>()->ComputeRect().width, 300);
}

TEST_F(SquareToParentHeightTest, APictureSetOnAnotherObjectIsTheOneSized) {
  GameObject& picture = MakePicture({400, 300});
  Image& image = picture.AddComponent<Image>();
  GameObject& driver = Make("Driver");
  SquareToParentHeight& square = driver.AddComponent<SquareToParentHeight>();
  // The driver object has neither an Image nor a UiRect of its own, so the sizing has to go
  // through this reference. It is set before the first frame runs.
  square.image = &image;
  Frames(1);
  EXPECT_FLOAT_EQ(picture.GetComponent<UiRect>()->ComputeRect().width, 300);
}

struct ScreenCase {
  const char* name;
  // With no value the test leaves the engine's screen size alone.
  std::optional<glm::vec2> screen;
  bool stretched;  // the picture's anchors span its parent's width
};

class Screens : public SquareToParentHeightTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(Screens, ThePictureIsSquareInPixels) {
  // The screen size is set before the canvas is built and before the frame that does the sizing.
  if (GetParam().screen) Ui::System().SetScreenSize(*GetParam().screen);
  GameObject& picture = MakePicture({500, 240});
  picture.AddComponent<Image>();
  if (GetParam().stretched) {
    // Anchors at x 0 and 1 tie the picture's width to the parent's 500, yet the measured width
    // still has to come out as the parent's height.
    UiRect& rect = *picture.GetComponent<UiRect>();
    rect.anchorMin = {0, 0.5f};
    rect.anchorMax = {1, 0.5f};
  }
  picture.AddComponent<SquareToParentHeight>();
  Frames(1);
  const Rect parent = parentRect().ComputeRect();
  const Rect r = picture.GetComponent<UiRect>()->ComputeRect();
  // Compared with the parent's measured height, not with 240, since the canvas may scale reference
  // units to the screen.
  EXPECT_NEAR(r.width, parent.height, 1e-3);
  EXPECT_NEAR(r.x + r.width / 2, parent.x + parent.width / 2, 1e-3) << "centred as before";
}

INSTANTIATE_TEST_SUITE_P(Cases, Screens,
                         ::testing::Values(ScreenCase{"Reference", std::nullopt, false},
                                           ScreenCase{"Wide", glm::vec2(2560, 1080), false},
                                           ScreenCase{"FourByThree", glm::vec2(1024, 768), false},
                                           ScreenCase{"WideStretched", glm::vec2(2560, 1080), true},
                                           ScreenCase{"FourByThreeStretched", glm::vec2(1024, 768), true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace truck::testing
