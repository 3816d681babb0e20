#pragma once
// What happens in the city that the running mission reacts to. The city raises these events and never
// sees who listens: the mission adds its listeners when it starts and removes them when it ends. The
// events outlive every scene, so a listener that goes away must remove itself.
#include "platform/object/Event.h"

namespace truck {

struct CityEvents {
  // The truck ran over a police officer (raised once per officer).
  static Event& OfficerRunOver();
  // A toll plaza took its toll from the player's balance (raised once per plaza).
  static Event& TollCharged();
};

}  // namespace truck
