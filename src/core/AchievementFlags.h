#pragma once
// Flags that mark an achievement as earned: "Achievement<n>Available" is written as 1, but only while its
// "Achievement<n>Claimed" reads 0, so a claimed achievement is never offered again.
#include "core/ProgressKeys.h"
#include "platform/store/Prefs.h"

namespace truck {

inline void OfferAchievement(int n) {
  if (Prefs::GetInt(keys::AchievementClaimed(n)) == 0) Prefs::SetInt(keys::AchievementAvailable(n), 1);
}

}  // namespace truck
