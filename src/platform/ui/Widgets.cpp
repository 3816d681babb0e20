/*
 * Implements how widgets react and what shape they take: fill geometry, state tints, slider values
 * and text editing. UiSystem drives the pointer methods; the Selectable versions keep the pressed
 * flag and retint the target graphic, and the subclasses add their own effects. A change is stored
 * first, then the content bindings run, then the C++ listeners, so both can read the new value
 * from the widget. The blocks at the end register the fields by name.
 */
#include "platform/ui/Widgets.h"

#include <algorithm>
#include <cmath>

#include "platform/object/Registry.h"
#include "platform/time/Clock.h"
#include "platform/ui/Canvas.h"

namespace truck {
namespace {

constexpr float kPi = 3.14159265358979f;

float Clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

// Walks the widget's own list, not a copy as UiEvent does, so an operation must leave that list
// unchanged while it runs.
void InvokeAll(const std::vector<OpBinding>& bindings) {
  for (const OpBinding& b : bindings) b.Invoke();
}

// UTF-8 continuation bytes have 10 as their top bits. "é" is C3 A9: A9 & C0 is 80, so just C3
// counts as the start of a character.
bool IsContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::size_t Utf8Length(std::string_view s) {
  return static_cast<std::size_t>(
      std::count_if(s.begin(), s.end(), [](char c) { return !IsContinuation(c); }));
}

// ---- Graphic, Image, Text ----

Rect Graphic::rect() const {
  return ComputeRect(gameObject());
}

Rect Image::drawRect(const Rect& r) const {
  if (!preserveAspect || !picture || r.width <= 0 || r.height <= 0) return r;
  const float aspect = picture->aspect();
  // The rect is too wide, so height decides: 200x100 with aspect 1 gives a 100x100 picture moved
  // right by 50. Otherwise width decides: 100x200 with aspect 2 gives 100x50 moved down by 75.
  if (r.width / r.height > aspect) {
    const float w = r.height * aspect;
    return {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
  }
  const float h = r.width / aspect;
  return {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
}

Rect Image::filledRect(const Rect& rect) const {
  const Rect d = drawRect(rect);
  const float f = clampedFill();
  switch (fillMethod) {
    case FillMethod::Horizontal: {
      const float w = d.width * f;
      // A 200 wide image filled to 0.25 from the right starts at x + 150 and is 50 wide. An origin
      // other than Right fills from the left.
      return {fillOrigin == Right ? d.x + d.width - w : d.x, d.y, w, d.height};
    }
    case FillMethod::Vertical: {
      const float h = d.height * f;
      // Screen y points down, so a fill from the bottom has to start at the lower edge less its
      // height.
      return {d.x, fillOrigin == Top ? d.y : d.y + d.height - h, d.width, h};
    }
    case FillMethod::None:
    case FillMethod::Radial360:
      break;
  }
  return d;
}

Image::Sweep Image::radialSweep() const {
  static constexpr float kStart[] = {180, 90, 0, 270};  // bottom, right, top, left
  const float start = kStart[std::clamp(fillOrigin, 0, 3)];
  const float sweep = 360.0f * clampedFill();
  // A quarter fill from the top is {0, 90} clockwise and {0, -90} anticlockwise.
  return {start, fillClockwise ? sweep : -sweep};
}

std::vector<glm::vec2> Image::radialFan(const Rect& rect) const {
  const Rect d = drawRect(rect);
  const Sweep s = radialSweep();
  const float length = std::abs(s.sweepDegrees);
  if (length <= 0 || d.width <= 0 || d.height <= 0) return {};
  const glm::vec2 c = d.center();
  const glm::vec2 half = d.size() * 0.5f;
  const float sign = s.sweepDegrees < 0 ? -1.0f : 1.0f;
  // The border point in the direction of an angle (degrees clockwise from up; screen y points down).
  auto border = [&](float degrees) {
    const float a = degrees * kPi / 180.0f;
    const glm::vec2 dir{std::sin(a), -std::cos(a)};
    // Distance along the ray to the vertical and horizontal sides; the nearer one is where it
    // leaves the rect. A direction almost parallel to a side gets a huge distance, which avoids
    // dividing by zero and lets the other axis decide.
    const float tx = std::abs(dir.x) > 1e-6f ? half.x / std::abs(dir.x) : 1e30f;
    const float ty = std::abs(dir.y) > 1e-6f ? half.y / std::abs(dir.y) : 1e30f;
    return c + dir * std::min(tx, ty);
  };
  // The corners lie at fixed angles; those inside the sweep become fan points, in sweep order.
  const float corner = std::atan2(half.x, half.y) * 180.0f / kPi;
  // Clockwise from up. In a 200x100 rect `corner` is about 63.4, so the corners lie at 63.4,
  // 116.6, 243.4 and 296.6 degrees.
  const std::pair<float, glm::vec2> corners[] = {{corner, {d.x + d.width, d.y}},
                                                 {180 - corner, {d.x + d.width, d.y + d.height}},
                                                 {180 + corner, {d.x, d.y + d.height}},
                                                 {360 - corner, {d.x, d.y}}};
  std::vector<std::pair<float, glm::vec2>> inside;
  for (const auto& [angle, point] : corners) {
    // Degrees from the start to the corner, measured the way the sweep turns. Adding 360 lifts
    // negative remainders: anticlockwise from 0, a corner at 315 gives -315, then 45.
    const float along = std::fmod(std::fmod(sign * (angle - s.startDegrees), 360.0f) + 360.0f, 360.0f);
    // Strict at both ends, because a corner exactly at the start or end is already added by
    // border().
    if (along > 0 && along < length) inside.emplace_back(along, point);
  }
  std::sort(inside.begin(), inside.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<glm::vec2> fan{c, border(s.startDegrees)};
  for (const auto& [along, point] : inside) fan.push_back(point);
  // A clockwise quarter from the top of a square yields the centre, the top middle, the top right
  // corner and the right middle.
  fan.push_back(border(s.startDegrees + s.sweepDegrees));
  return fan;
}

glm::vec2 Text::AlignedOrigin(const Rect& area, const glm::vec2& size) const {
  const int a = std::clamp(static_cast<int>(alignment), 0, 8);
  // Column and row become shares of the spare space: MiddleRight is 5, so col is 1 and row 0.5,
  // and a 40 wide block in a 100 wide area starts at x + 60. A block larger than the area has
  // negative spare space, so centred text spills equally past both sides.
  const float col = static_cast<float>(a % 3) * 0.5f, row = static_cast<float>(a / 3) * 0.5f;
  return {area.x + (area.width - size.x) * col, area.y + (area.height - size.y) * row};
}

// ---- Selectable ----

bool Selectable::IsInteractable() const {
  return interactable && isActiveAndEnabled();
}

Selectable::State Selectable::state() const {
  // The order is the priority: a widget that cannot take input shows as disabled even while
  // pressed, and pressed wins over hovered.
  if (!IsInteractable()) return State::Disabled;
  if (pressed_) return State::Pressed;
  if (hovered_) return State::Highlighted;
  return State::Normal;
}

Rect Selectable::rect() const {
  return ComputeRect(gameObject());
}

Graphic* Selectable::target() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return GetComponent<Graphic>();
}

void Selectable::PointerDown(const glm::vec2&) {
  pressed_ = true;
  // Applies the pressed tint at once. The call is virtual, so an InputField also refreshes its
  // shown text.
  LateUpdate();
}

void Selectable::PointerUp(const glm::vec2&) {
  pressed_ = false;
  LateUpdate();
}

void Selectable::LateUpdate() {
  Graphic* g = target();
  if (!g) return;
  switch (state()) {
    case State::Normal:
      g->tint = normalColor;
      break;
    case State::Highlighted:
      g->tint = highlightedColor;
      break;
    case State::Pressed:
      g->tint = pressedColor;
      break;
    case State::Disabled:
      g->tint = disabledColor;
      break;
  }
}

void Selectable::OnDisable() {
  // Cleared so that a widget enabled again does not come back pressed or highlighted.
  pressed_ = hovered_ = false;
  if (Graphic* g = target()) g->tint = disabledColor;
}

// ---- Button ----

void Button::PointerDown(const glm::vec2& point) {
  Selectable::PointerDown(point);
  // The base call comes first, so operations and listeners already see the pressed state.
  InvokeAll(onPress);
  pressed.Invoke();
}

void Button::PointerUp(const glm::vec2& point) {
  Selectable::PointerUp(point);
  InvokeAll(onRelease);
  released.Invoke();
}

// UiSystem calls this after PointerUp, so release events come before click events.
void Button::Click(const glm::vec2&) {
  InvokeAll(onClick);
  clicked.Invoke();
}

// Compares the target object by identity and both names exactly; the binding's fixed argument
// plays no part.
bool Button::BindsClickTo(const GameObject& target, std::string_view component, std::string_view op) const {
  return std::ranges::any_of(onClick, [&](const OpBinding& b) {
    return b.target.get() == &target && b.component == component && b.op == op;
  });
}

// ---- Slider ----

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0;
  // Also holds for swapped limits: from 10 down to 0, a value of 2.5 gives -7.5 / -10 = 0.75.
  return Clamp01((value - minValue) / (maxValue - minValue));
}

void Slider::SetValueWithoutNotify(float v) {
  // std::clamp requires low <= high, so the limits are put in order first.
  value = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
  UpdateVisuals();
}

void Slider::SetValue(float v) {
  const float before = value;
  SetValueWithoutNotify(v);
  // Compared after clamping, so dragging on past the end of a full slider raises no further
  // events.
  if (value == before) return;
  InvokeAll(onValueChanged);
  valueChanged.Invoke(value);
}

void Slider::Awake() {
  // Brings the initial value into range and places the fill and handle, without events.
  SetValueWithoutNotify(value);
}

void Slider::PointerDown(const glm::vec2& point) {
  Selectable::PointerDown(point);
  SetFromPoint(point);
}

void Slider::PointerDrag(const glm::vec2& point) {
  SetFromPoint(point);
}

void Slider::SetFromPoint(const glm::vec2& point) {
  const Rect r = rect();
  float t = 0;
  // Finds the pointer's share of the track, with a track of no size giving 0. On a 200 wide track
  // at x = 100, a point at 150 gives 0.25 left to right and 0.75 right to left; with limits 0 to
  // 10 that sets 2.5 or 7.5.
  switch (direction) {
    case Direction::LeftToRight:
      t = r.width > 0 ? (point.x - r.x) / r.width : 0;
      break;
    case Direction::RightToLeft:
      t = r.width > 0 ? 1 - (point.x - r.x) / r.width : 0;
      break;
    case Direction::BottomToTop:
      t = r.height > 0 ? (r.y + r.height - point.y) / r.height : 0;
      break;
    case Direction::TopToBottom:
      t = r.height > 0 ? (point.y - r.y) / r.height : 0;
      break;
  }
  SetValue(minValue + Clamp01(t) * (maxValue - minValue));
}

void Slider::UpdateVisuals() {
  const float t = normalizedValue();
  const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
  const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  const int axis = horizontal ? 0 : 1;
  // Writes anchors on the slider's own axis and leaves the other to the layout. At 0.3 the fill
  // spans 0 to 0.3, or 0.7 to 1 when reversed.
  if (UiRect* fill = fillRect.get()) {
    fill->anchorMin[axis] = reversed ? 1 - t : 0;
    fill->anchorMax[axis] = reversed ? 1 : t;
  }
  if (UiRect* handle = handleRect.get())
    handle->anchorMin[axis] = handle->anchorMax[axis] = reversed ? 1 - t : t;
}

// ---- InputField ----

void InputField::Focus() {
  focused_ = true;
  caretClock_ = 0;
}

bool InputField::caretShown() const {
  if (!focused_) return false;
  if (caretBlinkSeconds <= 0) return true;
  // Even periods show the caret: at 0.5 seconds, a clock of 0.3 is period 0 (shown), 0.7 is period
  // 1 (hidden) and 1.2 is period 2 (shown).
  return static_cast<long long>(caretClock_ / caretBlinkSeconds) % 2 == 0;
}

void InputField::EndEdit() {
  if (!focused_) return;
  // Dropped before the events, so a listener that calls EndEdit again returns at once and the end
  // is reported once per edit.
  focused_ = false;
  InvokeAll(onEndEdit);
  endEdit.Invoke(text);
}

void InputField::Type(std::string_view typed) {
  std::size_t count = Utf8Length(text);
  std::string added;
  for (std::size_t i = 0; i < typed.size();) {
    // Takes a lead byte with its continuation bytes as one unit, so the limit cannot cut a
    // character in half.
    std::size_t n = 1;
    while (i + n < typed.size() && IsContinuation(typed[i + n])) ++n;
    const unsigned char first = static_cast<unsigned char>(typed[i]);
    // Control characters (line breaks, tabs) are not part of a one-line field.
    if (first >= 0x20 && first != 0x7F) {
      // With a limit of 3 and "ab" present, typing "cd" adds just "c".
      if (characterLimit > 0 && count >= static_cast<std::size_t>(characterLimit)) break;
      added.append(typed.substr(i, n));
      ++count;
    }
    i += n;
  }
  if (added.empty()) return;
  text += added;
  Changed();
}

void InputField::Backspace() {
  if (text.empty()) return;
  // Steps back to the lead byte: "aé" is 61 C3 A9, so `end` moves from 2 to 1 and "a" remains.
  std::size_t end = text.size() - 1;
  while (end > 0 && IsContinuation(text[end])) --end;
  text.erase(end);
  Changed();
}

void InputField::SetText(std::string value) {
  if (characterLimit > 0 && Utf8Length(value) > static_cast<std::size_t>(characterLimit)) {
    std::size_t kept = 0, i = 0;
    // Stops at the first byte of the first character over the limit: "aéb" with a limit of 2 stops
    // at byte 3 and keeps "aé".
    for (; i < value.size(); ++i)
      if (!IsContinuation(value[i]) && kept++ == static_cast<std::size_t>(characterLimit)) break;
    value.erase(i);
  }
  // Tested after the cut, so text that differs solely beyond the limit raises no event.
  if (value == text) return;
  text = std::move(value);
  Changed();
}

void InputField::Changed() {
  caretClock_ = 0;
  InvokeAll(onValueChanged);
  valueChanged.Invoke(text);
}

// Focus comes with the click, not the press; UiSystem then sees isFocused() and starts sending
// typed text here.
void InputField::Click(const glm::vec2&) {
  Focus();
}

void InputField::Deselect() {
  EndEdit();
}

void InputField::OnDisable() {
  // Hidden or torn down: the edit stops without events, as listeners may be going away too.
  focused_ = false;
  Selectable::OnDisable();
}

void InputField::LateUpdate() {
  Selectable::LateUpdate();
  if (focused_) caretClock_ += Time::unscaledDeltaTime();
  if (Text* shown = textComponent.get()) {
    shown->text = shownText();
    // Dims the placeholder to half opacity. This follows the base call, so if the text is also the
    // target graphic, this tint replaces the state's.
    shown->tint = text.empty() ? glm::vec4(1, 1, 1, 0.5f) : glm::vec4(1);
  }
}

// ---- registration ----

TRUCK_COMPONENT(Graphic) {
  // `tint` is left out because it is run-time state that Selectable overwrites.
  type.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

TRUCK_COMPONENT(Image) {
  type.Base<Graphic>()
      .Field("picture", &Image::picture)
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillAmount", &Image::fillAmount)
      .Field("fillClockwise", &Image::fillClockwise)
      .Field("preserveAspect", &Image::preserveAspect);
}

TRUCK_COMPONENT(Text) {
  type.Base<Graphic>()
      .Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment)
      .Field("wrap", &Text::wrap);
}

TRUCK_COMPONENT(Selectable) {
  type.Field("interactable", &Selectable::interactable)
      .Field("targetGraphic", &Selectable::targetGraphic)
      .Field("normalColor", &Selectable::normalColor)
      .Field("highlightedColor", &Selectable::highlightedColor)
      .Field("pressedColor", &Selectable::pressedColor)
      .Field("disabledColor", &Selectable::disabledColor);
}

// Just the bindings are registered; the UiEvent members are filled from C++.
TRUCK_COMPONENT(Button) {
  type.Base<Selectable>()
      .Field("onClick", &Button::onClick)
      .Field("onPress", &Button::onPress)
      .Field("onRelease", &Button::onRelease);
}

TRUCK_COMPONENT(Slider) {
  // These are plain member pointers, so a value set through them is not clamped until Awake or a
  // later set call.
  type.Base<Selectable>()
      .Field("value", &Slider::value)
      .Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("direction", &Slider::direction)
      .Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect)
      .Field("onValueChanged", &Slider::onValueChanged);
}

TRUCK_COMPONENT(InputField) {
  type.Base<Selectable>()
      .Field("text", &InputField::text)
      .Field("placeholder", &InputField::placeholder)
      .Field("characterLimit", &InputField::characterLimit)
      .Field("caretBlinkSeconds", &InputField::caretBlinkSeconds)
      .Field("textComponent", &InputField::textComponent)
      .Field("onValueChanged", &InputField::onValueChanged)
      .Field("onEndEdit", &InputField::onEndEdit);
}

}  // namespace truck
