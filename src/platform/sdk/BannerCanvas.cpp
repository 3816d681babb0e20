/*
 * Shows banner ads as UI objects under one canvas in the world's persistent scene, made when the
 * first banner is added. Add builds a view for an id, Fill puts a creative's picture or texts into
 * it, and the other calls find the same view through views_. A press on a banner goes back to the
 * owner through clicked_ with that id. Views and canvas are held by handles whose object may have
 * gone, so they are tested before use.
 */
#include "platform/sdk/BannerCanvas.h"

#include <algorithm>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Widgets.h"

namespace truck {
namespace {

struct Placement {
  glm::vec2 anchor;  // also the pivot: the banner's corner or edge that sits at the screen's
  glm::vec2 offset;  // towards the inside, in margins
};

// Anchor and pivot are the same point, and the offset's signs lead inwards from it: TopRight has
// {1, 1} and {-1, -1}, one margin to the left and one down. Center and a value outside the enum
// give the middle.
Placement PlacementOf(BannerPosition position) {
  switch (position) {
    case BannerPosition::Top:
      return {{0.5f, 1}, {0, -1}};
    case BannerPosition::Bottom:
      return {{0.5f, 0}, {0, 1}};
    case BannerPosition::TopLeft:
      return {{0, 1}, {1, -1}};
    case BannerPosition::TopRight:
      return {{1, 1}, {-1, -1}};
    case BannerPosition::BottomLeft:
      return {{0, 0}, {1, 1}};
    case BannerPosition::BottomRight:
      return {{1, 0}, {-1, 1}};
    case BannerPosition::Center:
      break;
  }
  return {{0.5f, 0.5f}, {0, 0}};
}

GameObject* Child(GameObject& parent, std::string_view name) {
  Transform* found = parent.transform().Find(name);
  return found ? &found->gameObject() : nullptr;
}

// A text laid out over a horizontal band of its banner (fractions of the height, from the bottom).
Text& AddBandText(Engine& engine, GameObject& parent, const std::string& name, float from, float to) {
  GameObject& object = engine.world().CreateGameObject(name, parent.scene(), &parent.transform());
  UiRect& rect = object.AddComponent<UiRect>();
  rect.anchorMin = {0, from};
  rect.anchorMax = {1, to};
  rect.sizeDelta = {-16, 0};
  Text& text = object.AddComponent<Text>();
  text.alignment = Text::Alignment::MiddleCenter;
  text.color = {1, 1, 1, 1};
  return text;
}

// Dark text on a light background, white on a dark one.
glm::vec4 TextColourOn(const glm::vec4& background) {
  // Green weighs most in perceived brightness. A grey of 0.5 gives 0.5 and so white text; a grey
  // of 0.6 gives dark text.
  const float luminance = 0.2126f * background.r + 0.7152f * background.g + 0.0722f * background.b;
  return luminance > 0.55f ? glm::vec4{0.106f, 0.157f, 0.22f, 1} : glm::vec4{1, 1, 1, 1};
}

}  // namespace

BannerCanvas::BannerCanvas(Engine& engine, Clicked clicked) : engine_(engine), clicked_(std::move(clicked)) {}

// Destroying the root takes the views below it along. The flag is cleared first, so a press that
// arrives later no longer reaches clicked_.
BannerCanvas::~BannerCanvas() {
  *alive_ = false;
  if (GameObject* root = root_.get()) root->world().Destroy(*root);
}

// Makes the canvas again when the earlier one has been destroyed, so callers can rely on a living
// root.
GameObject& BannerCanvas::Root() {
  if (GameObject* root = root_.get()) return *root;
  World& world = engine_.world();
  GameObject& root = world.CreateGameObject("Banners", &world.persistentScene());
  Canvas& canvas = root.AddComponent<Canvas>();
  canvas.referenceResolution = {1280, 720};
  canvas.scaleMode = Canvas::ScaleMode::MatchWidthOrHeight;
  canvas.matchWidthOrHeight = 0.5f;
  canvas.sortOrder = kSortOrder;
  root_ = root;
  views_.clear();  // they went with the old canvas
  return root;
}

// Root comes before Remove because a newly made canvas empties views_, so Remove then deals only
// with views of the current one. Adding an id again replaces its view.
void BannerCanvas::Add(BannerNetwork::BannerId id, BannerSize size, BannerPosition position) {
  GameObject& root = Root();
  Remove(id);
  GameObject& view =
      engine_.world().CreateGameObject("Banner" + std::to_string(id), root.scene(), &root.transform(), false);
  UiRect& rect = view.AddComponent<UiRect>();
  const Placement placement = PlacementOf(position);
  // With both anchors on one point, sizeDelta is the banner's whole size in canvas units.
  rect.anchorMin = rect.anchorMax = rect.pivot = placement.anchor;
  rect.sizeDelta = {static_cast<float>(size.width), static_cast<float>(size.height)};
  rect.anchoredPosition = placement.offset * kMargin;
  // Anchors at 0 and 1 with a sizeDelta.x of 0 stretch the banner over the canvas width. The
  // vertical anchor and the height stay, and the margin is dropped so that it sits flush with its
  // edge.
  if (size.fullWidth) {
    rect.anchorMin.x = 0;
    rect.anchorMax.x = 1;
    rect.pivot.x = 0.5f;
    rect.sizeDelta.x = 0;
    rect.anchoredPosition = {0, 0};
  }
  view.AddComponent<Image>();
  Button& button = view.AddComponent<Button>();
  button.clicked.Add([this, alive = std::weak_ptr<bool>(alive_), id] {
    if (const auto token = alive.lock(); token && *token && clicked_) clicked_(id);
  });

  GameObject& picture = engine_.world().CreateGameObject("Picture", root.scene(), &view.transform(), false);
  Image& image = picture.AddComponent<Image>();
  image.preserveAspect = true;
  // Leaves presses to the button's own image, which lies behind the picture.
  image.raycastTarget = false;

  // Text sizes follow the banner's height, within what stays readable.
  const float height = static_cast<float>(size.height);
  // A height of 50 gives sizes 20 and 15, 90 gives 36 and 27, and 250 reaches the limits of 40 and
  // 28.
  AddBandText(engine_, view, "Title", 0.45f, 1).fontSize = std::clamp(height * 0.4f, 14.0f, 40.0f);
  AddBandText(engine_, view, "Message", 0, 0.5f).fontSize = std::clamp(height * 0.3f, 12.0f, 28.0f);
  views_[id] = view;
}

// A picture takes the place of both texts: they are still filled in but hidden. Each call sets
// every part again, so a refill leaves nothing of the earlier creative; an unknown id is ignored.
void BannerCanvas::Fill(BannerNetwork::BannerId id, const AdCreative& creative) {
  const auto it = views_.find(id);
  GameObject* view = it == views_.end() ? nullptr : it->second.get();
  if (!view) return;
  view->GetComponent<Image>()->color = creative.background;
  const bool hasPicture = creative.picture != nullptr;
  if (GameObject* picture = Child(*view, "Picture")) {
    picture->GetComponent<Image>()->picture = creative.picture;
    picture->SetActive(hasPicture);
  }
  GameObject* title = Child(*view, "Title");
  GameObject* message = Child(*view, "Message");
  const glm::vec4 ink = TextColourOn(creative.background);
  if (title) {
    title->GetComponent<Text>()->text = creative.title;
    title->GetComponent<Text>()->color = ink;
    title->SetActive(!hasPicture && !creative.title.empty());
    // A title alone takes the whole banner.
    title->GetComponent<UiRect>()->anchorMin.y = creative.message.empty() ? 0 : 0.45f;
  }
  if (message) {
    message->GetComponent<Text>()->text = creative.message;
    message->GetComponent<Text>()->color = ink;
    message->SetActive(!hasPicture && !creative.message.empty());
  }
}

void BannerCanvas::SetVisible(BannerNetwork::BannerId id, bool visible) {
  if (const auto it = views_.find(id); it != views_.end())
    if (GameObject* view = it->second.get()) view->SetActive(visible);
}

void BannerCanvas::Remove(BannerNetwork::BannerId id) {
  const auto it = views_.find(id);
  if (it == views_.end()) return;
  if (GameObject* view = it->second.get()) {
    view->SetActive(false);
    view->world().Destroy(*view);
  }
  views_.erase(it);
}

// An unknown id, or a view that has gone, gives a default Rect.
Rect BannerCanvas::ScreenRect(BannerNetwork::BannerId id) const {
  const auto it = views_.find(id);
  const GameObject* view = it == views_.end() ? nullptr : it->second.get();
  return view ? ComputeRect(*view) : Rect{};
}

// The screen measured in canvas units, the same units as the banner sizes: 1920 by 1080 at a scale
// factor of 1.5 is 1280 by 720. Before a canvas exists, the reference resolution is given.
glm::vec2 BannerCanvas::referenceScreen() const {
  const Canvas* canvas = root_ ? root_->GetComponent<Canvas>() : nullptr;
  if (!canvas) return {1280, 720};
  return canvas->screenSize() / canvas->scaleFactor();
}

}  // namespace truck
