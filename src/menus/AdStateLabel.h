#pragma once
// A debugging label for testers: with the developer flag on it shows every frame whether the mediation
// adapter has an interstitial or a rewarded video in progress, one text each; otherwise both stay empty.
#include "platform/object/Component.h"
#include "platform/ui/Widgets.h"

namespace truck {

class AdStateLabel : public Component {
 public:
  Ref<Text> interstitialText;
  Ref<Text> rewardedText;

  void Update() override;
};

}  // namespace truck
