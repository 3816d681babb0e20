#pragma once
// The coin balance and the payout hooks of rewarded videos, daily rewards and achievements. One instance
// lives for the whole run, reached through Instance().
#include <functional>

#include "core/Singleton.h"
#include "platform/object/Event.h"

namespace truck {

class Data_Container : public Singleton<Data_Container> {
 public:
  static inline int currentRewardedAdId = 0;
  Event onCoinsUpdate;  // raised after every write of the balance

  void Start() override;

  int Coins() const;
  // Stores the balance as given (it may go negative) and raises onCoinsUpdate, also when unchanged.
  void SetCoins(int coins);

  // A completed rewarded video: the running mission pays it, the menus add 1000 coins.
  void RewardedAdWatched();
  static void DailyRewardCallBack(int day, int reward);
  static void TimeRewardCallBack(int index);
  static void OnAchievementCallBack(int id);
  static void AchievementAddProgress(int id, int count);

  // The running mission takes the rewarded-video payout while it lives (core cannot see gameplay, so
  // gameplay registers itself here). A null handler gives the payout back to the menus.
  static void SetMissionRewardHandler(std::function<void()> handler);
};

}  // namespace truck
