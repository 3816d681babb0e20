/*
 * Writes the IK goals of both hands from two scene transforms whenever the animator runs an IK
 * pass; the layer number is ignored.
 */
#include "world/HandPins.h"

#include "platform/animation/Animator.h"
#include "platform/object/Registry.h"

namespace truck {
namespace {

// Position and rotation carry separate weights, so both are set. An empty `to` returns before any
// goal or weight is touched.
void Pin(Animator& animator, AvatarGoal goal, const Ref<Transform>& to) {
  if (!to) return;
  animator.SetIKPosition(goal, to->position());
  animator.SetIKRotation(goal, to->rotation());
  animator.SetIKPositionWeight(goal, 1);
  animator.SetIKRotationWeight(goal, 1);
}

}  // namespace

void HandPins::OnAnimatorIK(int) {
  Animator* animator = GetComponent<Animator>();
  if (!animator) return;
  Pin(*animator, AvatarGoal::LeftHand, leftHand);
  Pin(*animator, AvatarGoal::RightHand, rightHand);
}

TRUCK_COMPONENT(HandPins) {
  type.Field("leftHand", &HandPins::leftHand).Field("rightHand", &HandPins::rightHand);
}

}  // namespace truck
