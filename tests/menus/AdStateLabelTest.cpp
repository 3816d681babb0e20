#include <gmock/gmock.h>

#include "menus/AdStateLabel.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

struct AdStateCase {
  bool interstitial, rewarded;
  std::string interstitialText, rewardedText;
};

class AdStateLabels : public EngineTest, public ::testing::WithParamInterface<AdStateCase> {};

TEST_P(AdStateLabels, ShowTheAdStateEveryFrame) {
  GameObject& o = Make("Debug");
  auto& label = o.AddComponent<AdStateLabel>();
  label.interstitialText = Ref<Text>(&Make("Interstitial").AddComponent<Text>());
  label.rewardedText = Ref<Text>(&Make("Rewarded").AddComponent<Text>());
  const AdStateLabel::AdState state{GetParam().interstitial, GetParam().rewarded};
  AdStateLabel::readAdState = [state] { return state; };
  Frames(1);
  AdStateLabel::readAdState = nullptr;
  EXPECT_EQ(label.interstitialText->text, GetParam().interstitialText);
  EXPECT_EQ(label.rewardedText->text, GetParam().rewardedText);
}

INSTANTIATE_TEST_SUITE_P(Debug, AdStateLabels,
                         ::testing::Values(AdStateCase{false, false, "isInterstitialInProgress False",
                                                       "isRewardedInProgress False"},
                                           AdStateCase{true, false, "isInterstitialInProgress True",
                                                       "isRewardedInProgress False"},
                                           AdStateCase{false, true, "isInterstitialInProgress False",
                                                       "isRewardedInProgress True"}));

using AdStateLabelTest = EngineTest;

TEST_F(AdStateLabelTest, WithoutAReaderBothReadFalse) {
  GameObject& o = Make("Debug");
  auto& label = o.AddComponent<AdStateLabel>();
  label.interstitialText = Ref<Text>(&Make("Interstitial").AddComponent<Text>());
  label.rewardedText = Ref<Text>(&Make("Rewarded").AddComponent<Text>());
  Frames(1);
  EXPECT_EQ(label.interstitialText->text, "isInterstitialInProgress False");
  EXPECT_EQ(label.rewardedText->text, "isRewardedInProgress False");
}

}  // namespace
}  // namespace truck::testing
