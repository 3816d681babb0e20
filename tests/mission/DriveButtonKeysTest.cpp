/*
 * Feeds scripted key events to the HUD's drive-key component and checks on five real buttons which
 * one goes down, how often, and when it lets go. The fixture fills the component's button slots in
 * its constructor and counts presses and releases by slot index. A test then queues a key change,
 * runs frames so that it takes effect, and reads the button states and counts.
 */
#include "mission/DriveButtonKeys.h"

#include <gtest/gtest.h>

#include "mission/TruckFixture.h"
#include "platform/ui/Widgets.h"

namespace truck::testing {
namespace {

// The HUD's driving buttons, each counting how often a finger (or key) went down and up on it.
class DriveKeys : public TruckTest {
 public:
  DriveKeys() {
    auto& keys = Make("DrivingHud").AddComponent<DriveButtonKeys>();
    // The order here sets the indices used throughout: 0 to 3 must match Case::button, and 4 is
    // the gear.
    Ref<Button>* slots[] = {&keys.throttleButton, &keys.brakeButton, &keys.leftButton, &keys.rightButton,
                            &keys.gearButton};
    for (std::size_t i = 0; i < std::size(slots); ++i) {
      Button& button = Make("Button" + std::to_string(i)).AddComponent<Button>();
      button.pressed.Add([this, i] { ++presses[i]; });
      button.released.Add([this, i] { ++releases[i]; });
      *slots[i] = &button;
      buttons[i] = &button;
    }
  }
  bool Held(int i) const { return buttons[i]->state() == Selectable::State::Pressed; }

  Button* buttons[5] = {};
  int presses[5] = {}, releases[5] = {};
};

TEST_F(DriveKeys, EachKeyPairHoldsItsButtonWhileDown) {
  struct Case {
    Key key;
    int button;  // 0 race, 1 brake, 2 left, 3 right
  };
  const Case cases[] = {{Key::W, 0}, {Key::Up, 0},   {Key::S, 1}, {Key::Down, 1},
                        {Key::A, 2}, {Key::Left, 2}, {Key::D, 3}, {Key::Right, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(KeyName(c.key)));
    // Counts carry over between cases, because both keys of a pair share a button: W takes
    // presses[0] from 0 to 1, then Up from 1 to 2.
    const int before = presses[c.button];
    keyScript->Queue(c.key, true);
    Frames(3);  // held over several frames: pressed once
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Held(i), i == c.button) << "button " << i;
    EXPECT_EQ(presses[c.button], before + 1);
    keyScript->Queue(c.key, false);
    Frames(1);
    EXPECT_FALSE(Held(c.button));
  }
  EXPECT_EQ(presses[4] + releases[4], 0) << "the gear has no key";
}

TEST_F(DriveKeys, EitherKeyOfAPairReleasesTheButton) {
  keyScript->Queue(Key::W, true);
  Frames(1);
  keyScript->Queue(Key::Up, true);
  Frames(1);
  EXPECT_TRUE(Held(0));
  keyScript->Queue(Key::Up, false);
  Frames(1);
  EXPECT_FALSE(Held(0)) << "the first key up lets go, as the pressed flag is one flag";
  keyScript->Queue(Key::W, false);
  Frames(1);
  EXPECT_FALSE(Held(0));
}

}  // namespace
}  // namespace truck::testing
