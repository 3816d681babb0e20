/*
 * Drives the banner SDK for AdController: Start initializes it, RequestBanners creates and loads
 * the banners, and the show, hide and destroy calls act on the ids kept from that request.
 * TwoBanners is asked afresh in each of these operations, so the controller's current banner count
 * decides whether the second banner takes part. An empty id means there is no such banner, and
 * calls for it are skipped.
 */
#include "ads/BannerAds.h"

#include <utility>
#include <vector>

#include "ads/AdController.h"
#include "ads/AdServices.h"
#include "ads/SdkCall.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/object/Registry.h"

namespace truck {
namespace {

constexpr const char* kSdk = "banner";

}  // namespace

void BannerAds::Awake() {
  Singleton::Awake();
  const AdSettings& settings = InstalledAdSettings();
  appId = settings.bannerAppId;
  firstUnitId = settings.bannerUnitId;
  secondUnitId = settings.secondBannerUnitId;
  singleSize = settings.singleBannerSize;
  singlePosition = settings.singleBannerPosition;
}

void BannerAds::Start() {
  if (Instance() != this) return;
  GuardedSdkCall(kSdk, [&] {
    BannerNetwork& sdk = BannerNetwork::Current();
    sdk.SetRequestConfiguration({"SIMULATOR", appId});
    // The callback captures nothing and writes only the static atomic flag, so a report arriving
    // on the SDK's thread does not depend on this component still existing.
    sdk.Initialize([](std::vector<BannerAdapterStatus> adapters) {
      for (const BannerAdapterStatus& adapter : adapters) {
        if (!adapter.ready) {
          log::Info("Adapter: {} not ready.", adapter.name);
          continue;
        }
        networkReady = true;
        log::Info("Adapter: {} is initialized.", adapter.name);
      }
    });
  });
}

// The switch has no default: SmartBanner and any number outside the enum both leave it and reach
// the smart size at the end.
BannerSize BannerAds::SizeOf(Size size) {
  switch (size) {
    case Size::Banner:
      return BannerSize::Standard();
    case Size::MediumRectangle:
      return BannerSize::MediumRectangle();
    case Size::IABBanner:
      return BannerSize::FullBanner();
    case Size::Leaderboard:
      return BannerSize::Leaderboard();
    case Size::SmartBanner:
      break;
  }
  return BannerSize::Smart();
}

bool BannerAds::TwoBanners() const {
  const AdController* controller = AdController::Instance();
  // Without a controller the layout is the two-banner one.
  return !controller || controller->bannerCount == AdController::BannerCount::Dual;
}

void BannerAds::RequestBanners() {
  GuardedSdkCall(kSdk, [&] {
    BannerNetwork& sdk = BannerNetwork::Current();
    // The exchange empties the member before Destroy runs, so an error inside the SDK cannot leave
    // the id of a half-destroyed banner behind to be used again.
    if (firstBanner_) sdk.Destroy(*std::exchange(firstBanner_, std::nullopt));
    BannerSize size = BannerSize::Standard();
    BannerPosition position = BannerPosition::TopRight;
    const bool two = TwoBanners();
    if (!two) {
      size = SizeOf(singleSize);
      position = singlePosition;
    }
    // The id is stored before loading. If Load raises an error, the guard ends the whole
    // operation: the first banner stays known for a later destroy, and the second is not
    // requested.
    firstBanner_ = sdk.CreateBanner(firstUnitId, size, position);
    sdk.Load(*firstBanner_);
    if (!two) return;
    if (secondBanner_) sdk.Destroy(*std::exchange(secondBanner_, std::nullopt));
    secondBanner_ = sdk.CreateBanner(secondUnitId, BannerSize::Standard(), BannerPosition::TopLeft);
    sdk.Load(*secondBanner_);
  });
}

void BannerAds::ShowBanners() {
  GuardedSdkCall(kSdk, [&] {
    BannerNetwork& sdk = BannerNetwork::Current();
    if (firstBanner_) sdk.Show(*firstBanner_);
    if (TwoBanners() && secondBanner_) sdk.Show(*secondBanner_);
  });
}

void BannerAds::HideBanners() {
  GuardedSdkCall(kSdk, [&] {
    BannerNetwork& sdk = BannerNetwork::Current();
    if (firstBanner_) sdk.Hide(*firstBanner_);
    if (TwoBanners() && secondBanner_) sdk.Hide(*secondBanner_);
  });
}

void BannerAds::DestroyBanners() {
  GuardedSdkCall(kSdk, [&] {
    BannerNetwork& sdk = BannerNetwork::Current();
    if (firstBanner_) sdk.Destroy(*std::exchange(firstBanner_, std::nullopt));
    if (TwoBanners() && secondBanner_) sdk.Destroy(*std::exchange(secondBanner_, std::nullopt));
  });
}

bool BannerAds::IsNetworkReachable() const {
  return Engine::Current().app().IsReachable();
}

TRUCK_COMPONENT(BannerAds) {
  type.Field("dontDestroyOnLoad", &BannerAds::dontDestroyOnLoad);
}

}  // namespace truck
