/*
 * Turns the polled pointer, typed text and path actions into calls on Selectables. BeginFrame goes
 * in a fixed order: the drawer takes the screen size, the pointer is routed, then the focused
 * field gets its text. Mouse and path actions both pass through PressOn and ReleaseAt, so they
 * share one pressed widget and one focused field. Canvases are held as plain pointers, so each
 * must be removed before it is destroyed.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiDraw.h"
#include "platform/ui/Widgets.h"

namespace truck {
namespace {

const char* ActionName(WidgetAction action) {
  switch (action) {
    case WidgetAction::Click:
      return "click";
    case WidgetAction::Press:
      return "press";
    case WidgetAction::Release:
      return "release";
  }
  return "act on";
}

}  // namespace

UiSystem::UiSystem(Engine& engine) : engine_(engine) {
  engine_.input().SetWidgetHandler(
      [this](const std::string& path, WidgetAction action) { return Act(path, action); });
  if (!engine_.options().headless) drawer_ = std::make_unique<UiDrawer>(engine_);
}

UiSystem::~UiSystem() {
  // The handler captures `this`, so it must not outlive the system.
  engine_.input().SetWidgetHandler(nullptr);
}

void UiSystem::Add(Canvas& canvas) {
  if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) canvases_.push_back(&canvas);
}

void UiSystem::Remove(Canvas& canvas) {
  std::erase(canvases_, &canvas);
}

std::vector<Canvas*> UiSystem::canvases() const {
  std::vector<Canvas*> out;
  for (Canvas* c : canvases_)
    if (c->isActiveAndEnabled()) out.push_back(c);
  // Stable, so equal sort orders keep the order they were added in: A(1), B(0), C(1) becomes B, A,
  // C, with C on top.
  std::stable_sort(out.begin(), out.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
  return out;
}

Graphic* UiSystem::Raycast(const glm::vec2& point) const {
  Graphic* top = nullptr;
  // Bottom to top; the last hit is the top-most.
  for (Canvas* canvas : canvases())
    ForEachLaidOut(*canvas, [&](GameObject& o, const Rect& r) {
      if (!r.Contains(point)) return;
      for (const auto& c : o.components())
        if (auto* g = dynamic_cast<Graphic*>(c.get());
            g && g->raycastTarget && g->enabled() && !g->destroyRequested())
          top = g;
    });
  return top;
}

Selectable* UiSystem::HandlerAt(const glm::vec2& point) const {
  Graphic* hit = Raycast(point);
  if (!hit) return nullptr;
  const Canvas* canvas = CanvasOf(hit->gameObject());
  // Climbs from the hit object to its canvas. A Selectable whose component is disabled is passed
  // over, while an enabled one that is not interactable ends the search with nullptr.
  for (const Transform* t = &hit->transform(); t; t = t->parent()) {
    if (Selectable* s = t->gameObject().GetComponent<Selectable>(); s && s->enabled())
      return s->IsInteractable() ? s : nullptr;
    // Tested after the canvas's own object has been looked at, so a Selectable there still counts
    // but one above it does not.
    if (canvas && &t->gameObject() == &canvas->gameObject()) break;
  }
  return nullptr;
}

InputField* UiSystem::focused() const {
  return dynamic_cast<InputField*>(focused_.get());
}

void UiSystem::BeginFrame() {
  if (drawer_) drawer_->BeginFrame(*this);
  RoutePointer();
  FeedFocusedField();
}

void UiSystem::Render() {
  if (drawer_) drawer_->Draw(*this);
}

void UiSystem::SetHover(Selectable* handler) {
  if (hovered_.get() == handler) return;
  if (Selectable* old = hovered_.get()) old->SetHovered(false);
  hovered_ = handler;
  if (handler) handler->SetHovered(true);
}

void UiSystem::SetFocus(Selectable* handler) {
  // Acting on anything but the focused field ends its edit, as tapping elsewhere does on a phone.
  if (Selectable* old = focused_.get(); old && old != handler) {
    // Cleared before Deselect, whose end-edit listeners may come back here through Act and would
    // otherwise find the old field still in focus.
    focused_ = nullptr;
    old->Deselect();
  }
}

void UiSystem::PressOn(Selectable* handler, const glm::vec2& point) {
  // Comes before the null check so that pressing empty space also ends an edit.
  SetFocus(handler);
  if (!handler) return;
  pressed_ = handler;
  handler->PointerDown(point);
}

void UiSystem::ReleaseAt(const glm::vec2& point, Selectable* under) {
  Selectable* was = pressed_.get();
  pressed_ = nullptr;
  if (!was) return;
  // Goes to the widget that was pressed even if the pointer has slid off it, or it would stay in
  // its pressed state. Only the click needs the release to be over the same widget.
  was->PointerUp(point);
  if (was == under && was->IsInteractable()) {
    was->Click(point);
    if (auto* field = dynamic_cast<InputField*>(was); field && field->isFocused()) focused_ = was;
  }
}

// Down, drag and up are handled in that order with one hit test, so a press and release within one
// frame still make a click.
void UiSystem::RoutePointer() {
  const Input& input = engine_.input();
  const glm::vec2 point = input.pointerPosition();
  Selectable* under = HandlerAt(point);
  SetHover(under);
  if (input.GetPointerButtonDown(0)) PressOn(under, point);
  if (Selectable* held = pressed_.get();
      held && input.GetPointerButton(0) && input.pointerDelta() != glm::vec2(0))
    held->PointerDrag(point);
  if (input.GetPointerButtonUp(0)) ReleaseAt(point, under);
}

void UiSystem::FeedFocusedField() {
  InputField* field = focused();
  if (!field) return;
  // If OnDisable has already dropped the field's focus, EndEdit returns without events; if just
  // `interactable` was switched off, listeners hear the end of the edit.
  if (!field->IsInteractable()) {
    focused_ = nullptr;
    field->EndEdit();
    return;
  }
  const Input& input = engine_.input();
  // Text goes in before the keys: "ab" and Backspace in one frame append "a", and Return then
  // reports the finished text.
  if (!input.typedText().empty()) field->Type(input.typedText());
  if (input.GetKeyDown(Key::Backspace)) field->Backspace();
  if (input.GetKeyDown(Key::Return)) {
    focused_ = nullptr;
    field->EndEdit();
  }
}

// Finds the widget by path with no raycast, so a graphic lying over it does not block the action.
bool UiSystem::Act(const std::string& path, WidgetAction action) {
  GameObject* object = engine_.world().Find(path);
  if (!object) {
    log::Error("cannot {} '{}': no active object at that path", ActionName(action), path);
    return false;
  }
  Selectable* widget = object->GetComponent<Selectable>();
  if (!widget) {
    log::Error("cannot {} '{}': the object has no button, slider or input field", ActionName(action), path);
    return false;
  }
  if (!widget->IsInteractable()) {
    log::Error("cannot {} '{}': the widget is not interactable", ActionName(action), path);
    return false;
  }
  // For a slider the centre is also a value: pressing one that runs from 0 to 10 sets it to 5.
  const glm::vec2 centre = widget->rect().center();
  switch (action) {
    case WidgetAction::Press:
      PressOn(widget, centre);
      break;
    case WidgetAction::Release:
      if (pressed_.get() != widget) {
        // Released without a press here: the widget hears the release, but it is no click.
        widget->PointerUp(centre);
        break;
      }
      ReleaseAt(centre, widget);
      break;
    case WidgetAction::Click:
      PressOn(widget, centre);
      ReleaseAt(centre, widget);
      break;
  }
  return true;
}

UiSystem& Ui::System() {
  return Engine::Current().System<UiSystem>();
}

bool Ui::Act(const std::string& path, WidgetAction action) {
  return System().Act(path, action);
}

}  // namespace truck
