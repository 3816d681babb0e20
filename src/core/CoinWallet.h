#pragma once
// The coin balance, and the payouts that land in it: rewarded videos, daily rewards, timed rewards.
// Every write of the balance raises `balanceChanged` on the wallet of the run (the long-lived one of the
// first scene); reading and writing work whether or not that wallet exists, so no caller needs a
// fallback of its own.
#include <functional>

#include "core/Singleton.h"
#include "platform/object/Event.h"

namespace truck {

class CoinWallet : public Singleton<CoinWallet> {
 public:
  // The number of the rewarded video last asked for, stored by the requesters before each request
  // (9999 from the generic ad buttons). Every number pays the same.
  static inline int rewardedAdNumber = 0;

  Event balanceChanged;  // raised after every write of the balance

  void Start() override;

  static int Balance();
  // Stores the balance as given (it may go negative) and raises balanceChanged, also when unchanged.
  static void SetBalance(int coins);
  static void Add(int coins);

  // A completed rewarded video: the running mission pays it; else the video store counts one it asked
  // for; else 1000 coins.
  void RewardedAdWatched();
  // Day 0..6 of the reward calendar: coins on five days, a truck on days 2 and 5.
  static void PayDailyReward(int day);
  static void PayTimedReward(int index);

  // The running mission takes the rewarded-video payout while it lives (core cannot see the mission,
  // so the mission registers itself here). A null handler gives the payout back to the menus.
  static void SetMissionRewardHandler(std::function<void()> handler);
  // Outside a mission the rewarded-video store may take the payout of a video it asked for: the handler
  // gets rewardedAdNumber and answers whether it paid. A null handler leaves the flat 1000 coins.
  static void SetStoreRewardHandler(std::function<bool(int rewardedAdNumber)> handler);
};

}  // namespace truck
