/*
 * Copies this app's entry of the ad switches document into AdController and then has the
 * controller set up its networks. Start holds everything back until the consent question is
 * answered, and ReadSwitches then picks the server or the bundled asset as the source. Both
 * sources meet in ApplyDocument, which parses the text and hands the entries to a sequence spread
 * over frames. A failure before that sequence leaves the controller's switches as they were.
 */
#include "ads/AdSwitchesDownload.h"

#include <chrono>
#include <fstream>
#include <sstream>

#include "ads/AdController.h"
#include "ads/AdServices.h"
#include "core/ProgressStore.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/object/Registry.h"

namespace truck {
namespace {

constexpr std::size_t kEntriesPerFrame = 6;

void SwitchEverythingOff(AdController& ads) {
  ads.showInterstitials = false;
  ads.showRewardedInterstitials = false;
  ads.showRewardedAds = false;
  ads.showBanners = false;
  ads.showPromotionPanels = false;
  ads.showNativeAds = false;
}

}  // namespace

void AdSwitchesDownload::Awake() {
  Singleton::Awake();
  const AdSettings& settings = InstalledAdSettings();
  serverUrl = settings.serverUrl;
  bundledDocument = settings.switchesDocument;
}

void AdSwitchesDownload::Start() {
  // A second copy of the component stops here, so the document is read and applied by the
  // registered instance alone.
  if (Instance() != this) return;
  if (ProgressStore::ConsentAsked())
    ReadSwitches();
  else
    StartSequence(ReadSwitchesAfterConsent());
}

void AdSwitchesDownload::ReadSwitches() {
  if (serverUrl.empty())
    ReadBundledDocument();
  else
    StartSequence(FetchSwitches());
}

Sequence AdSwitchesDownload::ReadSwitchesAfterConsent() {
  const WaitUntil answered{[] { return ProgressStore::ConsentAsked(); }};
  co_await answered;
  ReadSwitches();
}

std::string AdSwitchesDownload::UtcSeconds() {
  using namespace std::chrono;
  return std::to_string(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}

void AdSwitchesDownload::ReadBundledDocument() {
  const std::filesystem::path file = Engine::Current().resources().FindAsset(bundledDocument);
  std::ifstream in(file);
  if (file.empty() || !in) {
    log::Error("ads: no ad switches document '{}' under the asset folders; ads stay off", bundledDocument);
    return;
  }
  std::stringstream text;
  text << in.rdbuf();
  ApplyDocument(text.str(), bundledDocument);
}

Sequence AdSwitchesDownload::FetchSwitches() {
  // Reachability is tested once: without a network the sequence ends with no request, no log line
  // and no later attempt.
  if (!Engine::Current().app().IsReachable()) co_return;
  HttpRequest request;
  // The seconds are appended without a separator, so the configured address must end exactly where
  // they belong.
  request.url = serverUrl + UtcSeconds();
  request.timeout = std::chrono::milliseconds(static_cast<long long>(timeoutSeconds * 1000.0f));
  const std::shared_ptr<const HttpOperation> answer = HttpClient::Current().Send(std::move(request));
  // Named, not a temporary: GCC 12 corrupts a temporary awaitable that holds a capturing lambda when the
  // sequence is destroyed while it waits (the engine shutting down mid-request).
  const WaitUntil answered{[answer] { return answer->done(); }};
  co_await answered;
  TakeAnswer(answer->response());
}

void AdSwitchesDownload::TakeAnswer(const HttpResponse& response) {
  if (!response.ok()) {
    log::Error("ads: the ad switches could not be fetched: {}",
               response.error.empty() ? "HTTP status " + std::to_string(response.status) : response.error);
    return;
  }
  ApplyDocument(response.body, "the ad switches from the server");
}

void AdSwitchesDownload::ApplyDocument(const std::string& text, const std::string& origin) {
  std::string error;
  auto entries = ParseAdSwitches(text, error);
  if (!entries) {
    log::Error("ads: {} is not an ad switches document: {}; ads stay off", origin, error);
    return;
  }
  ApplySwitches(std::move(*entries));
}

SequenceHandle AdSwitchesDownload::ApplySwitches(std::vector<AdSwitchEntry> entries) {
  return StartSequence(ApplyEntries(std::move(entries)));
}

// The entries are taken by value because the sequence outlives its caller: they must live in the
// sequence itself across the waits.
Sequence AdSwitchesDownload::ApplyEntries(std::vector<AdSwitchEntry> entries) {
  if (entries.empty()) co_return;
  co_await endOfFrame;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!ApplyEntry(entries[i])) co_return;
    // Pauses after indexes 5, 11, 17 and so on, but not after the last entry: 13 entries take
    // three frames, 6 entries take one.
    if (i % kEntriesPerFrame == kEntriesPerFrame - 1 && i + 1 < entries.size()) co_await endOfFrame;
  }
}

bool AdSwitchesDownload::ApplyEntry(const AdSwitchEntry& entry) {
  const Application& app = Engine::Current().app();
  // An entry without a bundle id holds no value and so compares unequal to every identifier. True
  // means "carry on with the next entry", not "applied".
  if (entry.bundleId != app.identifier()) return true;
  AdController* ads = AdController::Instance();
  if (!ads) {
    log::Error("ads: no ad controller to take the ad switches");
    return true;
  }
  ads->showInterstitials = entry.showInterstitials;
  ads->showRewardedInterstitials = entry.showRewardedInterstitials;
  ads->showPromotionPanels = entry.showPromotionPanels;
  ads->showNativeAds = entry.showNativeAds;
  ads->showBanners = entry.showBanners;
  ads->showRewardedAds = entry.showRewardedAds;

  const auto interstitialDelay = ParseDelaySeconds(entry.interstitialDelay);
  if (!interstitialDelay) {
    log::Error("ads: InterstitialAdDelayTime '{}' is not a whole number; the ad switches end here",
               entry.interstitialDelay);
    return false;
  }
  ads->interstitialSpacing = static_cast<float>(*interstitialDelay);
  const auto rewardedDelay = ParseDelaySeconds(entry.rewardedDelay);
  if (!rewardedDelay) {
    log::Error("ads: RewardedAdDelayTime '{}' is not a whole number; the ad switches end here",
               entry.rewardedDelay);
    return false;
  }
  ads->rewardedSpacing = static_cast<float>(*rewardedDelay);

  // This has to follow the copying above, which would otherwise turn the switches on again, and
  // precede SetUpAllNetworks, so that the setup starts from the final values. An entry without a
  // version never equals the app's version and keeps its own switches.
  if (entry.versionSwitchedOff == app.version()) SwitchEverythingOff(*ads);
  switchesApplied = true;
  ads->SetUpAllNetworks();
  return true;
}

TRUCK_COMPONENT(AdSwitchesDownload) {
  type.Field("dontDestroyOnLoad", &AdSwitchesDownload::dontDestroyOnLoad)
      .Field("timeoutSeconds", &AdSwitchesDownload::timeoutSeconds);
}

}  // namespace truck
