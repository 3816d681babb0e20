/*
 * Keeps each event in a function-local static, built at its first use.
 */
#include "world/CityEvents.h"

namespace truck {

Event& CityEvents::OfficerRunOver() {
  static Event event;
  return event;
}

Event& CityEvents::TollCharged() {
  static Event event;
  return event;
}

}  // namespace truck
