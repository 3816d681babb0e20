#pragma once
// A debugging label: shows every frame whether an interstitial or a rewarded video is in progress, one
// text each.
#include <functional>

#include "platform/object/Component.h"
#include "platform/ui/Widgets.h"

namespace truck {

class AdStateLabel : public Component {
 public:
  struct AdState {
    bool interstitialInProgress = false;
    bool rewardedInProgress = false;
  };
  // Where the state comes from: the ad layer installs its reader (the menus cannot include that layer).
  // Unset, both read false.
  static inline std::function<AdState()> readAdState;

  Ref<Text> interstitialText;
  Ref<Text> rewardedText;

  void Update() override;
};

}  // namespace truck
