#pragma once
// Where the banners are drawn: one top-level canvas kept across scene loads, above the game's canvases
// and below the full-screen ads, laid out at 1280 x 720 reference units matched halfway between width
// and height like the game's own. Each banner is a view at its screen position with a small margin
// (full-width banners span the screen edge to edge): its creative's picture, or for a creative without
// one (house banners) its background colour with the title and message. Main thread only.
#include <functional>
#include <glm/vec2.hpp>
#include <map>

#include "platform/object/Ref.h"
#include "platform/sdk/AdCreative.h"
#include "platform/sdk/BannerNetwork.h"
#include "platform/ui/Rect.h"

namespace truck {

class Engine;
class GameObject;

class BannerCanvas {
 public:
  static constexpr int kSortOrder = 900;  // above game canvases, below the full-screen ad (1000)
  static constexpr float kMargin = 8;     // reference units between a banner and the screen's edge

  using Clicked = std::function<void(BannerNetwork::BannerId)>;

  BannerCanvas(Engine& engine, Clicked clicked);
  ~BannerCanvas();
  BannerCanvas(const BannerCanvas&) = delete;
  BannerCanvas& operator=(const BannerCanvas&) = delete;

  // A view for the banner, empty and hidden until filled and shown.
  void Add(BannerNetwork::BannerId id, BannerSize size, BannerPosition position);
  void Fill(BannerNetwork::BannerId id, const AdCreative& creative);
  void SetVisible(BannerNetwork::BannerId id, bool visible);
  void Remove(BannerNetwork::BannerId id);

  // Where the banner is (or would be) drawn, in screen pixels.
  Rect ScreenRect(BannerNetwork::BannerId id) const;
  // The screen in reference units: a full-width banner is this wide.
  glm::vec2 referenceScreen() const;
  // Whether the canvas still exists (the world can take it away, as it can any object).
  bool alive() const { return static_cast<bool>(root_); }

 private:
  GameObject& Root();

  Engine& engine_;
  Clicked clicked_;
  Ref<GameObject> root_;
  std::map<BannerNetwork::BannerId, Ref<GameObject>> views_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // the views' click listeners check it
};

}  // namespace truck
