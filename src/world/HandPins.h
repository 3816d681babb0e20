#pragma once
// Keeps a character's hands on two points of the scene (a driver's on the steering wheel): in every IK
// pass of the animator on this object both hand goals go, at full weight, to the position and rotation
// of `leftHand` and `rightHand`. A hand without its transform is left to the animation.
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace truck {

class Transform;

class HandPins : public Component {
 public:
  Ref<Transform> leftHand, rightHand;  // where each hand is held

  void OnAnimatorIK(int layer) override;
};

}  // namespace truck
