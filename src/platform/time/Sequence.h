#pragma once
// Timed sequences: C++20 coroutines started on a component. A sequence waits between its steps with
//   co_await WaitForSeconds{2};          // game time (stands still at time scale 0)
//   co_await WaitForSecondsRealtime{1};  // real time
//   co_await nextFrame;                  // the next frame's resume pass
//   co_await endOfFrame;                 // the end of this frame
//   co_await WaitUntil{[&] { return done; }};
//   co_await otherHandle;                // until another sequence ends
// The engine resumes it after Update each frame once its wait is over. Waiting records the wait inside
// the coroutine's own frame, so a wait allocates nothing (a WaitUntil holds its condition).
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace truck {

struct WaitForSeconds {
  float seconds;
};
struct WaitForSecondsRealtime {
  float seconds;
};
struct NextFrame {};
struct EndOfFrame {};
inline constexpr NextFrame nextFrame{};
inline constexpr EndOfFrame endOfFrame{};
struct WaitUntil {
  std::function<bool()> condition;
};
struct WaitWhile {
  std::function<bool()> condition;
};

struct SequenceControl {
  bool stopped = false;
  bool done = false;
};

// Refers to a started sequence; stopping ends it before its next step. Copies refer to the same one.
class SequenceHandle {
 public:
  SequenceHandle() = default;
  explicit SequenceHandle(std::shared_ptr<SequenceControl> control) : control_(std::move(control)) {}
  void Stop() const {
    if (control_) control_->stopped = true;
  }
  bool running() const { return control_ && !control_->stopped && !control_->done; }
  explicit operator bool() const { return running(); }

 private:
  friend class Sequence;
  std::shared_ptr<SequenceControl> control_;
};

enum class WaitKind : std::uint8_t { NextFrame, GameSeconds, RealSeconds, EndOfFrame, Until, While, Handle };

class Sequence {
 public:
  struct promise_type {
    WaitKind kind = WaitKind::NextFrame;
    double remaining = 0;
    std::function<bool()> condition;
    std::shared_ptr<SequenceControl> awaited;

    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    std::suspend_always await_transform(const WaitForSeconds& w) {
      return Set(WaitKind::GameSeconds, w.seconds);
    }
    std::suspend_always await_transform(const WaitForSecondsRealtime& w) {
      return Set(WaitKind::RealSeconds, w.seconds);
    }
    std::suspend_always await_transform(NextFrame) { return Set(WaitKind::NextFrame, 0); }
    std::suspend_always await_transform(EndOfFrame) { return Set(WaitKind::EndOfFrame, 0); }
    std::suspend_always await_transform(WaitUntil w) {
      condition = std::move(w.condition);
      return Set(WaitKind::Until, 0);
    }
    std::suspend_always await_transform(WaitWhile w) {
      condition = std::move(w.condition);
      return Set(WaitKind::While, 0);
    }
    std::suspend_always await_transform(const SequenceHandle& h) {
      awaited = h.control_;
      return Set(WaitKind::Handle, 0);
    }

   private:
    std::suspend_always Set(WaitKind k, double seconds) {
      kind = k;
      remaining = seconds;
      return {};
    }
  };

  Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Sequence& operator=(Sequence&&) = delete;
  ~Sequence() {
    if (handle_) handle_.destroy();
  }

  // Gives the coroutine to the scheduler, which then owns it.
  std::coroutine_handle<promise_type> Release() { return std::exchange(handle_, {}); }

 private:
  explicit Sequence(std::coroutine_handle<promise_type> h) : handle_(h) {}
  std::coroutine_handle<promise_type> handle_;
};

struct ScheduledControl {
  bool cancelled = false;
};

// Refers to a scheduled call; cancelling it keeps it from running (again).
class ScheduledCall {
 public:
  ScheduledCall() = default;
  explicit ScheduledCall(std::shared_ptr<ScheduledControl> control) : control_(std::move(control)) {}
  void Cancel() const {
    if (control_) control_->cancelled = true;
  }
  bool pending() const { return control_ && !control_->cancelled; }

 private:
  std::shared_ptr<ScheduledControl> control_;
};

}  // namespace truck
