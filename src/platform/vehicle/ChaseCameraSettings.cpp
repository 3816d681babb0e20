/*
 * Registers the three framing values by name; the component has no behaviour and
 * ChaseCamera::SetTarget reads them.
 */
#include "platform/vehicle/ChaseCameraSettings.h"

#include "platform/object/Registry.h"

namespace truck {

TRUCK_COMPONENT(ChaseCameraSettings) {
  type.Field("height", &ChaseCameraSettings::height)
      .Field("distance", &ChaseCameraSettings::distance)
      .Field("lookHeight", &ChaseCameraSettings::lookHeight);
}

}  // namespace truck
