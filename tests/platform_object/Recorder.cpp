/*
 * Registers Recorder as a component type and describes no fields for it.
 */
#include "platform_object/Recorder.h"

#include "platform/object/Registry.h"

namespace truck::testing {
TRUCK_COMPONENT(Recorder) {}
}  // namespace truck::testing
