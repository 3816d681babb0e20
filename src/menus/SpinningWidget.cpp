/*
 * Adds one rotation step per Update and lets content set the size of that step.
 */
#include "menus/SpinningWidget.h"

#include "platform/object/Registry.h"
#include "platform/object/Transform.h"

namespace truck {

void SpinningWidget::Update() {
  transform().Rotate({0, 0, degreesPerFrame});
}

TRUCK_COMPONENT(SpinningWidget) {
  type.Field("degreesPerFrame", &SpinningWidget::degreesPerFrame);
}

}  // namespace truck
