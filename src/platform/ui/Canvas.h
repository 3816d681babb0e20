#pragma once
// The root of a user interface and the layout of its objects.
//
// A Canvas sits on a root UI object. Its objects are laid out at a reference resolution (1280x720 by
// default) scaled to the screen: by the width, by the height, or by a match factor between them
// (0 = width, 1 = height; the scale is interpolated logarithmically so 0.5 halves the difference
// between a wide and a tall screen). Canvases with a higher sort order draw above, and take the pointer
// before, those with a lower one; equal orders keep the order they were enabled in.
//
// A UiRect places its object inside its parent's rect (the nearest ancestor with a UiRect, or the
// canvas, which covers the whole screen). Layout values read with y pointing up, as authored:
//   anchorMin / anchorMax  fractions of the parent rect, (0,0) its bottom-left and (1,1) its top-right;
//                          equal anchors pin a point, different anchors stretch with the parent;
//   pivot                  the point of this rect (same fractions) that anchoredPosition places;
//   sizeDelta              reference units added to the size spanned by the anchors (the size itself
//                          when the anchors are equal);
//   anchoredPosition       reference units from the anchors' reference point to the pivot.
// The result, ComputeRect(), is in screen pixels with y down (see Rect.h). A widget object without a
// UiRect fills its parent rect. Transform position, rotation and scale play no part in UI layout.
#include <functional>
#include <glm/glm.hpp>

#include "platform/object/Component.h"
#include "platform/ui/Rect.h"

namespace truck {

class Canvas final : public Component {
 public:
  enum class ScaleMode : int { ScaleWithWidth = 0, ScaleWithHeight = 1, MatchWidthOrHeight = 2 };

  glm::vec2 referenceResolution{1280, 720};
  ScaleMode scaleMode = ScaleMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0.5f;  // 0 width .. 1 height, with MatchWidthOrHeight
  int sortOrder = 0;

  // The screen this canvas covers: the UI system's screen size, or the reference resolution when none
  // was set (headless runs that never set one lay out exactly as authored).
  glm::vec2 screenSize() const;
  float scaleFactor() const;
  Rect rect() const { return {0, 0, screenSize().x, screenSize().y}; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

class UiRect final : public Component {
 public:
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 sizeDelta{100, 100};
  glm::vec2 anchoredPosition{0, 0};

  // Stretches over the whole parent rect.
  void Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
  }
  Rect ComputeRect() const;
};

// Layout of one rect inside its parent, in pixels; exposed for the layout of anything rect-like.
Rect LayoutRect(const Rect& parent, const glm::vec2& anchorMin, const glm::vec2& anchorMax,
                const glm::vec2& pivot, const glm::vec2& sizeDelta, const glm::vec2& anchoredPosition,
                float scale);
// Visits the canvas's active objects bottom to top (parents before children, siblings in order) with
// each object's screen rect, computing every rect once from its parent's.
void ForEachLaidOut(const Canvas& canvas, const std::function<void(GameObject&, const Rect&)>& visit);
// The screen rect of a UI object: its UiRect's, or its parent rect's when it has none.
Rect ComputeRect(const GameObject& object);
// The canvas an object is laid out in (nearest ancestor, itself included), or nullptr.
Canvas* CanvasOf(const GameObject& object);

}  // namespace truck
