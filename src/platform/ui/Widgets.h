#pragma once
// The widgets of a Canvas. Each is a component on a UI object laid out by the object's UiRect.
//
//   Graphic (Image, Text)  something drawn; `raycastTarget` makes it take the pointer (and block what is
//                          below it). Images are targets by default, texts are not.
//   Selectable (Button, Slider, InputField)  what the pointer acts on. A hit on any raycast target goes
//                          to the nearest Selectable at or above the hit object; a Selectable that is
//                          not interactable (or disabled) swallows the hit.
//
// Pointer semantics are those of a touch screen: press on pointer down, release on pointer up, click
// when the pointer goes down and up on the same widget.
//
// Events have two forms. C++ code adds listeners (UiEvent). Content binds registered operations by
// name (OpBinding: no argument, or a fixed int or string). A binding cannot carry a slider's float or a
// field's text: bound operations run after the change and read `value` / `text` from the widget.
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/FieldTraits.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Rect.h"
#include "platform/ui/UiEvent.h"

namespace truck {

class UiRect;

class Graphic : public Component {
 public:
  glm::vec4 color{1, 1, 1, 1};
  bool raycastTarget = true;

  // Set by a Selectable that targets this graphic: its state's tint multiplies the colour.
  glm::vec4 tint{1, 1, 1, 1};
  glm::vec4 effectiveColor() const { return color * tint; }

  Rect rect() const;

 protected:
  Graphic() = default;
};

class Image final : public Graphic {
 public:
  enum class FillMethod : int { None = 0, Horizontal = 1, Vertical = 2, Radial360 = 3 };
  // Horizontal: Left, Right. Vertical: Bottom, Top. Radial360: Bottom, Right, Top, Left (where the
  // sweep starts).
  enum Origin : int { Left = 0, Right = 1, Bottom = 0, Top = 1 };
  enum RadialOrigin : int { RadialBottom = 0, RadialRight = 1, RadialTop = 2, RadialLeft = 3 };

  PicturePtr picture;  // none: a plain coloured panel
  FillMethod fillMethod = FillMethod::None;
  int fillOrigin = 0;
  float fillAmount = 1.0f;  // 0..1
  bool fillClockwise = true;
  bool preserveAspect = false;

  // Where the picture is drawn: the rect, or with preserveAspect the largest rect of the picture's
  // shape centred inside it.
  Rect drawRect() const { return drawRect(rect()); }
  // The filled part of drawRect() for horizontal and vertical fills (the whole rect otherwise).
  Rect filledRect() const { return filledRect(rect()); }
  // Radial fill: the start angle (degrees clockwise from up) and the signed sweep (negative when
  // anticlockwise).
  struct Sweep {
    float startDegrees, sweepDegrees;
  };
  Sweep radialSweep() const;
  // The filled region of a radial fill as a fan: the centre first, then points along the border of
  // drawRect() in sweep order. Empty when nothing is filled.
  std::vector<glm::vec2> radialFan() const { return radialFan(rect()); }
  // The same for the image laid out at `rect` (the drawing passes the rect it already has).
  Rect drawRect(const Rect& rect) const;
  Rect filledRect(const Rect& rect) const;
  std::vector<glm::vec2> radialFan(const Rect& rect) const;

  float clampedFill() const { return fillAmount < 0 ? 0 : fillAmount > 1 ? 1 : fillAmount; }
};

class Text final : public Graphic {
 public:
  // Row by row: Upper/Middle/Lower x Left/Center/Right.
  enum class Alignment : int {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
  };

  Text() { raycastTarget = false; }

  std::string text;
  float fontSize = 24;  // reference units, scaled with the canvas
  Alignment alignment = Alignment::UpperLeft;
  bool wrap = false;  // wrap at the rect's width; otherwise lines run past it

  // Where a block of `size` pixels goes in `area` for this alignment.
  glm::vec2 AlignedOrigin(const Rect& area, const glm::vec2& size) const;
};

class Selectable : public Component {
 public:
  enum class State { Normal, Highlighted, Pressed, Disabled };

  bool interactable = true;
  Ref<Graphic> targetGraphic;  // tinted by state; the object's own Graphic when unset
  glm::vec4 normalColor{1, 1, 1, 1};
  glm::vec4 highlightedColor{0.96f, 0.96f, 0.96f, 1};
  glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1};
  glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  // Takes input: interactable, enabled and its object active.
  bool IsInteractable() const;
  State state() const;
  Rect rect() const;

  // Pointer events, from the UI system (pointer or path actions). `point` is in screen pixels.
  virtual void PointerDown(const glm::vec2& point);
  virtual void PointerDrag(const glm::vec2& /*point*/) {}
  virtual void PointerUp(const glm::vec2& point);
  virtual void Click(const glm::vec2& /*point*/) {}
  virtual void Deselect() {}
  void SetHovered(bool hovered) { hovered_ = hovered; }

  void LateUpdate() override;  // applies the state's tint
  void OnDisable() override;

 protected:
  Selectable() = default;
  Graphic* target() const;
  bool pressed_ = false;
  bool hovered_ = false;
};

class Button final : public Selectable {
 public:
  std::vector<OpBinding> onClick, onPress, onRelease;
  UiEvent<> clicked, pressed, released;

  // Whether content binds a click to this operation of `target`'s component (a component that also adds
  // a click listener of its own checks it, so one click does not act twice).
  bool BindsClickTo(const GameObject& target, std::string_view component, std::string_view op) const;

  void PointerDown(const glm::vec2& point) override;
  void PointerUp(const glm::vec2& point) override;
  void Click(const glm::vec2& point) override;
};

class Slider final : public Selectable {
 public:
  enum class Direction : int { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

  float minValue = 0, maxValue = 1;
  Direction direction = Direction::LeftToRight;
  Ref<UiRect> fillRect;    // its anchors follow the value, so a child image shows the filled part
  Ref<UiRect> handleRect;  // its anchors sit at the value
  std::vector<OpBinding> onValueChanged;
  UiEvent<float> valueChanged;

  float value = 0;  // set it through SetValue at run time, so listeners hear of it

  // Clamped to [minValue, maxValue]; events only when the value changes.
  void SetValue(float v);
  // Sets the value without events (loading a saved setting).
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;

  void PointerDown(const glm::vec2& point) override;
  void PointerDrag(const glm::vec2& point) override;
  void Awake() override;

 private:
  void SetFromPoint(const glm::vec2& point);
  void UpdateVisuals();
};

class InputField final : public Selectable {
 public:
  std::string text;
  std::string placeholder;  // shown while the text is empty
  int characterLimit = 0;   // in characters (UTF-8 code points); 0 for none
  Ref<Text> textComponent;  // shows the text (or the placeholder, dimmed); optional
  std::vector<OpBinding> onValueChanged, onEndEdit;
  UiEvent<const std::string&> valueChanged, endEdit;

  // The caret blinks at the end of the text while the field is focused: shown for one period, hidden
  // for the next, counted in unscaled time so a paused game still shows it. Typing shows it again.
  float caretBlinkSeconds = 0.5f;

  bool isFocused() const { return focused_; }
  bool caretShown() const;
  // The text shown: the text, or the placeholder when it is empty.
  const std::string& shownText() const { return text.empty() ? placeholder : text; }

  // Editing, from the UI system while focused (or from code).
  void Focus();
  void EndEdit();                     // onEndEdit, then unfocused
  void Type(std::string_view typed);  // appended up to the character limit
  void Backspace();                   // removes the last character
  void SetText(std::string value);    // clamped to the limit; onValueChanged if it changed

  void Click(const glm::vec2& point) override;
  void Deselect() override;
  void LateUpdate() override;
  void OnDisable() override;  // loses focus without onEndEdit

 private:
  void Changed();
  bool focused_ = false;
  double caretClock_ = 0;  // unscaled seconds since focus or the last edit
};

// The number of UTF-8 code points in s.
std::size_t Utf8Length(std::string_view s);

}  // namespace truck
