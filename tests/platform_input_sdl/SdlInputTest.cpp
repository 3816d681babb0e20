// The SDL devices fed with synthetic events under SDL's dummy video driver: what reaches Input, the
// application and the gamepad state.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/input/sdl/SdlInput.h"
#include "support/EngineFixture.h"

namespace truck {
namespace {

// Installs an SdlInput as the engine's input source, so that a test queues SDL events, runs a
// frame and reads the outcome through input(). The engine owns the source; sdl_ only borrows it
// and must not be used once another source has taken its place.
class SdlInputTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    // Has to be set before SDL_Init, which chooses the video driver. The dummy driver needs no
    // display.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS), 0) << SDL_GetError();
    auto source = std::make_unique<SdlInput>();
    // Taken before the move below, which leaves source empty.
    sdl_ = source.get();
    engine().SetInputSource(std::move(source));
    Frames(1);  // drains what SDL queued at start-up
  }
  void TearDown() override {
    // The source is taken away first, so that the engine no longer works through SDL once SDL has
    // shut down.
    engine().SetInputSource(nullptr);
    SDL_Quit();
  }
  Input& input() { return engine().input(); }

  // Only queues the event: Input changes when the next frame polls it. Just the scancode is filled
  // in, because keys are told apart by their position and not by the character they type.
  static void Key(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = code;
    SDL_PushEvent(&e);
  }
  // Takes a copy, so a caller can alter its event and push it again. A failed ASSERT leaves only
  // this helper; the test itself goes on.
  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

  SdlInput* sdl_ = nullptr;
};

TEST_F(SdlInputTest, KeysGoDownAreHeldAndComeUpByPosition) {
  struct Case {
    SDL_Scancode code;
    // Within the fixture plain Key finds the static function, so the enum needs its namespace
    // here. Key::W below works without it, since lookup before :: skips functions.
    truck::Key key;
  };
  // Includes spots where a mapping by offset would slip: SDL numbers the digit keys 1 to 9 and
  // then 0. The keypad's Enter is expected to arrive as Return.
  const Case cases[] = {{SDL_SCANCODE_W, Key::W},
                        {SDL_SCANCODE_SPACE, Key::Space},
                        {SDL_SCANCODE_0, Key::Digit0},
                        {SDL_SCANCODE_7, Key::Digit7},
                        {SDL_SCANCODE_LEFT, Key::Left},
                        {SDL_SCANCODE_F12, Key::F12},
                        {SDL_SCANCODE_RSHIFT, Key::RightShift},
                        {SDL_SCANCODE_KP_ENTER, Key::Return}};
  for (const Case& c : cases) {
    SCOPED_TRACE(KeyName(c.key));
    Key(c.code, true);
    Frames(1);
    EXPECT_TRUE(input().GetKeyDown(c.key));
    EXPECT_TRUE(input().GetKey(c.key));
    SDL_Event repeat{};
    repeat.type = SDL_KEYDOWN;
    repeat.key.repeat = 1;
    repeat.key.keysym.scancode = c.code;
    Push(repeat);  // auto-repeat is not a new press
    Frames(1);
    EXPECT_FALSE(input().GetKeyDown(c.key));
    EXPECT_TRUE(input().GetKey(c.key));
    Key(c.code, false);
    Frames(1);
    EXPECT_TRUE(input().GetKeyUp(c.key));
    EXPECT_FALSE(input().GetKey(c.key));
    Frames(1);
    EXPECT_FALSE(input().GetKeyUp(c.key));
  }
  // Pressed and released within one frame still shows both edges.
  Key(SDL_SCANCODE_A, true);
  Key(SDL_SCANCODE_A, false);
  Frames(1);
  EXPECT_TRUE(input().GetKeyDown(Key::A));
  EXPECT_TRUE(input().GetKeyUp(Key::A));
  EXPECT_FALSE(input().GetKey(Key::A));
}

TEST_F(SdlInputTest, LosingFocusReleasesHeldKeys) {
  Key(SDL_SCANCODE_W, true);
  Frames(1);
  // No key-up is pushed here. The focus event alone must release the key, and with an up edge, so
  // that code waiting for the release still gets it.
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Push(e);
  Frames(1);
  EXPECT_FALSE(input().GetKey(Key::W));
  EXPECT_TRUE(input().GetKeyUp(Key::W));
}

TEST_F(SdlInputTest, MouseButtonsMotionAndWheel) {
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 100;
  motion.motion.y = 50;
  Push(motion);
  Frames(1);
  // The relative fields of the event stay 0, so the movement has to come from the positions: 130 -
  // 100 = 30 and 40 - 50 = -10.
  motion.motion.x = 130;
  motion.motion.y = 40;
  Push(motion);
  Frames(1);
  EXPECT_EQ(input().pointerPosition(), glm::vec2(130, 40));
  EXPECT_EQ(input().pointerDelta(), glm::vec2(30, -10));

  struct Case {
    Uint8 sdlButton;
    int button;
  };
  // SDL numbers middle 2 and right 3, while Input has right 1 and middle 2, so subtracting one
  // from SDL's number would swap the two.
  for (const Case c : {Case{SDL_BUTTON_LEFT, 0}, Case{SDL_BUTTON_RIGHT, 1}, Case{SDL_BUTTON_MIDDLE, 2}}) {
    SCOPED_TRACE(c.button);
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = c.sdlButton;
    // No motion event leads here, so the position must be taken from the button event.
    press.button.x = 200;
    press.button.y = 300;
    Push(press);
    Frames(1);
    EXPECT_TRUE(input().GetPointerButtonDown(c.button));
    EXPECT_TRUE(input().GetPointerButton(c.button));
    EXPECT_EQ(input().pointerPosition(), glm::vec2(200, 300)) << "a press lands where it happened";
    press.type = SDL_MOUSEBUTTONUP;
    Push(press);
    Frames(1);
    EXPECT_TRUE(input().GetPointerButtonUp(c.button));
    EXPECT_FALSE(input().GetPointerButton(c.button));
  }

  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.preciseY = 1.5f;
  Push(wheel);
  wheel.wheel.preciseY = 1.0f;
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;  // "natural" scrolling reports the other way round
  Push(wheel);
  // Both wheel events fall into one frame and are summed: 1.5 from the first and -1.0 from the
  // flipped one make 0.5.
  Frames(1);
  EXPECT_EQ(input().scroll(), glm::vec2(0, 0.5f));
  Frames(1);
  EXPECT_EQ(input().scroll(), glm::vec2(0, 0));
}

TEST_F(SdlInputTest, TypedTextArrivesInOrderForOneFrame) {
  // The last piece is one character of two UTF-8 bytes, and both must come through.
  for (const char* piece : {"Dri", "ver ", "\xc3\xa9"}) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // Copies at most one byte less than the array holds. The event starts zeroed, so the text
    // stays terminated.
    std::strncpy(e.text.text, piece, sizeof(e.text.text) - 1);
    Push(e);
  }
  Frames(1);
  EXPECT_EQ(input().typedText(), "Driver \xc3\xa9");
  Frames(1);
  EXPECT_EQ(input().typedText(), "");
}

TEST_F(SdlInputTest, QuitAndWindowCloseAskTheApplicationToQuit) {
  for (const bool viaWindow : {false, true}) {
    SCOPED_TRACE(viaWindow ? "window close" : "quit");
    // Each way of quitting gets a fresh engine, so a request left by the first cannot pass for the
    // second. The new engine needs a source of its own.
    Restart(testing::GameAssets());
    engine().SetInputSource(std::make_unique<SdlInput>());
    Frames(1);
    ASSERT_FALSE(engine().quitRequested());
    SDL_Event e{};
    if (viaWindow) {
      e.type = SDL_WINDOWEVENT;
      e.window.event = SDL_WINDOWEVENT_CLOSE;
    } else {
      e.type = SDL_QUIT;
    }
    Push(e);
    Frames(1);
    EXPECT_TRUE(engine().quitRequested());
  }
}

TEST_F(SdlInputTest, KeysTiltTheDeviceGraduallyWithoutAGamepad) {
  ASSERT_FALSE(SdlInput::gamepad().connected);
  EXPECT_EQ(input().acceleration(), glm::vec3(0, -1, 0)) << "level when nothing is pressed";
  // A vector of length 1 rolled by the largest angle has the sine of that angle as its x.
  const float full = std::sin(glm::radians(SdlInput::kMaxKeyTiltDegrees));
  struct Case {
    SDL_Scancode code;
    float sign;
  };
  // E and Right roll one way, Q and Left the other; multiplying by the sign lets the same bounds
  // serve both.
  for (const Case c : {Case{SDL_SCANCODE_E, 1}, Case{SDL_SCANCODE_Q, -1}, Case{SDL_SCANCODE_RIGHT, 1},
                       Case{SDL_SCANCODE_LEFT, -1}}) {
    SCOPED_TRACE(c.code);
    Key(c.code, true);
    Frames(2);
    const float early = input().acceleration().x * c.sign;
    EXPECT_GT(early, 0.0f);
    EXPECT_LT(early, full) << "the roll builds up, it does not jump";
    Frames(30);  // 0.5 s, past the ramp
    EXPECT_NEAR(input().acceleration().x, c.sign * full, 1e-4);
    EXPECT_NEAR(glm::length(input().acceleration()), 1.0f, 1e-4) << "still 1 g";
    // The roll must run back to level before the next key, whose early reading is expected to
    // start from zero.
    Key(c.code, false);
    Frames(30);
    EXPECT_NEAR(input().acceleration().x, 0.0f, 1e-4);
    EXPECT_NEAR(input().acceleration().y, -1.0f, 1e-4);
  }
}

TEST_F(SdlInputTest, AVirtualGamepadIsPluggedReadAndUnplugged) {
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "Test pad";
  const int device = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(device, 0) << SDL_GetError();
  Frames(1);  // the plug-in event
  ASSERT_TRUE(SdlInput::gamepad().connected);
  EXPECT_EQ(SdlInput::gamepadCount(), 1);

  // SDL finds only opened joysticks by instance id, so a pointer here also shows that the source
  // opened the pad when it was plugged in.
  SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
  ASSERT_NE(stick, nullptr);
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);  // SDL maps -32768..32767 to 0..1
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, -32768);
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_RIGHTX, 32767);
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
  // SDL takes over the virtual values when it updates its joysticks, so a frame must run before
  // they can be read.
  Frames(1);
  EXPECT_FLOAT_EQ(SdlInput::Throttle(), 1.0f);
  EXPECT_NEAR(SdlInput::Brake(), 0.5f, 0.01f);
  EXPECT_FLOAT_EQ(SdlInput::Steering(), -1.0f);
  EXPECT_FLOAT_EQ(SdlInput::gamepad().leftStick.y, 0.0f);
  EXPECT_TRUE(SdlInput::gamepad().Button(GamepadButton::A));
  EXPECT_FALSE(SdlInput::gamepad().Button(GamepadButton::B));
  // No tilt sensor on this pad: its right stick rolls the device, fully and at once.
  EXPECT_NEAR(input().acceleration().x, std::sin(glm::radians(SdlInput::kMaxKeyTiltDegrees)), 1e-4);

  // A stick resting slightly off centre reads as centred.
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 3000);
  // 3000 / 32768 is about 0.09 and -2000 / 32768 about -0.06. The check is for exactly zero, so
  // small values must be cut off and not merely scaled down.
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, -2000);
  Frames(1);
  EXPECT_EQ(SdlInput::gamepad().leftStick, glm::vec2(0.0f));

  SDL_JoystickDetachVirtual(device);
  Frames(1);
  EXPECT_FALSE(SdlInput::gamepad().connected);
  // The right trigger was still fully pressed when the pad left, so its value must be cleared with
  // the connection or the throttle would stick at 1.
  EXPECT_EQ(SdlInput::Throttle(), 0.0f);
  EXPECT_FALSE(SdlInput::Rumble(1, 1, 100)) << "nothing to rumble";
}

TEST_F(SdlInputTest, ListenersSeeEveryEventAndCanLeave) {
  int seen = 0;
  // The comparison adds 1 for a key press and 0 for other events, which reach the listener as
  // well.
  const int id = sdl_->AddEventListener([&](const SDL_Event& e) { seen += e.type == SDL_KEYDOWN; });
  Key(SDL_SCANCODE_B, true);
  Frames(1);
  EXPECT_EQ(seen, 1);
  sdl_->RemoveEventListener(id);
  Key(SDL_SCANCODE_C, true);
  Frames(1);
  EXPECT_EQ(seen, 1);
  // The listener is gone but the key still reaches Input: listeners watch the events without
  // standing in their way.
  EXPECT_TRUE(input().GetKeyDown(Key::C));
}

}  // namespace
}  // namespace truck
