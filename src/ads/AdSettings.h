#pragma once
// The ad settings of the build, read from assets/ads/settings.json:
//   {"mediation": {"sdkKey": "", "interstitialUnitId": "...", "rewardedUnitId": "..."},
//    "banners": {"appId": "...", "unitId": "...", "secondUnitId": "...",
//                "singleSize": "SmartBanner", "singlePosition": "Bottom"},
//    "switches": {"serverUrl": "", "bundledDocument": "ads/switches.json"},
//    "vast": {"interstitialUrl": "", "rewardedUrl": "", "bannerUrl": "", "timeoutSeconds": 8},
//    "houseAds": {"rewardedSeconds": 10, "interstitialSeconds": 5, "interstitialSkipAfter": 2,
//                 "trailers": ["cargoTrailer", "oilTankerTrailer"]}}
// The SDK key is a secret of the ad account: it is never written to the log. A missing or malformed file,
// a member of the wrong type and an unknown member are logged as errors naming the file and the JSON path;
// every value not read keeps its default.
#include <filesystem>
#include <string>
#include <vector>

#include "ads/BannerAds.h"
#include "platform/sdk/BannerNetwork.h"
#include "platform/sdk/VastAdSource.h"

namespace truck {

class Resources;

// The game's own ads, filled when no ad server has one.
struct HouseAdSettings {
  double rewardedSeconds = 10;       // watched to the end, a rewarded house ad pays
  double interstitialSeconds = 5;    // an interstitial closes by itself after this
  double interstitialSkipAfter = 2;  // and may be closed from here on
  // The trailer drawn behind each promoted truck, by truck number in turn: a box van, a tank, ...
  std::vector<std::string> trailers = {"cargoTrailer", "oilTankerTrailer"};
  std::string showroomScene = "MainMenu";  // where the trucks for sale and their prices are
  std::string gameplayScene = "GamePlay";  // where the level list is
};

struct AdSettings {
  static constexpr const char* kAssetPath = "ads/settings.json";

  std::string sdkKey;  // the mediation account's key; empty until the build supplies it
  std::string interstitialUnitId = "ENTER_INTERSTITIAL_AD_UNIT_ID_HERE";
  std::string rewardedUnitId = "ENTER_REWARD_AD_UNIT_ID_HERE";

  std::string bannerAppId;
  std::string bannerUnitId;        // the first (or only) banner
  std::string secondBannerUnitId;  // the second banner of the two-banner layout
  BannerAds::Size singleBannerSize = BannerAds::Size::SmartBanner;
  BannerPosition singleBannerPosition = BannerPosition::Bottom;

  std::string serverUrl;                               // the remote ad switches; empty: the bundled document
  std::string switchesDocument = "ads/switches.json";  // asset path of the bundled document

  VastSourceSettings vast;  // no address: no ad server in the waterfall
  HouseAdSettings house;

  static AdSettings Load(const std::filesystem::path& file);
  // The settings file under the asset folders.
  static AdSettings LoadAsset(const Resources& resources);
};

}  // namespace truck
