/*
 * Runs the label through five parameter sets and compares its two texts after a single frame. Each
 * set gives the developer mode flag, the flags of an optional ads component and the strings
 * expected. The ads object is made before the label, and the frame runs only once both text
 * references are assigned.
 */
#include <gmock/gmock.h>

#include <optional>

#include "ads/MediationAds.h"
#include "menus/AdStateLabel.h"
#include "platform/app/Application.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

struct AdStateCase {
  const char* name;
  bool developer;
  // An empty optional makes the test create no MediationAds at all. That must read the same as two
  // false flags: NoAdapter and Idle expect equal strings.
  std::optional<std::pair<bool, bool>> inProgress;  // interstitial, rewarded; none: no mediation adapter
  std::string interstitialText, rewardedText;
};

class AdStateLabels : public EngineTest, public ::testing::WithParamInterface<AdStateCase> {};

TEST_P(AdStateLabels, ShowTheAdapterStateEveryFrameForDevelopersOnly) {
  const AdStateCase& c = GetParam();
  engine().app().SetDeveloperMode(c.developer);
  if (c.inProgress) {
    auto& ads = Make("Ads").AddComponent<MediationAds>();
    ads.SetEnabled(false);  // the state is all the label reads; the SDK stays unstarted
    ads.interstitialInProgress = c.inProgress->first;
    ads.rewardedInProgress = c.inProgress->second;
  }
  auto& label = Make("Debug").AddComponent<AdStateLabel>();
  label.interstitialText = Ref<Text>(&Make("Interstitial").AddComponent<Text>());
  label.rewardedText = Ref<Text>(&Make("Rewarded").AddComponent<Text>());
  Frames(1);
  // With developer mode off both texts are empty even though both flags are true, as
  // PlayersSeeNothing has it.
  EXPECT_EQ(label.interstitialText->text, c.interstitialText);
  EXPECT_EQ(label.rewardedText->text, c.rewardedText);
}

INSTANTIATE_TEST_SUITE_P(
    Debug, AdStateLabels,
    ::testing::Values(AdStateCase{"Idle", true, std::pair{false, false}, "isInterstitialInProgress False",
                                  "isRewardedInProgress False"},
                      AdStateCase{"Interstitial", true, std::pair{true, false},
                                  "isInterstitialInProgress True", "isRewardedInProgress False"},
                      AdStateCase{"Rewarded", true, std::pair{false, true}, "isInterstitialInProgress False",
                                  "isRewardedInProgress True"},
                      AdStateCase{"NoAdapter", true, std::nullopt, "isInterstitialInProgress False",
                                  "isRewardedInProgress False"},
                      AdStateCase{"PlayersSeeNothing", false, std::pair{true, true}, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace truck::testing
