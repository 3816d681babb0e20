/*
 * Start puts Animate on a repeating schedule, and each call fires the trigger once if the animator
 * can be seen to be active.
 */
#include "world/RepeatingAnimation.h"

#include "platform/animation/Animator.h"
#include "platform/object/GameObject.h"
#include "platform/object/Registry.h"

namespace truck {

void RepeatingAnimation::Awake() {
  if (!animator) animator = GetComponent<Animator>();
}

void RepeatingAnimation::Start() {
  // With the default times of 1 and 5, Animate runs at 1, 6, 11 seconds and so on.
  ScheduleRepeating(waitTime, repeatTime, [this] { Animate(); });
}

void RepeatingAnimation::Animate() {
  if (animator && animator->gameObject().activeInHierarchy()) animator->SetTrigger(kAnimate);
}

TRUCK_COMPONENT(RepeatingAnimation) {
  type.Field("animator", &RepeatingAnimation::animator)
      .Field("waitTime", &RepeatingAnimation::waitTime)
      .Field("repeatTime", &RepeatingAnimation::repeatTime)
      .Op("Animate", &RepeatingAnimation::Animate);
}

}  // namespace truck
