/*
 * Turns anchored, y-up layout values into y-down pixel rects and works out each canvas's scale.
 * LayoutRect does the arithmetic for two routes: ComputeRect climbs from one object through its
 * ancestors, while ForEachLaidOut descends from the canvas and hands each rect on to the children.
 * Nothing is cached, so a changed field or screen size shows in the next query. An enabled canvas
 * is registered with the UI system, which also supplies the screen size.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "platform/engine/Engine.h"
#include "platform/object/Registry.h"
#include "platform/ui/UiSystem.h"

namespace truck {

glm::vec2 Canvas::screenSize() const {
  if (Engine::HasCurrent())
    if (const UiSystem* ui = Engine::Current().GetSystem<UiSystem>())
      if (auto size = ui->screenSize()) return *size;
  return referenceResolution;
}

float Canvas::scaleFactor() const {
  const glm::vec2 screen = screenSize();
  // A zero or negative size would give an infinite or undefined logarithm below, so the scale
  // falls back to 1.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
  const float byWidth = screen.x / referenceResolution.x;
  const float byHeight = screen.y / referenceResolution.y;
  switch (scaleMode) {
    case ScaleMode::ScaleWithWidth:
      return byWidth;
    case ScaleMode::ScaleWithHeight:
      return byHeight;
    case ScaleMode::MatchWidthOrHeight:
      break;
  }
  const float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // For a 2560x720 screen and a 1280x720 reference the two ratios are 2 and 1. Their logarithms
  // are 1 and 0, so a match of 0.5 gives 2^0.5, about 1.41.
  return std::exp2(std::lerp(std::log2(byWidth), std::log2(byHeight), t));
}

void Canvas::OnEnable() {
  if (Engine::HasCurrent()) Engine::Current().System<UiSystem>().Add(*this);
}

void Canvas::OnDisable() {
  if (!Engine::HasCurrent()) return;
  // Unlike OnEnable this tolerates a missing UI system, as can happen during shutdown.
  if (auto* ui = Engine::Current().GetSystem<UiSystem>()) ui->Remove(*this);
}

void Canvas::OnDestroy() {
  // This may follow an earlier OnDisable, so Remove has to accept a canvas it no longer holds.
  OnDisable();
}

Rect LayoutRect(const Rect& parent, const glm::vec2& anchorMin, const glm::vec2& anchorMax,
                const glm::vec2& pivot, const glm::vec2& sizeDelta, const glm::vec2& anchoredPosition,
                float scale) {
  // Work with y up from the parent's bottom-left corner, as the values are authored.
  const glm::vec2 parentSize = parent.size();
  const glm::vec2 lo = parentSize * anchorMin;
  const glm::vec2 hi = parentSize * anchorMax;
  // The anchor span is already in pixels through the parent, so just the authored offsets are
  // scaled.
  const glm::vec2 size = (hi - lo) + sizeDelta * scale;
  const glm::vec2 reference = lo + (hi - lo) * pivot;
  const glm::vec2 bottomLeft = reference + anchoredPosition * scale - size * pivot;
  // Flips y: the top edge is the parent's height minus the rect's upper edge. In a 1280x720
  // parent, a 100x100 rect with anchors and pivot at 0.5 and position (0, 50) has its bottom-left
  // at (590, 360), so the result is (590, 260, 100, 100).
  return {parent.x + bottomLeft.x, parent.y + parentSize.y - (bottomLeft.y + size.y), size.x, size.y};
}

Canvas* CanvasOf(const GameObject& object) {
  return object.GetComponentInParent<Canvas>();
}

namespace {

// Needs a non-null canvas. Ancestors without a UiRect are passed over, since they share their
// parent's rect. Each one found is computed through ComputeRect, which climbs further by calling
// back here.
Rect ParentRect(const GameObject& object, const Canvas* canvas) {
  for (const Transform* t = object.transform().parent(); t; t = t->parent()) {
    const GameObject& o = t->gameObject();
    if (&o == &canvas->gameObject()) break;
    if (o.GetComponent<UiRect>()) return ComputeRect(o);
  }
  return canvas->rect();
}

}  // namespace

Rect ComputeRect(const GameObject& object) {
  const Canvas* canvas = CanvasOf(object);
  if (!canvas) return {};
  // The canvas object covers the screen even if it also has a UiRect.
  if (&canvas->gameObject() == &object) return canvas->rect();
  const Rect parent = ParentRect(object, canvas);
  const UiRect* r = object.GetComponent<UiRect>();
  if (!r) return parent;
  return LayoutRect(parent, r->anchorMin, r->anchorMax, r->pivot, r->sizeDelta, r->anchoredPosition,
                    canvas->scaleFactor());
}

namespace {

void LayOut(GameObject& object, const Rect& parent, float scale,
            const std::function<void(GameObject&, const Rect&)>& visit) {
  // An inactive object ends the walk for its whole subtree.
  if (!object.activeInHierarchy()) return;
  // Both classes are final, so an exact type test finds them without a cast per component.
  const UiRect* u = nullptr;
  for (const auto& c : object.components()) {
    if (c->destroyRequested()) continue;
    const std::type_info& type = typeid(*c);
    // A canvas further down is a root of its own, laid out and drawn in its own sort order.
    if (type == typeid(Canvas)) return;
    if (type == typeid(UiRect) && !u) u = static_cast<const UiRect*>(c.get());
  }
  const Rect r =
      u ? LayoutRect(parent, u->anchorMin, u->anchorMax, u->pivot, u->sizeDelta, u->anchoredPosition, scale)
        : parent;
  // Visiting before the children puts parents beneath them when drawn.
  visit(object, r);
  for (Transform* child : object.transform().children()) LayOut(child->gameObject(), r, scale, visit);
}

}  // namespace

void ForEachLaidOut(const Canvas& canvas, const std::function<void(GameObject&, const Rect&)>& visit) {
  GameObject& root = canvas.gameObject();
  if (!root.activeInHierarchy()) return;
  const Rect screen = canvas.rect();
  const float scale = canvas.scaleFactor();
  // The root is visited here because LayOut would turn back at its Canvas component.
  visit(root, screen);
  for (Transform* child : root.transform().children()) LayOut(child->gameObject(), screen, scale, visit);
}

Rect UiRect::ComputeRect() const {
  // The qualifier is needed: inside the class, the plain name finds this member and not the free
  // function.
  return truck::ComputeRect(gameObject());
}

TRUCK_COMPONENT(Canvas) {
  type.Field("referenceResolution", &Canvas::referenceResolution)
      .Field("scaleMode", &Canvas::scaleMode)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Field("sortOrder", &Canvas::sortOrder);
}

TRUCK_COMPONENT(UiRect) {
  type.Field("anchorMin", &UiRect::anchorMin)
      .Field("anchorMax", &UiRect::anchorMax)
      .Field("pivot", &UiRect::pivot)
      .Field("sizeDelta", &UiRect::sizeDelta)
      .Field("anchoredPosition", &UiRect::anchoredPosition);
}

}  // namespace truck
