#pragma once
// The UI of the running engine: routes the pointer to widgets at the start of each frame (after input
// is polled, so Update sees this frame's clicks), performs widget actions by object path for scripts
// and tests, and, in a window, draws every active canvas on top of the 3D frame. Headless it draws
// nothing but behaves the same otherwise.
//
// Routing: the pointer is cast against the raycast-target graphics of the active canvases, top-most
// first (higher sort order, then later siblings, children above their parents). The hit goes to the
// nearest Selectable at or above the hit object; if that is not interactable, or there is none, the
// hit is swallowed there and nothing below sees it.
//
// Add the system to the engine after the renderer, so the UI draws over the 3D frame:
//   engine.AddSystem<RenderSystem>(...); engine.AddSystem<UiSystem>(engine);
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/input/Input.h"
#include "platform/object/Ref.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Widgets.h"

namespace truck {

class Engine;
class Canvas;
class Graphic;
class Selectable;
class InputField;
class GameObject;
class UiDrawer;

class UiSystem final : public EngineSystem {
 public:
  explicit UiSystem(Engine& engine);
  ~UiSystem() override;

  // The screen in pixels. A window sets it every frame; headless it stays as set (none: each canvas
  // uses its reference resolution).
  void SetScreenSize(const glm::vec2& size) { screenSize_ = size; }
  std::optional<glm::vec2> screenSize() const { return screenSize_; }

  // Active canvases, bottom first (sort order, then enable order).
  std::vector<Canvas*> canvases() const;
  // The top-most raycast-target graphic under the point, or nullptr.
  Graphic* Raycast(const glm::vec2& point) const;
  // What a hit at the point acts on: a Selectable that takes input, or nullptr (nothing there, or
  // swallowed by a blocking graphic or a non-interactable widget).
  Selectable* HandlerAt(const glm::vec2& point) const;

  // Acts on the widget at an object path (from a scene's top level, active objects only) as the pointer
  // would at its centre. Returns false, with an error logged, if nothing takes it.
  bool Act(const std::string& path, WidgetAction action);

  Selectable* pressed() const { return pressed_.get(); }
  InputField* focused() const;

  void BeginFrame() override;
  void Render() override;

  // Called by Canvas.
  void Add(Canvas& canvas);
  void Remove(Canvas& canvas);

 private:
  void RoutePointer();
  void FeedFocusedField();
  void PressOn(Selectable* handler, const glm::vec2& point);
  void ReleaseAt(const glm::vec2& point, Selectable* under);
  void SetFocus(Selectable* handler);
  void SetHover(Selectable* handler);

  Engine& engine_;
  std::optional<glm::vec2> screenSize_;
  std::vector<Canvas*> canvases_;
  Ref<Selectable> pressed_, hovered_, focused_;
  std::unique_ptr<UiDrawer> drawer_;
};

// The UI as C++ callers and tests use it: act on a widget by its object path.
class Ui {
 public:
  static bool Click(const std::string& path) { return Act(path, WidgetAction::Click); }
  static bool Press(const std::string& path) { return Act(path, WidgetAction::Press); }
  static bool Release(const std::string& path) { return Act(path, WidgetAction::Release); }
  static bool Act(const std::string& path, WidgetAction action);
  static UiSystem& System();
};

}  // namespace truck
