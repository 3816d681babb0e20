#pragma once
// Asks for an interstitial each time its object becomes enabled: the screens that carry it are the moments
// interstitials may appear. The network is not tested here; the mediation adapter answers for it.
#include "platform/object/Component.h"

namespace truck {

class InterstitialOnShow : public Component {
 public:
  void OnEnable() override;
};

}  // namespace truck
