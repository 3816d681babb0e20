/*
 * Holds the input state that game code reads and turns the source's raw changes into one-frame
 * edges. BeginFrame has to run before the source feeds a frame: it wipes edges, motion, scroll and
 * text, while held keys, buttons, pointer position and tilt carry over. The setters then ignore
 * repeats of the same state, so one press gives one edge.
 */
#include "platform/input/Input.h"

#include "platform/log/Log.h"

namespace truck {
namespace {

// Indexed by the value of Key, so the order must match the enum; a key inserted there needs its
// name at the same place here.
constexpr std::array<std::string_view, static_cast<std::size_t>(Key::Count)> kNames = {
    "Unknown",  "A",         "B",       "C",        "D",    "E",     "F",         "G",
    "H",        "I",         "J",       "K",        "L",    "M",     "N",         "O",
    "P",        "Q",         "R",       "S",        "T",    "U",     "V",         "W",
    "X",        "Y",         "Z",       "0",        "1",    "2",     "3",         "4",
    "5",        "6",         "7",       "8",        "9",    "Space", "Tab",       "Escape",
    "Return",   "Backspace", "Up",      "Down",     "Left", "Right", "LeftShift", "RightShift",
    "LeftCtrl", "RightCtrl", "LeftAlt", "RightAlt", "F1",   "F2",    "F3",        "F4",
    "F5",       "F6",        "F7",      "F8",       "F9",   "F10",   "F11",       "F12"};

}  // namespace

Key KeyFromName(std::string_view name) {
  for (std::size_t i = 1; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<Key>(i);
  return Key::Unknown;
}

std::string_view KeyName(Key key) {
  return kNames[static_cast<std::size_t>(key)];
}

Input* Input::current_ = nullptr;

Input& Input::Current() {
  return *current_;
}

Input::Input() {
  current_ = this;
}

Input::~Input() {
  // A newer Input may already be current; destroying an older one must not unset it.
  if (current_ == this) current_ = nullptr;
}

void Input::BeginFrame() {
  down_.reset();
  up_.reset();
  pointerDelta_ = {0, 0};
  scroll_ = {0, 0};
  buttonsDown_ = {};
  buttonsUp_ = {};
  typed_.clear();
}

void Input::SetKey(Key k, bool down) {
  if (k == Key::Unknown) return;
  const std::size_t i = Index(k);
  if (held_[i] == down) return;
  // A press and release within one frame leave both edges set, though the key ends up not held.
  held_[i] = down;
  (down ? down_ : up_)[i] = true;
}

void Input::SetPointerPosition(const glm::vec2& p) {
  // Adds up over the frame: moves from x 10 to 14 to 11 give 4 - 3 = 1.
  pointerDelta_ += p - pointer_;
  pointer_ = p;
}

void Input::SetPointerButton(int b, bool down) {
  if (!Valid(b) || buttons_[b] == down) return;
  buttons_[b] = down;
  (down ? buttonsDown_ : buttonsUp_)[b] = true;
}

bool Input::ActOnWidget(const std::string& path, WidgetAction action) {
  if (!widgetHandler_) {
    log::Error("no user interface to act on '{}'", path);
    return false;
  }
  return widgetHandler_(path, action);
}

}  // namespace truck
