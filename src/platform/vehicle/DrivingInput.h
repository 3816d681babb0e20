#pragma once
// What the driver asks of a vehicle, gathered from every device the desktop build has: the on-screen
// driving buttons (throttle, brake, left, right, gear), the keyboard, an analog source (a gamepad, fed
// through SetAnalog) and, depending on the global steering mode, device tilt or a steering-wheel widget.
//
// UI buttons bind their press and release events to the operations registered below ("PressThrottle",
// "ReleaseThrottle", ... or "Press"/"Release" with a DrivingButton id); the wheel widget calls
// "SetWheel" with -100..100. A VehicleController on the same object (or referencing this one) reads
// throttle(), brake(), steer() in each physics step and consumes gear toggles.
//
// Keyboard: W / Up throttle, S / Down and Space brake, A / Left and D / Right steer, R toggles the gear.
// Keys steer in every mode, so a desktop player can always drive; with no key held the mode decides.
#include <functional>

#include "platform/object/Component.h"

namespace truck {

enum class DrivingButton : int { Throttle = 0, Brake = 1, Left = 2, Right = 3, Gear = 4 };

// How steering is read when no steering key is held. Global: the options menu sets it for every vehicle.
enum class SteeringMode : int { Buttons = 0, Tilt = 1, Wheel = 2 };

class DrivingInput : public Component {
 public:
  static SteeringMode steeringMode() { return mode_; }
  static void SetSteeringMode(SteeringMode mode);
  // The same from content or a settings screen: 0 buttons, 1 tilt, 2 wheel; others are logged and ignored.
  void SelectSteeringMode(int mode);

  // ---- the on-screen buttons ----
  void Press(int button);
  void Release(int button);
  void PressThrottle() { throttleHeld_ = true; }
  void ReleaseThrottle() { throttleHeld_ = false; }
  void PressBrake() { brakeHeld_ = true; }
  void ReleaseBrake() { brakeHeld_ = false; }
  void PressLeft() { leftHeld_ = true; }
  void ReleaseLeft() { leftHeld_ = false; }
  void PressRight() { rightHeld_ = true; }
  void ReleaseRight() { rightHeld_ = false; }
  // Toggles drive and reverse; the controller applies it in its next physics step.
  void Gear() { ++pendingGearToggles_; }
  // Releases every button (a panel hidden while a finger was down must not leave the throttle stuck).
  void ReleaseAll();

  // ---- steering wheel widget: -100 (full left) .. 100 (full right), or -1..1 ----
  void SetWheel(int percent);
  void SetWheelValue(float value);

  // ---- analog source (gamepad): throttle and brake 0..1, steer -1..1 (+ right) ----
  void SetAnalog(float throttle, float brake, float steer);
  // A device every driving input reads once a frame (the executable installs the gamepad's sticks and
  // triggers); none by default.
  struct Analog {
    float throttle = 0, brake = 0, steer = 0;
  };
  using AnalogSource = std::function<Analog()>;
  static void SetAnalogSource(AnalogSource source) { analogSource_ = std::move(source); }

  // ---- what the vehicle reads ----
  float throttle() const;  // 0..1
  float brake() const;     // 0..1
  float steer() const;     // -1 (left) .. 1 (right)
  // Gear toggles asked for since the last call.
  int TakeGearToggles();

  bool throttleHeld() const { return throttleHeld_; }
  bool brakeHeld() const { return brakeHeld_; }
  bool leftHeld() const { return leftHeld_; }
  bool rightHeld() const { return rightHeld_; }
  float wheelValue() const { return wheel_; }

  void Update() override;
  void OnDisable() override { ReleaseAll(); }

  // Tilt: acceleration.x in g that gives full lock, and the dead zone around level.
  float tiltFullLock = 0.5f;
  float tiltDeadZone = 0.05f;
  bool keyboardEnabled = true;

 private:
  static SteeringMode mode_;
  static inline AnalogSource analogSource_;
  bool throttleHeld_ = false, brakeHeld_ = false, leftHeld_ = false, rightHeld_ = false;
  float analogThrottle_ = 0, analogBrake_ = 0, analogSteer_ = 0;
  float wheel_ = 0;
  int pendingGearToggles_ = 0;
};

}  // namespace truck
