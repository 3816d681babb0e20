#pragma once
// Gamepad rumble as the game asks for it ("a heavy impact"). With a connected game controller the pulse
// goes to its rumble motors; without one, and always when headless, nothing happens. The device can be
// replaced (tests install a fake one to see the pulses).
#include <cstdint>
#include <memory>

namespace truck {

class RumbleDevice {
 public:
  virtual ~RumbleDevice() = default;
  virtual bool connected() = 0;
  // Strengths 0..1 for the low and high frequency motors.
  virtual bool Rumble(float low, float high, std::uint32_t milliseconds) = 0;
};

class Haptics {
 public:
  // A strong, short pulse. Returns whether a device took it.
  static bool HeavyImpact();
  static bool LightImpact();
  static bool Pulse(float low, float high, std::uint32_t milliseconds);

  // Pulses a device has taken since start (or the last ResetCount).
  static int pulseCount();
  static void ResetCount();

  // Replaces the device; nullptr goes back to the default (the first SDL game controller when windowed,
  // none when headless).
  static void SetDevice(std::unique_ptr<RumbleDevice> device);
  static void SetEnabled(bool enabled);
  static bool enabled();
};

}  // namespace truck
