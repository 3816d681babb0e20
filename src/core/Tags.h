#pragma once
// The tags by which objects of different folders recognise each other, compared exactly (case
// included). The zone tags the truck reacts to are listed with their reactions in mission/ZoneTable.h.
#include <string_view>

#include "platform/time/SharedWaits.h"

namespace truck::tags {

inline constexpr std::string_view Player = "Player";
inline constexpr std::string_view Hurdle = "Hurdle";

}  // namespace truck::tags
