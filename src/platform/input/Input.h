#pragma once
// What the player did this frame: keys held, pressed and released; pointer position, movement, buttons
// and scroll; device tilt; typed text. A source (the devices of a window, or a script) feeds it at the
// start of each frame; game code only reads it.
#include <array>
#include <bitset>
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <string_view>

namespace truck {

enum class Key : int {
  Unknown = 0,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Digit0,
  Digit1,
  Digit2,
  Digit3,
  Digit4,
  Digit5,
  Digit6,
  Digit7,
  Digit8,
  Digit9,
  Space,
  Tab,
  Escape,
  Return,
  Backspace,
  Up,
  Down,
  Left,
  Right,
  LeftShift,
  RightShift,
  LeftCtrl,
  RightCtrl,
  LeftAlt,
  RightAlt,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Count
};

Key KeyFromName(std::string_view name);  // "W", "Space", "Tab", "Left", "F5"...; Unknown if none
std::string_view KeyName(Key key);

// What a script or test does to a widget, found by its object path.
enum class WidgetAction { Click, Press, Release };

class Input {
 public:
  static constexpr int kPointerButtons = 3;

  Input();
  ~Input();
  static Input& Current();

  bool GetKey(Key k) const { return held_[Index(k)]; }
  bool GetKeyDown(Key k) const { return down_[Index(k)]; }
  bool GetKeyUp(Key k) const { return up_[Index(k)]; }
  bool anyKeyDown() const { return down_.any(); }

  const glm::vec2& pointerPosition() const { return pointer_; }
  const glm::vec2& pointerDelta() const { return pointerDelta_; }
  // This frame's pointer motion as a mouse axis reads it: a tenth of the pixel motion, upwards positive.
  static constexpr float kAxisPerPixel = 0.1f;
  glm::vec2 pointerAxes() const {
    return {pointerDelta_.x * kAxisPerPixel, -pointerDelta_.y * kAxisPerPixel};
  }
  bool GetPointerButton(int b) const { return Valid(b) && buttons_[b]; }
  bool GetPointerButtonDown(int b) const { return Valid(b) && buttonsDown_[b]; }
  bool GetPointerButtonUp(int b) const { return Valid(b) && buttonsUp_[b]; }
  const glm::vec2& scroll() const { return scroll_; }
  // Device acceleration in g, as a phone reports it; (0, -1, 0) when held flat.
  const glm::vec3& acceleration() const { return tilt_; }
  const std::string& typedText() const { return typed_; }

  // ---- fed by the input source ----
  void BeginFrame();  // clears this frame's edges and deltas
  void SetKey(Key k, bool down);
  void SetPointerPosition(const glm::vec2& p);
  void SetPointerButton(int b, bool down);
  void AddScroll(const glm::vec2& s) { scroll_ += s; }
  void SetTilt(const glm::vec3& acceleration) { tilt_ = acceleration; }
  void AddText(std::string_view text) { typed_ += text; }

  // Acting on a widget by path goes to the UI, which installs the handler; false if nothing took it.
  using WidgetHandler = std::function<bool(const std::string& path, WidgetAction action)>;
  void SetWidgetHandler(WidgetHandler handler) { widgetHandler_ = std::move(handler); }
  bool ActOnWidget(const std::string& path, WidgetAction action);

 private:
  static Input* current_;
  static std::size_t Index(Key k) { return static_cast<std::size_t>(k); }
  static bool Valid(int b) { return b >= 0 && b < kPointerButtons; }
  static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
  std::bitset<kKeys> held_, down_, up_;
  glm::vec2 pointer_{0.0f}, pointerDelta_{0.0f}, scroll_{0.0f};
  std::array<bool, kPointerButtons> buttons_{}, buttonsDown_{}, buttonsUp_{};
  glm::vec3 tilt_{0.0f, -1.0f, 0.0f};
  std::string typed_;
  WidgetHandler widgetHandler_;
};

// Feeds Input at the start of each frame.
class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual void Poll(Input& input, double unscaledTime, std::uint64_t frame) = 0;
};

}  // namespace truck
