#pragma once
// The coin shop: a panel that shows the balance of the moment it was opened (it does not follow later
// changes while open) and offers free coins for a rewarded video. A watched video pays through the coin
// wallet's rewarded-video payout (1000 coins outside a mission).
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/ui/Widgets.h"

namespace truck {

class CoinShop : public Component {
 public:
  // The reward kinds the shop asks videos for.
  static constexpr int kFreeCoins = 1;

  static inline Ref<CoinShop> instance;  // the shop created last

  Ref<Text> coinsText;
  Ref<GameObject> shopPanel;
  int currentReward = 0;  // the reward kind last asked for

  void Awake() override;
  void OnEnable() override;

  void WatchVideoForFreeCoins();
  void Open();
  void Close();

 private:
  void ShowBalance();
};

}  // namespace truck
