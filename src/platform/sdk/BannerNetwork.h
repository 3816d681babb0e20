#pragma once
// Stand-in for the third-party banner SDK: banner views at a screen position, filled from a waterfall of
// ad sources (an ad server's banner creatives first, house banners last) and drawn by the UI over the 3D
// frame, under any full-screen ad. A banner shows itself once loaded unless hidden; one that fails to
// load does not appear. A click opens the creative's address through the application's allow-list.
//
// Initialisation reports each source as an adapter with its state on the SDK's callback thread.
// Everything else is called on the main thread.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/sdk/AdSource.h"
#include "platform/ui/Rect.h"

namespace truck {

class Engine;

// Sizes in UI units of a 1280 x 720 reference screen. A full-width banner spans the screen's width.
struct BannerSize {
  int width = 320, height = 50;
  bool fullWidth = false;

  static BannerSize Standard() { return {320, 50, false}; }
  static BannerSize Smart() { return {0, 50, true}; }
  static BannerSize MediumRectangle() { return {300, 250, false}; }
  static BannerSize FullBanner() { return {468, 60, false}; }
  static BannerSize Leaderboard() { return {728, 90, false}; }
};

enum class BannerPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

struct BannerAdapterStatus {
  std::string name;
  bool ready = false;
};

class BannerNetwork final : public EngineSystem {
 public:
  using BannerId = int;

  explicit BannerNetwork(Engine& engine);
  ~BannerNetwork() override;
  BannerNetwork(const BannerNetwork&) = delete;
  BannerNetwork& operator=(const BannerNetwork&) = delete;

  static BannerNetwork& Current();

  void AddSource(std::unique_ptr<AdSource> source);

  // Request configuration: test device ids are kept for the debugger only.
  void SetRequestConfiguration(std::vector<std::string> testDeviceIds);
  // Starts the SDK; `done` gets every adapter's state on the callback thread. A second call reports
  // again.
  void Initialize(std::function<void(std::vector<BannerAdapterStatus>)> done);

  BannerId CreateBanner(const std::string& unitId, BannerSize size, BannerPosition position);
  void Load(BannerId banner);
  void Show(BannerId banner);
  void Hide(BannerId banner);
  void Destroy(BannerId banner);

  // What exists now, for the layout checks and tests.
  struct BannerState {
    BannerId id = 0;
    std::string unitId;
    BannerSize size;
    BannerPosition position = BannerPosition::Top;
    bool loaded = false, visible = false;
    std::string source;  // the source that filled it
    Rect screenRect;     // where it is drawn, in screen pixels (y down)
  };
  std::vector<BannerState> banners() const;

  void AfterUpdate() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace truck
