/*
 * Each frame reads the developer flag and either blanks both texts or rewrites them from the
 * mediation adapter's two progress flags.
 */
#include "menus/AdStateLabel.h"

#include <string>

#include "ads/MediationAds.h"
#include "platform/app/Application.h"
#include "platform/engine/Engine.h"
#include "platform/object/Registry.h"

namespace truck {
namespace {

void SetText(const Ref<Text>& label, std::string text) {
  if (label) label->text = std::move(text);
}

std::string Flag(const char* name, bool on) {
  return std::string(name) + (on ? " True" : " False");
}

}  // namespace

void AdStateLabel::Update() {
  if (!Engine::Current().app().developerMode()) {
    // Blanked on each frame with the flag off, so words written earlier vanish once the flag is
    // cleared.
    SetText(interstitialText, {});
    SetText(rewardedText, {});
    return;
  }
  const MediationAds* ads = MediationAds::Instance();
  // With no adapter instance the test yields false and the text reads "isInterstitialInProgress
  // False".
  SetText(interstitialText, Flag("isInterstitialInProgress", ads && ads->interstitialInProgress));
  SetText(rewardedText, Flag("isRewardedInProgress", ads && ads->rewardedInProgress));
}

TRUCK_COMPONENT(AdStateLabel) {
  type.Field("interstitialText", &AdStateLabel::interstitialText)
      .Field("rewardedText", &AdStateLabel::rewardedText);
}

}  // namespace truck
