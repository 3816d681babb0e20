#pragma once
// The fly-by: flies the camera it sits on along one of the level's authored segments each time it is
// enabled, taking 2.5 s per segment whatever its length, and disables itself at the segment's end.
// Segments are used in order and never reused: a level needs one per activation.
#include <cstdint>

#include "platform/object/GameObject.h"

namespace truck {

class FlyByCamera : public Component {
 public:
  // Every segment takes this long, so the speeds follow from its length and turn.
  static constexpr float kSegmentSeconds = 2.5f;

  Ref<Transform> startPos;
  Ref<Transform> endPos;
  float moveSpeed = 50.0f;    // units per second
  float rotateSpeed = 50.0f;  // degrees per second
  std::int32_t counter = 0;   // index of the next segment

  void OnEnable() override;
  void Update() override;
  void OnDisable() override;
};

}  // namespace truck
