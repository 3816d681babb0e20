#pragma once
// Stand-in for the third-party ad mediation SDK: interstitial and rewarded full-screen ads, each ad unit
// filled from a waterfall of ad sources (an ad server first, house ads last), shown by the engine as a
// full-screen overlay over the game.
//
// Like the real SDK it reports on a thread of its own: the ready event and every ad event run on the
// SDK's callback thread, so a client posts them to the main-thread queue before touching game state.
// All operations are called on the main thread.
//
// A shown ad pauses the game (time scale 0, restored afterwards) and mutes its sound; the overlay counts
// in unscaled time. A rewarded ad pays (rewardEarned) only when the viewer has watched it to the end; it
// can be closed at any time, and closing it early forfeits the reward. An interstitial can be closed
// after its skip offset (or at its end). Impression, progress, click and close addresses are fired for
// ads that carry them.
//
// The overlay is the prefab named in the settings, filled by child path:
//   Canvas/Creative (Image: the picture or the current video frame), Canvas/Title, Canvas/Message,
//   Canvas/Countdown (Text), Canvas/Close (Button), Canvas/Action (Button with a Label Text).
// Scripts and tests press its buttons by path: "<overlay object name>/Canvas/Close".
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/sdk/AdSource.h"

namespace truck {

class Engine;

// Handlers of one ad unit's events. Each may run on the SDK's callback thread; unset ones are skipped.
struct AdEvents {
  std::function<void()> loaded;
  std::function<void(const std::string& error)> loadFailed;
  std::function<void()> displayed;
  std::function<void(const std::string& error)> displayFailed;
  std::function<void()> clicked;
  std::function<void()> hidden;        // closed by the viewer
  std::function<void()> rewardEarned;  // rewarded units only: watched to the end
  std::function<void(double revenue)> revenuePaid;
};

struct AdMediationSettings {
  std::string overlayPrefab = "Ads/FullScreenAd";
  std::string debuggerPrefab = "Ads/MediationDebugger";
};

class AdMediation final : public EngineSystem {
 public:
  explicit AdMediation(Engine& engine);
  AdMediation(Engine& engine, AdMediationSettings settings);
  ~AdMediation() override;
  AdMediation(const AdMediation&) = delete;
  AdMediation& operator=(const AdMediation&) = delete;

  // The running engine's SDK, made on first use.
  static AdMediation& Current();

  // The waterfall, asked in the order added.
  void AddSource(std::unique_ptr<AdSource> source);
  std::vector<std::string> sourceNames() const;

  // The account key. Kept, never logged or shown.
  void SetSdkKey(std::string key);
  // Registers the handler of the ready event (callback thread). A handler set after initialisation
  // finished is called at once on the callback thread.
  void OnReady(std::function<void()> handler);
  // Starts initialisation; ready follows on the callback thread. A second call does nothing.
  void Initialize();
  bool initialized() const;

  // One handler set per ad unit; a later call replaces the earlier set.
  void SetEvents(const std::string& unitId, AdFormat format, AdEvents events);
  // Loads one ad for the unit through the waterfall: loaded, or loadFailed when every source failed.
  // A load while one is in progress or an ad is ready does nothing.
  void Load(const std::string& unitId);
  bool IsReady(const std::string& unitId) const;
  // Shows the unit's ready ad: displayed, then hidden when closed (rewardEarned before it when watched to
  // the end). Without a ready ad, or while another ad is on screen, displayFailed.
  void Show(const std::string& unitId, const std::string& placement = {}, const std::string& customData = {});
  // Whether a full-screen ad is on screen.
  bool showing() const;

  // The SDK's debugger screen: its state, the sources and every ad unit.
  void ShowMediationDebugger();

  void BeginFrame() override;
  void AfterUpdate() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace truck
