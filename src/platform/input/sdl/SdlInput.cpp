/*
 * Feeds Input from SDL's devices and keeps a snapshot of the first gamepad for the static getters.
 * Poll drains the event queue, showing each event to the listeners before Handle translates it,
 * then reads the gamepad and last works out the tilt, which depends on both the keys and the stick
 * just read. Gamepads enter and leave pads_ through device events, in order of connection, and the
 * front one is the one read and shaken. The static getters also work without an instance, giving a
 * disconnected gamepad.
 */
#include "platform/input/sdl/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"

namespace truck {

SdlInput* SdlInput::current_ = nullptr;

// The ranges rely on letters, digits 1 to 9 and F keys being consecutive in both enums:
// SDL_SCANCODE_3 lies 2 above SDL_SCANCODE_1, so it gives Digit1 + 2 = Digit3.
Key KeyFromScancode(int scancode) {
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
    return static_cast<Key>(static_cast<int>(Key::A) + (scancode - SDL_SCANCODE_A));
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
    return static_cast<Key>(static_cast<int>(Key::Digit1) + (scancode - SDL_SCANCODE_1));
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
    return static_cast<Key>(static_cast<int>(Key::F1) + (scancode - SDL_SCANCODE_F1));
  switch (scancode) {
    // SDL places 0 after 9 while Key places it before 1, so it cannot join the digit range.
    case SDL_SCANCODE_0:
      return Key::Digit0;
    case SDL_SCANCODE_SPACE:
      return Key::Space;
    case SDL_SCANCODE_TAB:
      return Key::Tab;
    case SDL_SCANCODE_ESCAPE:
      return Key::Escape;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return Key::Return;
    case SDL_SCANCODE_BACKSPACE:
      return Key::Backspace;
    case SDL_SCANCODE_UP:
      return Key::Up;
    case SDL_SCANCODE_DOWN:
      return Key::Down;
    case SDL_SCANCODE_LEFT:
      return Key::Left;
    case SDL_SCANCODE_RIGHT:
      return Key::Right;
    case SDL_SCANCODE_LSHIFT:
      return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT:
      return Key::RightShift;
    case SDL_SCANCODE_LCTRL:
      return Key::LeftCtrl;
    case SDL_SCANCODE_RCTRL:
      return Key::RightCtrl;
    case SDL_SCANCODE_LALT:
      return Key::LeftAlt;
    case SDL_SCANCODE_RALT:
      return Key::RightAlt;
    default:
      return Key::Unknown;
  }
}

namespace {

// SDL numbers mouse buttons left 1, middle 2, right 3; the game's pointer buttons are left 0, right 1,
// middle 2.
int PointerButton(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      // Other buttons, such as the side ones, get an index that Input's range check drops.
      return -1;
  }
}

float Axis(SDL_GameController* c, SDL_GameControllerAxis axis) {
  // SDL axes run from -32768 to 32767, so the lowest value would land just below -1 without the
  // clamp.
  return std::clamp(static_cast<float>(SDL_GameControllerGetAxis(c, axis)) / 32767.0f, -1.0f, 1.0f);
}

// A round dead zone, rescaled so the stick still reaches 1 at its edge.
glm::vec2 Stick(SDL_GameController* c, SDL_GameControllerAxis x, SDL_GameControllerAxis y) {
  // SDL's stick y grows downwards; negated here so that up is positive.
  const glm::vec2 raw{Axis(c, x), -Axis(c, y)};
  const float length = glm::length(raw);
  // Also keeps a zero length out of the division below.
  if (length <= SdlInput::kStickDeadZone) return glm::vec2{0.0f};
  const float scaled =
      std::min(1.0f, (length - SdlInput::kStickDeadZone) / (1.0f - SdlInput::kStickDeadZone));
  // Keeps the direction and changes only the length: a push of 0.575 gives (0.575 - 0.15) / 0.85 =
  // 0.5. A diagonal longer than 1 is held to 1.
  return raw * (scaled / length);
}

float Trigger(SDL_GameController* c, SDL_GameControllerAxis axis) {
  const float v = std::max(0.0f, Axis(c, axis));
  // A plain cut without rescaling: 0.04 reads as 0, and 0.06 stays 0.06.
  return v < 0.05f ? 0.0f : v;
}

// Lives as long as the program because gamepad() returns a reference to it.
const GamepadState kNoGamepad{};

}  // namespace

SdlInput::SdlInput() {
  current_ = this;
  if (SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) == 0) {
    // Remembers what was really started, so the destructor shuts down just that.
    subsystems_ = SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER;
  } else {
    log::Info("no gamepad support ({}): keyboard and mouse only", SDL_GetError());
    // Keyboard and mouse need only the events subsystem, so a failure of gamepad support does not
    // cost them.
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) == 0)
      subsystems_ = SDL_INIT_EVENTS;
    else
      log::Error("cannot start SDL's events: {}", SDL_GetError());
  }
}

SdlInput::~SdlInput() {
  // Controllers have to be closed while their subsystem is still running.
  for (const Pad& p : pads_) SDL_GameControllerClose(p.controller);
  pads_.clear();
  if (subsystems_) SDL_QuitSubSystem(subsystems_);
  if (current_ == this) current_ = nullptr;
}

SdlInput* SdlInput::Current() {
  return current_;
}

const GamepadState& SdlInput::gamepad() {
  return current_ ? current_->state_ : kNoGamepad;
}

int SdlInput::gamepadCount() {
  return current_ ? static_cast<int>(current_->pads_.size()) : 0;
}

bool SdlInput::Rumble(float low, float high, int ms) {
  // A duration of 0 or less is refused here, before the cast to unsigned could turn a negative one
  // into a very long rumble.
  if (!current_ || current_->pads_.empty() || ms <= 0) return false;
  const auto strength = [](float v) {
    // Maps 0..1 to SDL's 16-bit motor range: 0.5 gives 32767.5, rounded to 32768.
    return static_cast<Uint16>(std::lround(std::clamp(v, 0.0f, 1.0f) * 65535.0f));
  };
  return SDL_GameControllerRumble(current_->pads_.front().controller, strength(low), strength(high),
                                  static_cast<Uint32>(ms)) == 0;
}

int SdlInput::AddEventListener(EventListener listener) {
  listeners_.emplace_back(nextListener_, std::move(listener));
  // Ids count up from 1 and are not reused after a removal, so an old id cannot remove a newer
  // listener.
  return nextListener_++;
}

void SdlInput::RemoveEventListener(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void SdlInput::Poll(Input& input, double unscaledTime, std::uint64_t /*frame*/) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // A listener may remove itself while it runs: iterate over a copy.
    const auto listeners = listeners_;
    // Because of the copy, a listener removed during this event may still receive it, and one
    // added now starts with the next event.
    for (const auto& [id, listener] : listeners) listener(e);
    Handle(e, input);
  }
  ReadPad();
  // The first poll has no earlier time to measure from, so it counts as 0 seconds and the key tilt
  // does not jump.
  const double dt = lastPoll_ < 0 ? 0.0 : std::max(0.0, unscaledTime - lastPoll_);
  lastPoll_ = unscaledTime;
  UpdateTilt(input, dt);
}

void SdlInput::Handle(const SDL_Event& e, Input& input) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // SetKey ignores repeats of a held key, but after the release on focus loss a repeat would
      // count as a new press.
      if (e.key.repeat) break;
      input.SetKey(KeyFromScancode(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
      break;
    case SDL_MOUSEMOTION:
      input.SetPointerPosition({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // The position goes first so that the press lands where it happened, even without a motion
      // event before it.
      input.SetPointerPosition({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
      input.SetPointerButton(PointerButton(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
      break;
    case SDL_MOUSEWHEEL: {
      // With flipped ("natural") scrolling SDL reports the opposite sign; this undoes it.
      const float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      input.AddScroll({sign * e.wheel.preciseX, sign * e.wheel.preciseY});
      break;
    }
    case SDL_TEXTINPUT:
      input.AddText(e.text.text);
      break;
    case SDL_QUIT:
      Engine::Current().app().Quit();
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
        Engine::Current().app().Quit();
      } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Keys released while another window has focus never arrive here; let go of them all.
        for (int k = 1; k < static_cast<int>(Key::Count); ++k) input.SetKey(static_cast<Key>(k), false);
      }
      break;
    case SDL_CONTROLLERDEVICEADDED:
      // For an added device SDL's which is a device index; for a removed one it is the instance
      // id. The two are not interchangeable.
      OpenPad(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      ClosePad(e.cdevice.which);
      break;
    default:
      break;
  }
}

void SdlInput::OpenPad(int deviceIndex) {
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  // A device may be announced more than once; the instance id shows that it is already open.
  if (std::any_of(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.id == id; })) return;
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (!controller) {
    log::Error("cannot open gamepad {}: {}", deviceIndex, SDL_GetError());
    return;
  }
  // SDL delivers sensor data only once the sensor is enabled, so a pad that has one but cannot
  // enable it counts as having none.
  const bool accelerometer = SDL_GameControllerHasSensor(controller, SDL_SENSOR_ACCEL) &&
                             SDL_GameControllerSetSensorEnabled(controller, SDL_SENSOR_ACCEL, SDL_TRUE) == 0;
  pads_.push_back(
      {SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller)), controller, accelerometer});
  const char* name = SDL_GameControllerName(controller);
  log::Info("gamepad connected: {}{}", name ? name : "unnamed", accelerometer ? " (with tilt sensor)" : "");
}

void SdlInput::ClosePad(std::int32_t instanceId) {
  auto it = std::find_if(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.id == instanceId; });
  if (it == pads_.end()) return;
  SDL_GameControllerClose(it->controller);
  // If this was the front pad, the next one connected takes over from the coming ReadPad on.
  pads_.erase(it);
  log::Info("gamepad disconnected");
}

void SdlInput::ReadPad() {
  if (pads_.empty()) {
    // Without the reset, the sticks and triggers of an unplugged pad would stay at their last
    // values.
    state_ = {};
    return;
  }
  SDL_GameController* c = pads_.front().controller;
  GamepadState s;
  s.connected = true;
  const char* name = SDL_GameControllerName(c);
  s.name = name ? name : "";
  s.leftStick = Stick(c, SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY);
  s.rightStick = Stick(c, SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY);
  s.leftTrigger = Trigger(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
  s.rightTrigger = Trigger(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
  // The cast works because GamepadButton follows SDL's numbering; keep the two in step.
  for (int b = 0; b < static_cast<int>(GamepadButton::Count); ++b)
    s.buttons[static_cast<std::size_t>(b)] =
        SDL_GameControllerGetButton(c, static_cast<SDL_GameControllerButton>(b)) != 0;
  s.hasAccelerometer = pads_.front().accelerometer;
  state_ = std::move(s);
}

void SdlInput::UpdateTilt(Input& input, double dt) {
  // Gravity as seen by a device rolled by this angle: 0 gives (0, -1, 0) and 30 gives about (0.5,
  // -0.87, 0).
  const auto rolled = [](float degrees) {
    const float r = glm::radians(degrees);
    return glm::vec3{std::sin(r), -std::cos(r), 0.0f};
  };
  if (!pads_.empty() && pads_.front().accelerometer) {
    float a[3] = {0, 0, 0};
    // If the sensor cannot be read this time, the stick and keys below take over.
    if (SDL_GameControllerGetSensorData(pads_.front().controller, SDL_SENSOR_ACCEL, a, 3) == 0) {
      // SDL reports the reaction to gravity in m/s² (+y when level); the game's tilt is gravity in g.
      input.SetTilt(glm::vec3{-a[0], -a[1], -a[2]} / SDL_STANDARD_GRAVITY);
      return;
    }
  }
  // The keys roll the device gradually, as hands would; letting go levels it again.
  const bool left = input.GetKey(Key::Q) || input.GetKey(Key::Left);
  const bool right = input.GetKey(Key::E) || input.GetKey(Key::Right);
  // Both directions held cancel out to level.
  const float target = (right ? kMaxKeyTiltDegrees : 0.0f) - (left ? kMaxKeyTiltDegrees : 0.0f);
  // 30 degrees in 0.25 s is 120 degrees per second, so a frame of 1/60 s moves 2 degrees and full
  // tilt takes 15 such frames.
  const float step = static_cast<float>(dt) * kMaxKeyTiltDegrees / kKeyTiltSeconds;
  keyTiltDegrees_ += std::clamp(target - keyTiltDegrees_, -step, step);
  const float stick = state_.connected ? state_.rightStick.x : 0.0f;
  // The dead zone makes a resting stick exactly 0, which hands control to the keys. A stick at 0.5
  // tilts 15 degrees at once, without the gradual roll.
  input.SetTilt(rolled(stick != 0 ? stick * kMaxKeyTiltDegrees : keyTiltDegrees_));
}

}  // namespace truck
