/*
 * Sends rumble pulses to whichever device is current and counts those that were accepted. Pulse is
 * the single path: the enabled switch is tested first, then a device is chosen, asked whether it
 * is connected and told to rumble. The switch, the count and both devices live in one shared
 * state, and the device is chosen anew on each pulse, so a replacement takes effect at once.
 */
#include "platform/vehicle/Haptics.h"

#include <SDL.h>

#include <algorithm>

#include "platform/engine/Engine.h"

namespace truck {
namespace {

// The first game controller SDL knows, opened lazily. Never initialises SDL itself: the window layer
// owns SDL's life, and until it has brought up the controller subsystem there is no controller.
class SdlRumble final : public RumbleDevice {
 public:
  ~SdlRumble() override { Close(); }
  bool connected() override { return Open() != nullptr; }
  bool Rumble(float low, float high, std::uint32_t ms) override {
    SDL_GameController* pad = Open();
    if (!pad) return false;
    const auto scale = [](float v) { return static_cast<Uint16>(std::clamp(v, 0.0f, 1.0f) * 65535.0f); };
    // SDL reports success as 0. A strength of 0.5 scales to 32767, and the clamp keeps the cast
    // within 16 bits.
    return SDL_GameControllerRumble(pad, scale(low), scale(high), ms) == 0;
  }

 private:
  SDL_GameController* Open() {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return nullptr;
    // An unplugged pad fails this test; it is then closed and the search starts again, so a
    // reconnected pad is found on a later call.
    if (pad_ && SDL_GameControllerGetAttached(pad_)) return pad_;
    Close();
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_IsGameController(i) && (pad_ = SDL_GameControllerOpen(i))) return pad_;
    return nullptr;
  }
  void Close() {
    // Once the subsystem has shut down the handle must not reach SDL any more, so it is only
    // forgotten.
    if (pad_ && SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_GameControllerClose(pad_);
    pad_ = nullptr;
  }
  SDL_GameController* pad_ = nullptr;
};

struct State {
  std::unique_ptr<RumbleDevice> device;  // set by a caller
  std::unique_ptr<SdlRumble> sdl;
  int pulses = 0;
  bool enabled = true;
};

State& state() {
  static State s;
  return s;
}

RumbleDevice* Device() {
  State& s = state();
  // An installed device is used even when headless; the checks below concern only the SDL one.
  if (s.device) return s.device.get();
  if (!Engine::HasCurrent() || Engine::Current().options().headless) return nullptr;
  if (!s.sdl) s.sdl = std::make_unique<SdlRumble>();
  return s.sdl.get();
}

}  // namespace

bool Haptics::Pulse(float low, float high, std::uint32_t milliseconds) {
  if (!state().enabled) return false;
  RumbleDevice* d = Device();
  if (!d || !d->connected() || !d->Rumble(low, high, milliseconds)) return false;
  ++state().pulses;
  return true;
}

bool Haptics::HeavyImpact() {
  return Pulse(1.0f, 1.0f, 250);
}

bool Haptics::LightImpact() {
  return Pulse(0.3f, 0.5f, 80);
}

int Haptics::pulseCount() {
  return state().pulses;
}

void Haptics::ResetCount() {
  state().pulses = 0;
}

void Haptics::SetDevice(std::unique_ptr<RumbleDevice> device) {
  state().device = std::move(device);
}

void Haptics::SetEnabled(bool enabled) {
  state().enabled = enabled;
}

bool Haptics::enabled() {
  return state().enabled;
}

}  // namespace truck
