#pragma once
// The ad switches document: one object with the member "AdIds", an array of one entry per app:
//   {"AdIds": [{"BundleId": "com.truckmissions.game", "ShowAdsFlag": true,
//               "ShowRewardedInterstitialAdsFlag": false, "ShowCustomNativeAdsFlag": true,
//               "ShowAdmobNativeAdsFlag": false, "ShowBannerAdsFlag": true, "ShowRewardedAdsFlag": true,
//               "BundleVersionCode": "0.9", "InterstitialAdDelayTime": "10", "RewardedAdDelayTime": "30"}]}
// Members come in any order; a member left out (or null) takes its default. The delays travel as strings
// holding decimal integers and are parsed only when the entry is applied.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace truck {

struct AdSwitchEntry {
  std::optional<std::string> bundleId;  // the app the entry is for; none matches no app
  bool showInterstitials = false;       // "ShowAdsFlag"
  bool showRewardedInterstitials = false;
  bool showPromotionPanels = false;  // "ShowCustomNativeAdsFlag"
  bool showNativeAds = false;        // "ShowAdmobNativeAdsFlag"
  bool showBanners = true;
  bool showRewardedAds = true;
  std::optional<std::string> versionSwitchedOff;  // "BundleVersionCode": every switch off in that version
  std::string interstitialDelay = "10";
  std::string rewardedDelay = "30";
};

// The entries of a document, or nothing with the reason in `error` (naming the member's JSON path) when
// the text is not such a document.
std::optional<std::vector<AdSwitchEntry>> ParseAdSwitches(std::string_view text, std::string& error);

// A delay as the document writes it: a decimal integer, optionally signed, blanks around it allowed.
std::optional<int> ParseDelaySeconds(std::string_view text);

}  // namespace truck
