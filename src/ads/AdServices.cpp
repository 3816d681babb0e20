/*
 * Sets up the ad sources of an engine and keeps the settings on that engine. InstallAdServices
 * first stores a copy of the settings as an engine system, whose presence also marks the
 * installation as done, and then fills both waterfalls. InstalledAdSettings reads the copy back
 * through the current engine.
 */
#include "ads/AdServices.h"

#include <exception>
#include <memory>
#include <utility>

#include "ads/HouseAdSource.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/BannerNetwork.h"
#include "platform/sdk/VastAdSource.h"

namespace truck {
namespace {

// Keeps the installed settings with the engine they were installed on.
class InstalledSettings final : public EngineSystem {
 public:
  explicit InstalledSettings(AdSettings settings) : settings(std::move(settings)) {}
  const AdSettings settings;
};

bool HasAdServer(const VastSourceSettings& vast) {
  return !vast.interstitialUrl.empty() || !vast.rewardedUrl.empty() || !vast.bannerUrl.empty();
}

}  // namespace

void InstallAdServices(Engine& engine, const AdSettings& settings) {
  if (engine.GetSystem<InstalledSettings>()) {
    log::Error("ads: the ad services are installed already; the second installation is ignored");
    return;
  }
  // Stored ahead of the try block: if a step below throws, the settings can still be read and a
  // second call is still refused.
  engine.AddSystem<InstalledSettings>(settings);
  try {
    AdMediation& mediation = engine.System<AdMediation>();
    BannerNetwork& banners = engine.System<BannerNetwork>();
    if (HasAdServer(settings.vast)) {
      HttpClient& http = engine.System<HttpClient>();
      // The waterfalls take ownership of their sources, so each gets an object of its own.
      mediation.AddSource(std::make_unique<VastAdSource>(http, settings.vast));
      banners.AddSource(std::make_unique<VastAdSource>(http, settings.vast));
    }
    mediation.AddSource(std::make_unique<HouseAdSource>(settings.house, engine.queue()));
    banners.AddSource(std::make_unique<HouseAdSource>(settings.house, engine.queue()));
    mediation.SetSdkKey(settings.sdkKey);
  } catch (const std::exception& error) {
    // The exception ends here; sources added before it stay in place.
    log::Error("{}", error.what());
  }
}

const AdSettings& InstalledAdSettings() {
  // Static, so that the returned reference stays valid after the call.
  static const AdSettings defaults;
  if (!Engine::HasCurrent()) return defaults;
  const auto* installed = Engine::Current().GetSystem<InstalledSettings>();
  return installed ? installed->settings : defaults;
}

}  // namespace truck
