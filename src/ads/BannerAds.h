#pragma once
// The game's adapter of the banner SDK. On its first frame it starts the SDK and records whether any of
// its adapters became ready (networkReady, read by AdController before it asks for banners). It creates,
// shows, hides and destroys either one banner or two side by side at the top of the screen, as
// AdController's banner count says: two standard banners top left and top right by default, or one banner
// of the single-mode size and position. Each request replaces the banners of the one before.
//
// The SDK reports its adapters on its callback thread; that report only logs and sets the atomic flag.
// Every other call runs on the main thread. Every SDK call is wrapped: an error inside is logged and the
// operation ends without effect.
#include <atomic>
#include <optional>
#include <string>

#include "core/Singleton.h"
#include "platform/sdk/BannerNetwork.h"

namespace truck {

class BannerAds : public Singleton<BannerAds> {
 public:
  enum class Size : int { Banner = 0, SmartBanner = 1, MediumRectangle = 2, IABBanner = 3, Leaderboard = 4 };

  // Set once the SDK has reported at least one adapter ready; stays set for the run.
  static inline std::atomic<bool> networkReady{false};

  // From the installed ad settings when the component wakes.
  std::string appId;  // also a test device id of the request configuration
  std::string firstUnitId;
  std::string secondUnitId;
  Size singleSize = Size::SmartBanner;
  BannerPosition singlePosition = BannerPosition::Bottom;

  void Awake() override;
  void Start() override;

  // Destroys the banners of an earlier request and creates and loads the new one or two. The SDK shows a
  // banner by itself once it has loaded.
  void RequestBanners();
  // The first banner if there is one; in the two-banner layout also the second.
  void ShowBanners();
  void HideBanners();
  void DestroyBanners();

  bool IsNetworkReachable() const;

  // The SDK's size for a size number; any other number is the smart banner.
  static BannerSize SizeOf(Size size);

 private:
  bool TwoBanners() const;

  std::optional<BannerNetwork::BannerId> firstBanner_;
  std::optional<BannerNetwork::BannerId> secondBanner_;
};

}  // namespace truck
