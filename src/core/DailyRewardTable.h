#pragma once
// What each day of the seven-day reward calendar pays, days counted from 0: coins on five days and a
// truck on days 2 and 5. A truck day unlocks the first of trucks 1, 2, 3 and 4 (in that order) not yet
// owned; once all four are owned it pays kTruckDayCoinsWhenAllOwned coins instead, so no day of the
// calendar is ever empty.
#include <array>

namespace truck {

enum class DailyPrize { Coins, Truck };

struct DailyRewardDay {
  DailyPrize prize;
  int coins;  // what a coin day pays
};

inline constexpr std::array<DailyRewardDay, 7> kDailyRewardDays{{{DailyPrize::Coins, 5000},
                                                                 {DailyPrize::Coins, 10000},
                                                                 {DailyPrize::Truck, 0},
                                                                 {DailyPrize::Coins, 20000},
                                                                 {DailyPrize::Coins, 25000},
                                                                 {DailyPrize::Truck, 0},
                                                                 {DailyPrize::Coins, 30000}}};
inline constexpr std::array<int, 4> kDailyRewardTrucks{1, 2, 3, 4};
inline constexpr int kTruckDayCoinsWhenAllOwned = 15000;

// One day's payout as it stands now.
struct DailyReward {
  int coins = 0;   // added to the balance
  int truck = -1;  // the truck it unlocks, or -1
};

// What claiming `day` would pay with the trucks owned now; nothing for a day outside 0..6.
DailyReward DailyRewardFor(int day);

}  // namespace truck
