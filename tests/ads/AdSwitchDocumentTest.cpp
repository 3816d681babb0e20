/*
 * Checks ParseAdSwitches, which turns the JSON text of a switch document into a list of entries,
 * and ParseDelaySeconds, which turns the text of a delay into a number. A text of the wrong shape
 * gives no list and fills the error string, while a document with nothing in it succeeds with an
 * empty list. Delays stay text inside an entry, so their number is judged only in the second step.
 */
#include <gmock/gmock.h>

#include "ads/AdSwitchDocument.h"

namespace truck {
namespace {

TEST(AdSwitchDocument, MembersComeInAnyOrderAndThoseLeftOutTakeTheirDefaults) {
  std::string error;
  const auto entries = ParseAdSwitches(R"({"AdIds": [
      {"RewardedAdDelayTime": "45", "ShowAdsFlag": true, "BundleId": "com.truckmissions.game",
       "BundleVersionCode": "1.2", "ShowCustomNativeAdsFlag": true},
      {"BundleId": "com.othermaker.racer"}]})",
                                       error);
  ASSERT_TRUE(entries) << error;
  ASSERT_EQ(entries->size(), 2u);
  const AdSwitchEntry& mine = (*entries)[0];
  EXPECT_EQ(mine.bundleId, "com.truckmissions.game");
  EXPECT_TRUE(mine.showInterstitials);
  EXPECT_TRUE(mine.showPromotionPanels);
  EXPECT_EQ(mine.versionSwitchedOff, "1.2");
  EXPECT_EQ(mine.rewardedDelay, "45");
  // Defaults are filled in member by member: the rewarded delay was given and this one was not.
  EXPECT_EQ(mine.interstitialDelay, "10");
  const AdSwitchEntry& other = (*entries)[1];
  EXPECT_FALSE(other.showInterstitials);
  EXPECT_FALSE(other.showRewardedInterstitials);
  EXPECT_FALSE(other.showPromotionPanels);
  EXPECT_FALSE(other.showNativeAds);
  // The defaults are not uniform: when left out, banners and rewarded ads are on and the other
  // four flags are off.
  EXPECT_TRUE(other.showBanners);
  EXPECT_TRUE(other.showRewardedAds);
  EXPECT_FALSE(other.versionSwitchedOff);
  EXPECT_EQ(other.rewardedDelay, "30");
}

TEST(AdSwitchDocument, ADocumentWithoutEntriesHasNone) {
  // A null list counts as a missing one and is not a type error.
  for (const char* text : {R"({})", R"({"AdIds": []})", R"({"AdIds": null})"}) {
    std::string error;
    const auto entries = ParseAdSwitches(text, error);
    ASSERT_TRUE(entries) << text;
    EXPECT_TRUE(entries->empty()) << text;
  }
}

TEST(AdSwitchDocument, TextThatIsNotSuchADocumentIsRefusedWithWhere) {
  // The place is given by an index from zero and then the member, so the 7, second in its list, is
  // AdIds[1]. Text that is not JSON at all gets no such path. Types are strict: "true" in quotes
  // is no flag, and a bare 10 is no delay.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {R"({"AdIds": [{"BundleId": "x",}]})", "not valid JSON"},
      {R"({"AdIds": [{"BundleId": "x")", "not valid JSON"},
      {R"([{"BundleId": "x"}])", "expected an object"},
      {R"({"AdIds": {"BundleId": "x"}})", "AdIds: expected an array"},
      {R"({"AdIds": [{"BundleId": "x"}, 7]})", "AdIds[1]: expected an object"},
      {R"({"AdIds": [{"ShowAdsFlag": "true"}]})", "AdIds[0].ShowAdsFlag: expected true or false"},
      {R"({"AdIds": [{"InterstitialAdDelayTime": 10}]})",
       "AdIds[0].InterstitialAdDelayTime: expected a string"},
  };
  for (const auto& [text, why] : cases) {
    std::string error;
    EXPECT_FALSE(ParseAdSwitches(text, error)) << text;
    EXPECT_THAT(error, ::testing::HasSubstr(why)) << text;
  }
}

// Spaces around the number and one sign are accepted, but leftovers after the digits, as in 10s or
// 1.5, refuse the whole text. 99999999999 is all digits but does not fit a 32-bit int, so it gives
// no value instead of a wrapped one.
TEST(AdSwitchDocument, DelaysAreDecimalIntegers) {
  const std::vector<std::pair<const char*, std::optional<int>>> cases = {{"10", 10},
                                                                         {"0", 0},
                                                                         {" 7 ", 7},
                                                                         {"+3", 3},
                                                                         {"-2", -2},
                                                                         {"1.5", std::nullopt},
                                                                         {"", std::nullopt},
                                                                         {"ten", std::nullopt},
                                                                         {"10s", std::nullopt},
                                                                         {"+-1", std::nullopt},
                                                                         {"99999999999", std::nullopt}};
  for (const auto& [text, seconds] : cases) EXPECT_EQ(ParseDelaySeconds(text), seconds) << "'" << text << "'";
}

}  // namespace
}  // namespace truck
