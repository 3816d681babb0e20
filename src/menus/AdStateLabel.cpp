#include "menus/AdStateLabel.h"

#include "platform/object/Registry.h"

namespace truck {

namespace {
const char* TrueFalse(bool flag) {
  return flag ? "True" : "False";
}
}  // namespace

void AdStateLabel::Update() {
  const AdState state = readAdState ? readAdState() : AdState{};
  if (interstitialText)
    interstitialText->text =
        std::string("isInterstitialInProgress ") + TrueFalse(state.interstitialInProgress);
  if (rewardedText)
    rewardedText->text = std::string("isRewardedInProgress ") + TrueFalse(state.rewardedInProgress);
}

TRUCK_COMPONENT(AdStateLabel) {
  type.Field("interstitialText", &AdStateLabel::interstitialText)
      .Field("rewardedText", &AdStateLabel::rewardedText);
}

}  // namespace truck
