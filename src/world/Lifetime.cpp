/*
 * Hands its own object to a delayed Destroy once, when it starts.
 */
#include "world/Lifetime.h"

#include "platform/object/Instantiate.h"
#include "platform/object/Registry.h"

namespace truck {

void Lifetime::Start() {
  Destroy(&gameObject(), time);
}

TRUCK_COMPONENT(Lifetime) {
  type.Field("time", &Lifetime::time);
}

}  // namespace truck
