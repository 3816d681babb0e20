/*
 * Merges held buttons, keys, analog values and the steering mode into throttle, brake and steer.
 * Presses and releases only store state; the priority between sources is settled each time a value
 * is read. Gear requests are counted instead, and wait until TakeGearToggles collects them. The
 * steering mode and the analog source are shared by all instances, while held flags, wheel
 * position and pending toggles belong to one.
 */
#include "platform/vehicle/DrivingInput.h"

#include <algorithm>
#include <cmath>

#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/object/Registry.h"

namespace truck {

SteeringMode DrivingInput::mode_ = SteeringMode::Buttons;

namespace {
bool Key2(Key a, Key b) {
  const Input& in = Input::Current();
  return in.GetKey(a) || in.GetKey(b);
}
}  // namespace

void DrivingInput::SetSteeringMode(SteeringMode mode) {
  mode_ = mode;
}

void DrivingInput::SelectSteeringMode(int mode) {
  // Checked before the cast, so steer() meets only modes it has a case for; the bounds must follow
  // the enum if it grows.
  if (mode < 0 || mode > 2) {
    log::Error("DrivingInput on '{}': unknown steering mode {} (0 buttons, 1 tilt, 2 wheel)",
               gameObject().path(), mode);
    return;
  }
  SetSteeringMode(static_cast<SteeringMode>(mode));
}

void DrivingInput::Press(int button) {
  // Each known button returns from its case, so only an id outside the enum reaches the log line.
  switch (static_cast<DrivingButton>(button)) {
    case DrivingButton::Throttle:
      return PressThrottle();
    case DrivingButton::Brake:
      return PressBrake();
    case DrivingButton::Left:
      return PressLeft();
    case DrivingButton::Right:
      return PressRight();
    case DrivingButton::Gear:
      return Gear();
  }
  log::Error("DrivingInput on '{}': unknown driving button {}", gameObject().path(), button);
}

void DrivingInput::Release(int button) {
  switch (static_cast<DrivingButton>(button)) {
    case DrivingButton::Throttle:
      return ReleaseThrottle();
    case DrivingButton::Brake:
      return ReleaseBrake();
    case DrivingButton::Left:
      return ReleaseLeft();
    case DrivingButton::Right:
      return ReleaseRight();
    case DrivingButton::Gear:
      return;  // the toggle happened on press
  }
  log::Error("DrivingInput on '{}': unknown driving button {}", gameObject().path(), button);
}

void DrivingInput::ReleaseAll() {
  // The wheel value and the pending gear toggles are not touched here, so both outlast a disable.
  throttleHeld_ = brakeHeld_ = leftHeld_ = rightHeld_ = false;
  analogThrottle_ = analogBrake_ = analogSteer_ = 0;
}

void DrivingInput::SetWheel(int percent) {
  // 50 becomes 0.5, and 150 becomes 1.5, which SetWheelValue then limits to 1.
  SetWheelValue(static_cast<float>(percent) / 100.0f);
}

void DrivingInput::SetWheelValue(float value) {
  wheel_ = std::clamp(value, -1.0f, 1.0f);
}

void DrivingInput::SetAnalog(float throttle, float brake, float steer) {
  analogThrottle_ = std::clamp(throttle, 0.0f, 1.0f);
  analogBrake_ = std::clamp(brake, 0.0f, 1.0f);
  analogSteer_ = std::clamp(steer, -1.0f, 1.0f);
}

float DrivingInput::throttle() const {
  // A held button hides the analog value, and a key overrides both with full throttle.
  float t = throttleHeld_ ? 1.0f : analogThrottle_;
  if (keyboardEnabled && Key2(Key::W, Key::Up)) t = 1.0f;
  return t;
}

float DrivingInput::brake() const {
  float b = brakeHeld_ ? 1.0f : analogBrake_;
  if (keyboardEnabled && (Key2(Key::S, Key::Down) || Input::Current().GetKey(Key::Space))) b = 1.0f;
  return b;
}

float DrivingInput::steer() const {
  if (keyboardEnabled) {
    // Opposite keys cancel to 0, which counts as no key held and lets the sources below decide.
    const float keys = (Key2(Key::D, Key::Right) ? 1.0f : 0.0f) - (Key2(Key::A, Key::Left) ? 1.0f : 0.0f);
    if (keys != 0) return keys;
  }
  // Any analog deflection outranks the mode; only an exact 0 passes the decision on.
  if (analogSteer_ != 0) return analogSteer_;
  switch (mode_) {
    case SteeringMode::Buttons:
      return (rightHeld_ ? 1.0f : 0.0f) - (leftHeld_ ? 1.0f : 0.0f);
    case SteeringMode::Tilt: {
      const float x = Input::Current().acceleration().x;
      // The second test keeps the divisor below positive when the two settings are equal or
      // swapped.
      if (std::abs(x) <= tiltDeadZone || tiltFullLock <= tiltDeadZone) return 0;
      // Measured from the edge of the dead zone, so steering grows from 0 without a jump. With the
      // defaults, x = -0.275 gives 0.225 / 0.45 = 0.5, returned as -0.5.
      const float magnitude = (std::abs(x) - tiltDeadZone) / (tiltFullLock - tiltDeadZone);
      return std::copysign(std::min(magnitude, 1.0f), x);
    }
    case SteeringMode::Wheel:
      return wheel_;
  }
  return 0;
}

int DrivingInput::TakeGearToggles() {
  // Reads and clears in one go, so a toggle is handed out once; two presses between calls return
  // 2.
  return std::exchange(pendingGearToggles_, 0);
}

void DrivingInput::Update() {
  // Key edges live for one frame; latch them so a frame without a physics step does not lose them.
  if (keyboardEnabled && Input::Current().GetKeyDown(Key::R)) Gear();
  if (analogSource_) {
    // An installed source overwrites the analog values on every Update, so a value set by hand
    // lasts only until then.
    const Analog a = analogSource_();
    SetAnalog(a.throttle, a.brake, a.steer);
  }
}

TRUCK_COMPONENT(DrivingInput) {
  type.Field("tiltFullLock", &DrivingInput::tiltFullLock)
      .Field("tiltDeadZone", &DrivingInput::tiltDeadZone)
      .Field("keyboardEnabled", &DrivingInput::keyboardEnabled)
      .Op("Press", &DrivingInput::Press)
      .Op("Release", &DrivingInput::Release)
      .Op("PressThrottle", &DrivingInput::PressThrottle)
      .Op("ReleaseThrottle", &DrivingInput::ReleaseThrottle)
      .Op("PressBrake", &DrivingInput::PressBrake)
      .Op("ReleaseBrake", &DrivingInput::ReleaseBrake)
      .Op("PressLeft", &DrivingInput::PressLeft)
      .Op("ReleaseLeft", &DrivingInput::ReleaseLeft)
      .Op("PressRight", &DrivingInput::PressRight)
      .Op("ReleaseRight", &DrivingInput::ReleaseRight)
      .Op("Gear", &DrivingInput::Gear)
      .Op("ReleaseAll", &DrivingInput::ReleaseAll)
      .Op("SetWheel", &DrivingInput::SetWheel)
      .Op("SelectSteeringMode", &DrivingInput::SelectSteeringMode);
}

}  // namespace truck
