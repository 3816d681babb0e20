#pragma once
// Grows or shrinks an element step by step every frame until a marker (this component's own object)
// meets a reference point on one axis. The marker stands for one corner of the element: for the
// bottom-left corner the element grows while the marker is above and to the right of the reference
// (inside the area) and shrinks while it is strictly on another side; for the top-right corner the same
// holds with below and to the left. A marker level with the reference on either axis changes nothing,
// so the element settles there, moving by one step a frame. The step is per frame, not per second.
//
// Positions are world positions of the two objects' transforms, the scale is the element's local
// scale. The default step of 0.01 on every axis is the fixed-step fit; set `step` for another one.
#include <glm/glm.hpp>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace truck {

class GameObject;

class CornerFit : public Component {
 public:
  enum class Corner : int { BottomLeft = 0, TopRight = 1 };

  bool fitting = false;    // the element changes only while set
  bool logMarker = false;  // writes the marker's position to the log (as an error) every frame
  Ref<GameObject> objectToScale;
  Corner corner = Corner::BottomLeft;
  Ref<GameObject> reference;
  glm::vec3 step{0.01f, 0.01f, 0.01f};

  void Update() override;
};

}  // namespace truck
