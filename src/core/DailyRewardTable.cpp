/*
 * Looks up a day's prize and settles a truck day against the trucks owned at that moment, without
 * changing anything.
 */
#include "core/DailyRewardTable.h"

#include "core/ProgressStore.h"

namespace truck {

DailyReward DailyRewardFor(int day) {
  if (day < 0 || day >= static_cast<int>(kDailyRewardDays.size())) return {};
  const DailyRewardDay& entry = kDailyRewardDays[static_cast<std::size_t>(day)];
  if (entry.prize == DailyPrize::Coins) return {entry.coins, -1};
  // With trucks 1 and 2 owned, this returns truck 3 and no coins.
  for (const int truck : kDailyRewardTrucks)
    if (!ProgressStore::OwnsTruck(truck)) return {0, truck};
  return {kTruckDayCoinsWhenAllOwned, -1};
}

}  // namespace truck
