#pragma once
// The waits every part of the game shares. They are constant objects: waiting on one records its length
// in the waiting sequence's own frame, so a wait costs no allocation.
#include "platform/time/Sequence.h"

namespace truck::waits {

inline constexpr WaitForSeconds oneSecond{1.0f};
inline constexpr WaitForSeconds tenSeconds{10.0f};
inline constexpr WaitForSeconds halfSecond{0.5f};
inline constexpr WaitForSeconds twoHundredths{0.02f};

}  // namespace truck::waits
