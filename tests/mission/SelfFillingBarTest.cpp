/*
 * Checks a bar that refills from empty over four seconds whenever its object is enabled, colouring
 * its image by the fill and writing the percentage to a label.
 */
#include <gtest/gtest.h>

#include "mission/SelfFillingBar.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

class SelfFillingBarTest : public EngineTest {
 public:
  SelfFillingBarTest() {
    GameObject& bar = Make("Bar");
    image = &bar.AddComponent<Image>();
    label = &Make("Label").AddComponent<Text>();
    handler = &bar.AddComponent<SelfFillingBar>();
    handler->percentText = label;
  }
  Image* image;
  Text* label;
  SelfFillingBar* handler;
};

TEST_F(SelfFillingBarTest, FillsOverFourSecondsAfterEachEnablingColouredByFill) {
  struct Sample {
    int frames;  // since the enabling, at 60 per second
    float fill;
    glm::vec4 color;
  };
  const glm::vec4 red{1, 0, 0, 1}, yellow{1, 1, 0, 1}, green{0, 1, 0, 1};
  // Four seconds are 240 frames, so 30 frames give 30 / 240 = 0.125. The sample at 300 lies past
  // the end and shows the fill stopping at 1.
  const Sample samples[] = {{30, 0.125f, red}, {60, 0.25f, yellow}, {120, 0.5f, green}, {300, 1.0f, green}};
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    handler->gameObject().SetActive(false);
    handler->gameObject().SetActive(true);
    EXPECT_EQ(image->fillAmount, 0.0f);
    int done = 0;
    for (const Sample& s : samples) {
      // Sample frames count from the enabling, so the runs are 30, 30, 60 and 180 frames.
      Frames(s.frames - done);
      done = s.frames;
      EXPECT_NEAR(image->fillAmount, s.fill, 0.01f) << s.frames;
      EXPECT_EQ(image->color, s.color) << s.frames;
    }
    EXPECT_EQ(label->text, "100%");
  }
}

}  // namespace
}  // namespace truck::testing
