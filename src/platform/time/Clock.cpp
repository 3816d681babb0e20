#include "platform/time/Clock.h"

namespace truck {

Clock* Clock::current_ = nullptr;

Clock& Clock::Current() {
  return *current_;
}

Clock::Clock() : start_(std::chrono::steady_clock::now()) {
  current_ = this;
}

Clock::~Clock() {
  if (current_ == this) current_ = nullptr;
}

void Clock::BeginFrame(double unscaledDelta) {
  ++frame_;
  unscaledDelta_ = unscaledDelta;
  unscaledTime_ += unscaledDelta;
  deltaTime_ = unscaledDelta * timeScale_;
  time_ += deltaTime_;
  fixedAccumulator_ += deltaTime_;
}

double Clock::realtimeSinceStartup() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

int Clock::TakeFixedSteps(int maxSteps) {
  // A tolerance keeps 0.02 s worth of frames from rounding to one step short.
  int steps = 0;
  while (fixedAccumulator_ >= kFixedDeltaTime - 1e-9 && steps < maxSteps) {
    fixedAccumulator_ -= kFixedDeltaTime;
    ++steps;
  }
  // Falling behind (a slow frame at a high time scale) drops the excess rather than spiralling.
  if (steps == maxSteps && fixedAccumulator_ > kFixedDeltaTime) fixedAccumulator_ = 0;
  return steps;
}

}  // namespace truck
