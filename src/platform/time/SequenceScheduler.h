#pragma once
// Runs the timed sequences and scheduled calls of every component. Entries keep creation order, so
// resumption is reproducible. A sequence whose object is inactive is skipped without its wait running
// down: it is suspended, not lost, and goes on when the object is active again.
#include <vector>

#include "platform/time/Sequence.h"

namespace truck {

class Component;

class SequenceScheduler {
 public:
  SequenceScheduler() = default;
  ~SequenceScheduler();
  SequenceScheduler(const SequenceScheduler&) = delete;
  SequenceScheduler& operator=(const SequenceScheduler&) = delete;

  // Runs the sequence to its first wait before returning, as a started sequence does.
  SequenceHandle Start(Component& owner, Sequence sequence);
  ScheduledCall Schedule(Component& owner, double delay, double every, std::function<void()> call);

  // After Update: resumes sequences whose wait is over (dt and unscaledDt of this frame).
  void ResumePass(std::uint64_t frame, double dt, double unscaledDt);
  // After the sequences: runs the scheduled calls that are due.
  void ScheduledPass(double dt);
  // End of frame: resumes the sequences waiting for it.
  void EndOfFramePass(std::uint64_t frame);

  void StopAll(Component& owner);
  void CancelAll(Component& owner);
  // Ends everything owned by a component that is going away, destroying the coroutine frames.
  void Release(Component& owner);

  std::size_t sequenceCount() const { return sequences_.size(); }
  // The frame being run; the engine sets it at the start of each frame.
  void SetFrame(std::uint64_t frame) { frame_ = frame; }

 private:
  struct Entry {
    std::coroutine_handle<Sequence::promise_type> coroutine;
    Component* owner;
    std::shared_ptr<SequenceControl> control;
    std::uint64_t suspendFrame;
    // The current wait, copied out of the coroutine frame so that checking a pending wait touches
    // only this entry.
    WaitKind kind = WaitKind::NextFrame;
    double remaining = 0;
  };
  struct Call {
    Component* owner;
    double remaining;
    double every;  // < 0: once
    std::function<void()> call;
    std::shared_ptr<ScheduledControl> control;
  };

  void Resume(std::size_t index, std::uint64_t frame);
  bool Due(Entry& e, double dt, double unscaledDt);
  void Sweep();

  std::vector<Entry> sequences_;
  std::vector<Call> calls_;
  std::uint64_t frame_ = 0;
  bool sequencesDirty_ = false;
  bool callsDirty_ = false;
};

}  // namespace truck
