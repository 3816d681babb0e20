/*
 * Forwards a component's calls to its game object and, through that object's world, to the
 * sequence scheduler. The component passes itself along as owner, which is what the stop and
 * cancel calls select by. The game object pointer is used unchecked, so it must be set before
 * these calls.
 */
#include "platform/object/Component.h"

#include "platform/object/GameObject.h"
#include "platform/object/World.h"
#include "platform/time/SequenceScheduler.h"

namespace truck {

Component::~Component() = default;

Transform& Component::transform() const {
  return gameObject_->transform();
}
const std::string& Component::name() const {
  return gameObject_->name();
}
const std::string& Component::tag() const {
  return gameObject_->tag();
}
bool Component::CompareTag(std::string_view tag) const {
  return gameObject_->CompareTag(tag);
}

void Component::SetEnabled(bool enabled) {
  // Setting the same value again does not notify the world. The flag changes first, so the world
  // sees the new state.
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  gameObject_->world().OnEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_->activeInHierarchy();
}

SequenceHandle Component::StartSequence(Sequence sequence) {
  return gameObject_->world().scheduler().Start(*this, std::move(sequence));
}

void Component::StopAllSequences() {
  gameObject_->world().scheduler().StopAll(*this);
}

ScheduledCall Component::Schedule(double delay, std::function<void()> call) {
  // Passes -1 where ScheduleRepeating passes its interval.
  return gameObject_->world().scheduler().Schedule(*this, delay, -1, std::move(call));
}

ScheduledCall Component::ScheduleRepeating(double first, double every, std::function<void()> call) {
  return gameObject_->world().scheduler().Schedule(*this, first, every, std::move(call));
}

void Component::CancelScheduled() {
  gameObject_->world().scheduler().CancelAll(*this);
}

}  // namespace truck
