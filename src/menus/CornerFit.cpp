/*
 * Each frame compares the two world positions, gets a sign from Direction and adds that many steps
 * to the element's local scale. Nothing here moves the marker, so the fit ends only if the scaling
 * itself carries it level with the reference.
 */
#include "menus/CornerFit.h"

#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/object/Registry.h"
#include "platform/object/Transform.h"

namespace truck {

namespace {
// +1 to grow, -1 to shrink, 0 to leave the element as it is.
int Direction(CornerFit::Corner corner, const glm::vec3& marker, const glm::vec3& reference) {
  if (marker.x == reference.x || marker.y == reference.y) return 0;
  const bool right = marker.x > reference.x;
  const bool above = marker.y > reference.y;
  switch (corner) {
    case CornerFit::Corner::BottomLeft:
      // Growing needs both axes: a marker at (3, 2) against a reference at (1, 1) gives 1, while
      // (3, 0) gives -1.
      return right && above ? 1 : -1;
    case CornerFit::Corner::TopRight:
      return !right && !above ? 1 : -1;
  }
  return 0;
}
}  // namespace

void CornerFit::Update() {
  const glm::vec3 marker = transform().position();
  // Comes before the fitting test, so the marker can be logged with fitting off.
  if (logMarker) log::Error("({:.3f}, {:.3f}, {:.3f})", marker.x, marker.y, marker.z);
  if (!fitting || !objectToScale || !reference) return;
  const int direction = Direction(corner, marker, reference->transform().position());
  if (direction == 0) return;
  Transform& element = objectToScale->transform();
  element.SetLocalScale(element.localScale() + static_cast<float>(direction) * step);
}

TRUCK_COMPONENT(CornerFit) {
  type.Field("fitting", &CornerFit::fitting)
      .Field("logMarker", &CornerFit::logMarker)
      .Field("objectToScale", &CornerFit::objectToScale)
      .Field("corner", &CornerFit::corner)
      .Field("reference", &CornerFit::reference)
      .Field("step", &CornerFit::step);
}

}  // namespace truck
