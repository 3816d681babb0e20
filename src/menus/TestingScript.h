#pragma once
// A debugging label: shows every frame whether an interstitial or a rewarded video is in progress.
#include <functional>

#include "platform/object/Component.h"
#include "platform/ui/Widgets.h"

namespace truck {

class TestingScript : public Component {
 public:
  struct AdFlags {
    bool isInterstitialInProgress = false;
    bool isRewardedInProgress = false;
  };
  // Where the flags come from: the ad adapter installs its own reader when it is created (the menus
  // cannot include the ads layer). Unset, both read false.
  static inline std::function<AdFlags()> adFlags;

  Ref<Text> a, b, c;  // c is not written

  void Update() override;
};

}  // namespace truck
