#pragma once
// Button targets for ads: an interstitial, or a rewarded video recorded under the generic number 9999 or
// under the button's own number. Rewarded videos are asked for only while the network is reachable.
#include "platform/object/Component.h"

namespace truck {

class AdButtons : public Component {
 public:
  static constexpr int kGenericRewardedNumber = 9999;

  void ShowInterstitial();
  void ShowRewarded();
  void ShowRewardedNumber(int number);
  bool IsNetworkReachable() const;
};

}  // namespace truck
