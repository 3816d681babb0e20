#pragma once
// The frame clock: game time (scaled, stands still at time scale 0), unscaled time, real time since
// start, frame count, and the fixed 50 Hz step. Inside a fixed step deltaTime() is the fixed step.
#include <chrono>
#include <cstdint>

namespace truck {

class Clock {
 public:
  static constexpr double kFixedDeltaTime = 0.02;

  Clock();
  ~Clock();
  static Clock& Current();

  // Starts a frame of the given unscaled length.
  void BeginFrame(double unscaledDelta);

  double time() const { return time_; }
  float deltaTime() const { return static_cast<float>(inFixedStep_ ? kFixedDeltaTime : deltaTime_); }
  double deltaTimeExact() const { return inFixedStep_ ? kFixedDeltaTime : deltaTime_; }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  double unscaledTime() const { return unscaledTime_; }
  float unscaledDeltaTime() const { return static_cast<float>(unscaledDelta_); }
  double unscaledDeltaExact() const { return unscaledDelta_; }
  double realtimeSinceStartup() const;
  std::uint64_t frameCount() const { return frame_; }
  double fixedTime() const { return fixedTime_; }

  // Fixed steps due in this frame; the engine runs them.
  int TakeFixedSteps(int maxSteps);
  void SetInFixedStep(bool in) { inFixedStep_ = in; }
  void AdvanceFixed() { fixedTime_ += kFixedDeltaTime; }

 private:
  static Clock* current_;
  std::chrono::steady_clock::time_point start_;
  double time_ = 0, deltaTime_ = 0, unscaledTime_ = 0, unscaledDelta_ = 0, fixedTime_ = 0;
  double fixedAccumulator_ = 0;
  float timeScale_ = 1;
  std::uint64_t frame_ = 0;
  bool inFixedStep_ = false;
};

// The clock as game code reads it.
struct Time {
  static double time() { return Clock::Current().time(); }
  static float deltaTime() { return Clock::Current().deltaTime(); }
  static float timeScale() { return Clock::Current().timeScale(); }
  static void SetTimeScale(float scale) { Clock::Current().SetTimeScale(scale); }
  static double unscaledTime() { return Clock::Current().unscaledTime(); }
  static float unscaledDeltaTime() { return Clock::Current().unscaledDeltaTime(); }
  static double realtimeSinceStartup() { return Clock::Current().realtimeSinceStartup(); }
  static std::uint64_t frameCount() { return Clock::Current().frameCount(); }
  static float fixedDeltaTime() { return static_cast<float>(Clock::kFixedDeltaTime); }
};

}  // namespace truck
