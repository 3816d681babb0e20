#pragma once
// Turns the game time of frames into whole steps of a fixed length. Motion written as "so much per
// step" (a glide closing a share of the gap, a bar filling by a hundredth) then lasts the same game
// time at every frame rate: at 60 frames per second each frame is one step, at 300 a step comes every
// fifth frame, at 30 each frame takes two. Paused (time scale 0), no step is due.
#include "platform/time/Clock.h"

namespace truck {

class FixedSteps {
 public:
  static constexpr double kDefaultStep = 1.0 / 60.0;

  explicit FixedSteps(double step = kDefaultStep) : step_(step) {}

  // The steps due once `elapsed` more seconds of game time have passed.
  int Take(double elapsed) {
    carried_ += elapsed;
    // The tolerance keeps a frame of exactly one step from losing it to rounding.
    const int due = static_cast<int>(carried_ / step_ + 1e-6);
    carried_ -= due * step_;
    if (carried_ < 0) carried_ = 0;
    return due;
  }
  // The steps due in the current frame; call once per frame.
  int TakeFrame() { return Take(Clock::Current().deltaTimeExact()); }

 private:
  double step_;
  double carried_ = 0;
};

}  // namespace truck
