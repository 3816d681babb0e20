/*
 * Keeps coroutines and timed callbacks in two vectors that the frame's passes walk in creation
 * order. A pass goes by index up to the count taken at its start, because the code it runs may
 * append entries and move the storage. Stopping and cancelling set flags in control blocks shared
 * with the handles, and flagged entries are erased after a pass's loop so that indices hold during
 * it. Release goes further and destroys a component's coroutine frames at once. The counters on
 * each owner let StopAll, CancelAll and Release skip the search when it has nothing here.
 */
#include "platform/time/SequenceScheduler.h"

#include <algorithm>

#include "platform/object/Component.h"
#include "platform/object/GameObject.h"

namespace truck {
namespace {
// Waits compare against a small tolerance so that sixty frames of 1/60 s make one second exactly, whatever
// the rounding of the sum.
constexpr double kEpsilon = 1e-6;

bool OwnerActive(const Component* owner) {
  return owner->gameObject().activeInHierarchy();
}
}  // namespace

SequenceScheduler::~SequenceScheduler() {
  // Entries emptied by Release have no frame left and are skipped. Owners are not touched, so they
  // may already be gone.
  for (Entry& e : sequences_)
    if (e.coroutine) e.coroutine.destroy();
}

SequenceHandle SequenceScheduler::Start(Component& owner, Sequence sequence) {
  const std::uint64_t frame = frame_;
  auto control = std::make_shared<SequenceControl>();
  auto coroutine = sequence.Release();
  // An empty sequence gets a handle that already reads as done, and no entry is made.
  if (!coroutine) {
    control->done = true;
    return SequenceHandle(control);
  }
  sequences_.push_back({coroutine, &owner, control, frame, WaitKind::NextFrame, 0});
  ++owner.sequenceCount_;
  const std::size_t index = sequences_.size() - 1;
  // A started sequence runs up to its first wait at once, even on an inactive object.
  coroutine.resume();
  // The first run may have started other sequences and reallocated the vector, so the entry is
  // fetched by index afterwards.
  Entry& e = sequences_[index];
  // Stamping the current frame keeps ResumePass from resuming it again in the same frame: started
  // in Update of frame 7, it next runs in frame 8 at the earliest.
  e.suspendFrame = frame;
  e.kind = coroutine.promise().kind;
  e.remaining = coroutine.promise().remaining;
  if (coroutine.done()) {
    e.control->done = true;
    sequencesDirty_ = true;
  }
  return SequenceHandle(control);
}

// The delay becomes the first countdown. Nothing runs here, even with a delay of 0: the call waits
// for a ScheduledPass, and one added during that pass waits for the next.
ScheduledCall SequenceScheduler::Schedule(Component& owner, double delay, double every,
                                          std::function<void()> call) {
  auto control = std::make_shared<ScheduledControl>();
  calls_.push_back({&owner, delay, every, std::move(call), control});
  ++owner.scheduledCount_;
  return ScheduledCall(control);
}

// Counts a timed wait down as well as testing it, so it must run at most once per entry and frame.
bool SequenceScheduler::Due(Entry& e, double dt, double unscaledDt) {
  switch (e.kind) {
    case WaitKind::NextFrame:
      return true;
    case WaitKind::GameSeconds:
      // A wait of 0.5 at dt 0.2 goes 0.3, 0.1, -0.1 and ends on the third pass. The overshoot is
      // dropped, since Resume overwrites remaining with the next wait's value.
      e.remaining -= dt;
      return e.remaining <= kEpsilon;
    case WaitKind::RealSeconds:
      e.remaining -= unscaledDt;
      return e.remaining <= kEpsilon;
    // These are left to EndOfFramePass.
    case WaitKind::EndOfFrame:
      return false;
    default:
      break;
  }
  // The remaining kinds need a condition or a handle, which stay in the coroutine frame.
  auto& p = e.coroutine.promise();
  switch (p.kind) {
    case WaitKind::Until:
      return p.condition();
    case WaitKind::While:
      return !p.condition();
    case WaitKind::Handle:
      // A stopped sequence counts as over too, otherwise one waiting for it would hang.
      return !p.awaited || p.awaited->done || p.awaited->stopped;
    default:
      return true;
  }
}

void SequenceScheduler::ResumePass(std::uint64_t frame, double dt, double unscaledDt) {
  // Sequences started during this pass are not visited again in it.
  const std::size_t count = sequences_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Entry& e = sequences_[i];
    if (!e.coroutine || e.control->stopped || e.control->done) {
      sequencesDirty_ = true;
      continue;
    }
    // The activity test comes before Due because Due would run the countdown of an inactive
    // object.
    if (e.suspendFrame == frame || !OwnerActive(e.owner)) continue;
    if (!Due(e, dt, unscaledDt)) continue;
    Resume(i, frame);
  }
  Sweep();
}

void SequenceScheduler::Resume(std::size_t index, std::uint64_t frame) {
  auto coroutine = sequences_[index].coroutine;
  auto& promise = coroutine.promise();
  // The finished wait's condition and handle are dropped before the body goes on, so they do not
  // carry over into the next wait.
  promise.condition = nullptr;
  promise.awaited.reset();
  // Resuming may start sequences, which only appends: the index stays valid, the reference may not.
  coroutine.resume();
  Entry& e = sequences_[index];
  e.suspendFrame = frame;
  e.kind = promise.kind;
  e.remaining = promise.remaining;
  if (coroutine.done()) {
    e.control->done = true;
    sequencesDirty_ = true;
  }
}

// There is no suspendFrame test here, so a sequence that began this wait earlier in the same frame
// is resumed in that frame.
void SequenceScheduler::EndOfFramePass(std::uint64_t frame) {
  const std::size_t count = sequences_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Entry& e = sequences_[i];
    if (!e.coroutine || e.control->stopped) continue;
    if (e.kind != WaitKind::EndOfFrame || !OwnerActive(e.owner)) continue;
    Resume(i, frame);
  }
  Sweep();
}

void SequenceScheduler::ScheduledPass(double dt) {
  const std::size_t count = calls_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (calls_[i].control->cancelled) {
      callsDirty_ = true;
      continue;
    }
    if (!OwnerActive(calls_[i].owner)) continue;
    calls_[i].remaining -= dt;
    if (calls_[i].remaining > kEpsilon) continue;
    // Copy what the call needs: it may schedule more and so move the entries.
    auto call = calls_[i].call;
    auto control = calls_[i].control;
    if (calls_[i].every < 0) {
      control->cancelled = true;
    } else {
      // Adding to the leftover instead of resetting keeps the average rate: with every 0.5, a call
      // that is 0.01 late is next due in 0.49. One call runs per pass, so after a long frame the
      // missed ones follow in later passes. The floor keeps an interval of 0 moving forward.
      calls_[i].remaining += std::max(calls_[i].every, 1e-4);
    }
    // The entry is updated before this, since the callback may move the vector or cancel its own
    // call.
    call();
    callsDirty_ = true;
  }
  if (callsDirty_) {
    std::erase_if(calls_, [](const Call& c) {
      if (!c.control->cancelled) return false;
      --c.owner->scheduledCount_;
      return true;
    });
    callsDirty_ = false;
  }
}

void SequenceScheduler::Sweep() {
  if (!sequencesDirty_) return;
  std::erase_if(sequences_, [](Entry& e) {
    if (e.coroutine && !e.coroutine.done() && !e.control->stopped) return false;
    // Without a frame, Release has already adjusted the count and the owner may be gone, so the
    // owner must not be touched.
    if (e.coroutine) {
      e.control->done = true;
      e.coroutine.destroy();
      --e.owner->sequenceCount_;
    }
    return true;
  });
  sequencesDirty_ = false;
}

// Sets flags without destroying frames, because the caller may itself be one of these sequences,
// still running.
void SequenceScheduler::StopAll(Component& owner) {
  if (owner.sequenceCount_ == 0) return;
  for (Entry& e : sequences_)
    if (e.owner == &owner) e.control->stopped = true;
  sequencesDirty_ = true;
}

void SequenceScheduler::CancelAll(Component& owner) {
  if (owner.scheduledCount_ == 0) return;
  for (Call& c : calls_)
    if (c.owner == &owner) c.control->cancelled = true;
  callsDirty_ = true;
}

void SequenceScheduler::Release(Component& owner) {
  if (owner.sequenceCount_ > 0) {
    for (Entry& e : sequences_) {
      if (e.owner != &owner || !e.coroutine) continue;
      e.control->stopped = true;
      e.coroutine.destroy();
      // An empty handle makes the passes and Sweep skip this entry before they reach the owner
      // pointer.
      e.coroutine = {};
      --owner.sequenceCount_;
    }
    sequencesDirty_ = true;
  }
  // Cancelling before erasing lets handles held elsewhere see that the call has ended.
  CancelAll(owner);
  if (owner.scheduledCount_ > 0) {
    std::erase_if(calls_, [&](const Call& c) { return c.owner == &owner; });
    owner.scheduledCount_ = 0;
  }
}

}  // namespace truck
