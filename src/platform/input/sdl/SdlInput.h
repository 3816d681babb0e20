#pragma once
// The devices of a windowed run, read through SDL: keyboard (by key position, so WASD works on any
// layout), mouse (window pixels, origin top-left), wheel, typed text, window close, and gamepads through
// SDL's game controller API, plugged in and out at any time. This is the one place that takes events
// from SDL's queue; other modules (the UI, the window) see every event through AddEventListener.
//
// Device tilt, for the tilt steering mode, comes from the gamepad's accelerometer when it has one, else
// from its right stick, else from the keys Q/E or Left/Right, which roll the "device" up to 30 degrees.
#include <bitset>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/input/Input.h"

union SDL_Event;
struct _SDL_GameController;

namespace truck {

// In SDL's order of game controller buttons.
enum class GamepadButton : int {
  A,
  B,
  X,
  Y,
  Back,
  Guide,
  Start,
  LeftStick,
  RightStick,
  LeftShoulder,
  RightShoulder,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight,
  Count
};

struct GamepadState {
  bool connected = false;
  std::string name;
  glm::vec2 leftStick{0.0f};  // -1..1 each axis, +y up, dead zone removed
  glm::vec2 rightStick{0.0f};
  float leftTrigger = 0;  // 0..1
  float rightTrigger = 0;
  std::bitset<static_cast<std::size_t>(GamepadButton::Count)> buttons;  // held
  bool hasAccelerometer = false;

  bool Button(GamepadButton b) const { return buttons[static_cast<std::size_t>(b)]; }
};

class SdlInput final : public InputSource {
 public:
  static constexpr float kMaxKeyTiltDegrees = 30;
  static constexpr float kKeyTiltSeconds = 0.25f;  // from level to full tilt
  static constexpr float kStickDeadZone = 0.15f;

  // Starts SDL's event and game controller subsystems (the window starts video).
  SdlInput();
  ~SdlInput() override;
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // The live instance, or nullptr when the run has no SDL devices (headless).
  static SdlInput* Current();

  void Poll(Input& input, double unscaledTime, std::uint64_t frame) override;

  // The first connected gamepad as of the last poll; a disconnected state when there is none.
  static const GamepadState& gamepad();
  static int gamepadCount();
  // Driving axes of the gamepad: throttle and brake 0..1 (right and left trigger), steering -1..1 (left
  // stick x). All 0 without a gamepad.
  static float Throttle() { return gamepad().rightTrigger; }
  static float Brake() { return gamepad().leftTrigger; }
  static float Steering() { return gamepad().leftStick.x; }
  // Shakes the gamepad: motor strengths 0..1 for ms milliseconds. False when no gamepad can rumble.
  static bool Rumble(float low, float high, int ms);

  // Called with every SDL event before it is read here; returns an id for RemoveEventListener.
  using EventListener = std::function<void(const SDL_Event&)>;
  int AddEventListener(EventListener listener);
  void RemoveEventListener(int id);

 private:
  struct Pad {
    std::int32_t id;
    _SDL_GameController* controller;
    bool accelerometer;
  };
  void Handle(const SDL_Event& e, Input& input);
  void OpenPad(int deviceIndex);
  void ClosePad(std::int32_t instanceId);
  void ReadPad();
  void UpdateTilt(Input& input, double dt);

  static SdlInput* current_;
  std::uint32_t subsystems_ = 0;
  std::vector<Pad> pads_;
  GamepadState state_;
  std::vector<std::pair<int, EventListener>> listeners_;
  int nextListener_ = 1;
  double lastPoll_ = -1;
  float keyTiltDegrees_ = 0;
};

// The Key at an SDL scancode; Key::Unknown for keys the game does not use.
Key KeyFromScancode(int scancode);

}  // namespace truck
