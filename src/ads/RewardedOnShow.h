#pragma once
// Asks for a rewarded video each time its object becomes enabled while the network is reachable, first
// recording its number as the rewarded video asked for.
#include "platform/object/Component.h"

namespace truck {

class RewardedOnShow : public Component {
 public:
  int rewardedAdNumber = 0;

  void OnEnable() override;
};

}  // namespace truck
