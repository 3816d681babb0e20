// The caret of a focused input field: when it shows and when it blinks off, in 1/60 s frames.
#include <gtest/gtest.h>

#include "platform/time/Clock.h"
#include "platform_ui/UiFixture.h"

namespace truck::testing {
namespace {

class Caret : public UiTest {
 public:
  Caret() : field(MakeAt(MakeCanvas(), "Name", {100, 100, 300, 50}).AddComponent<InputField>()) {
    field.gameObject().AddComponent<Image>();
  }
  void Focus() { Run({PointerDown({150, 120}), PointerUp({150, 120})}); }
  InputField& field;
};

TEST_F(Caret, HiddenUntilFocusedThenBlinksEveryHalfSecond) {
  Frames(5);
  EXPECT_FALSE(field.caretShown()) << "not focused";
  Focus();
  EXPECT_TRUE(field.caretShown());
  // Phases of 30 frames from the focus: shown, hidden, shown. Checked mid-phase.
  Frames(13);
  EXPECT_TRUE(field.caretShown());
  Frames(30);
  EXPECT_FALSE(field.caretShown());
  Frames(30);
  EXPECT_TRUE(field.caretShown());
}

TEST_F(Caret, TypingShowsItAgainAndEndingTheEditHidesIt) {
  Focus();
  Frames(44);
  ASSERT_FALSE(field.caretShown());
  Run({Type("a")});
  EXPECT_TRUE(field.caretShown());
  Frames(44);
  ASSERT_FALSE(field.caretShown());
  Run({KeyTap(Key::Backspace)});
  EXPECT_TRUE(field.caretShown());
  Run({KeyTap(Key::Return)});
  EXPECT_FALSE(field.caretShown());
  Frames(30);
  EXPECT_FALSE(field.caretShown());
}

TEST_F(Caret, BlinksWhileTheGameIsPaused) {
  Time::SetTimeScale(0);
  Focus();
  Frames(44);
  EXPECT_FALSE(field.caretShown());
  Frames(30);
  EXPECT_TRUE(field.caretShown());
}

TEST_F(Caret, ZeroBlinkPeriodKeepsItShown) {
  field.caretBlinkSeconds = 0;
  Focus();
  Frames(45);
  EXPECT_TRUE(field.caretShown());
}

}  // namespace
}  // namespace truck::testing
