#pragma once
// Timed input from a file, for headless runs and tests:
//
//   {"events": [
//     {"t": 1.0,  "key": "W", "down": true},       // at 1 s of unscaled time; or "frame": 60
//     {"t": 3.0,  "key": "W", "down": false},
//     {"t": 2.0,  "pointer": [640, 360]},
//     {"t": 2.0,  "button": 0, "down": true},
//     {"t": 2.5,  "scroll": [0, 1]},
//     {"t": 4.0,  "tilt": [0.3, -0.95, 0]},
//     {"t": 5.0,  "text": "Driver"},
//     {"t": 6.0,  "click": "Canvas/Menu/Play"}      // also "press" and "release"
//   ]}
//
// Events fire at the start of the first frame at or after their time, in file order.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/Input.h"

namespace truck {

class ScriptedInput final : public InputSource {
 public:
  struct Event {
    std::optional<double> time;
    std::optional<std::uint64_t> frame;
    enum class Kind { Key, Pointer, Button, Scroll, Tilt, Text, Widget } kind = Kind::Key;
    Key key = Key::Unknown;
    bool down = true;
    int button = 0;
    glm::vec3 value{0.0f};
    std::string text;
    WidgetAction action = WidgetAction::Click;
  };

  // Reads a script; on error returns nullopt and sets error to a message naming the file and the event.
  static std::optional<ScriptedInput> FromFile(const std::filesystem::path& file, std::string& error);
  static std::optional<ScriptedInput> FromJson(const std::string& text, const std::string& name,
                                               std::string& error);
  void Add(Event e) { events_.push_back(std::move(e)); }

  void Poll(Input& input, double unscaledTime, std::uint64_t frame) override;
  bool finished() const { return next_ >= events_.size(); }

 private:
  std::vector<Event> events_;
  std::size_t next_ = 0;
};

}  // namespace truck
