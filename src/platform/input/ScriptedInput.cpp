/*
 * Turns a JSON script into a list of timed events and replays them into Input. FromFile reads the
 * text and hands it to FromJson, which checks each event through ReadEvent and gives up on the
 * whole script at the first bad one, so a script that loads has well-formed events throughout.
 * Poll then walks the list with next_, which only moves forward, and applies what is due through
 * the same setters a real device would use.
 */
#include "platform/input/ScriptedInput.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace truck {
namespace {

using Json = nlohmann::json;

// Wants exactly n numbers, with n at most 3 to fit out. On failure out may be partly written, so
// callers drop the event.
bool ReadVec(const Json& j, int n, glm::vec3& out) {
  if (!j.is_array() || static_cast<int>(j.size()) != n) return false;
  for (int i = 0; i < n; ++i) {
    if (!j[i].is_number()) return false;
    out[i] = j[i].get<float>();
  }
  return true;
}

// Each failure uses the comma operator to set why and return nullopt in one statement. When an
// event holds several fields the first one tested wins: "t" over "frame", and "key" over all the
// other kinds.
std::optional<ScriptedInput::Event> ReadEvent(const Json& j, std::string& why) {
  using Kind = ScriptedInput::Event::Kind;
  ScriptedInput::Event e;
  if (!j.is_object()) return why = "an event is an object", std::nullopt;
  if (j.contains("t")) {
    if (!j["t"].is_number() || j["t"].get<double>() < 0)
      return why = "\"t\" is a number of seconds", std::nullopt;
    e.time = j["t"].get<double>();
  } else if (j.contains("frame")) {
    // Whole and not negative: 60 passes, while 60.0 and -1 are refused.
    if (!j["frame"].is_number_unsigned()) return why = "\"frame\" is a frame number", std::nullopt;
    e.frame = j["frame"].get<std::uint64_t>();
  } else {
    return why = "an event needs \"t\" or \"frame\"", std::nullopt;
  }
  if (j.contains("down")) {
    if (!j["down"].is_boolean()) return why = "\"down\" is true or false", std::nullopt;
    e.down = j["down"].get<bool>();
  }
  if (j.contains("key")) {
    e.kind = Kind::Key;
    // A key that is not a string becomes Unknown too, so both mistakes end in the same message,
    // which quotes the value as JSON.
    e.key = j["key"].is_string() ? KeyFromName(j["key"].get<std::string>()) : Key::Unknown;
    if (e.key == Key::Unknown) return why = "unknown key " + j["key"].dump(), std::nullopt;
  } else if (j.contains("pointer")) {
    e.kind = Kind::Pointer;
    if (!ReadVec(j["pointer"], 2, e.value)) return why = "\"pointer\" is [x, y]", std::nullopt;
  } else if (j.contains("button")) {
    e.kind = Kind::Button;
    if (!j["button"].is_number_integer() || j["button"].get<int>() < 0 ||
        j["button"].get<int>() >= Input::kPointerButtons)
      return why = "\"button\" is 0, 1 or 2", std::nullopt;
    e.button = j["button"].get<int>();
  } else if (j.contains("scroll")) {
    e.kind = Kind::Scroll;
    if (!ReadVec(j["scroll"], 2, e.value)) return why = "\"scroll\" is [x, y]", std::nullopt;
  } else if (j.contains("tilt")) {
    e.kind = Kind::Tilt;
    if (!ReadVec(j["tilt"], 3, e.value)) return why = "\"tilt\" is [x, y, z]", std::nullopt;
  } else if (j.contains("text")) {
    e.kind = Kind::Text;
    if (!j["text"].is_string()) return why = "\"text\" is a string", std::nullopt;
    e.text = j["text"].get<std::string>();
  } else {
    e.kind = Kind::Widget;
    const char* names[] = {"click", "press", "release"};
    const WidgetAction actions[] = {WidgetAction::Click, WidgetAction::Press, WidgetAction::Release};
    bool found = false;
    // The loop does not stop at a match, so with both "click" and "release" present the later
    // name, "release", decides path and action.
    for (int i = 0; i < 3; ++i)
      if (j.contains(names[i])) {
        if (!j[names[i]].is_string())
          return why = std::string("\"") + names[i] + "\" is an object path", std::nullopt;
        e.text = j[names[i]].get<std::string>();
        e.action = actions[i];
        found = true;
      }
    if (!found)
      return why = "an event needs one of key, pointer, button, scroll, tilt, text, click, press, release",
             std::nullopt;
  }
  return e;
}

}  // namespace

std::optional<ScriptedInput> ScriptedInput::FromFile(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = file.string() + ": cannot read the script";
    return std::nullopt;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  return FromJson(buffer.str(), file.string(), error);
}

std::optional<ScriptedInput> ScriptedInput::FromJson(const std::string& text, const std::string& name,
                                                     std::string& error) {
  // The last two arguments turn off exceptions, so bad text comes back as a discarded value, and
  // allow comments in scripts.
  const Json j = Json::parse(text, nullptr, false, true);
  if (j.is_discarded()) {
    error = name + ": not valid JSON";
    return std::nullopt;
  }
  if (!j.is_object() || !j.contains("events") || !j["events"].is_array()) {
    error = name + ": a script is an object with an \"events\" list";
    return std::nullopt;
  }
  ScriptedInput script;
  for (std::size_t i = 0; i < j["events"].size(); ++i) {
    std::string why;
    auto e = ReadEvent(j["events"][i], why);
    if (!e) {
      // The event number in the message counts from 0.
      error = name + ": event " + std::to_string(i) + ": " + why;
      return std::nullopt;
    }
    script.events_.push_back(std::move(*e));
  }
  return script;
}

void ScriptedInput::Poll(Input& input, double unscaledTime, std::uint64_t frame) {
  using Kind = Event::Kind;
  // Stops at the first event not yet due, so a later entry waits for those before it: one at 2.0
  // listed after one at 3.0 fires at 3.0.
  while (next_ < events_.size()) {
    const Event& e = events_[next_];
    // The small margin absorbs rounding in a summed clock: at 0.9999999995 an event for 1.0 still
    // fires in this frame. An event without a time must have a frame; ReadEvent ensures this for
    // scripts, and callers of Add must do so themselves.
    const bool due = e.time ? unscaledTime + 1e-9 >= *e.time : frame >= *e.frame;
    if (!due) break;
    ++next_;
    switch (e.kind) {
      case Kind::Key:
        input.SetKey(e.key, e.down);
        break;
      case Kind::Pointer:
        input.SetPointerPosition({e.value.x, e.value.y});
        break;
      case Kind::Button:
        input.SetPointerButton(e.button, e.down);
        break;
      case Kind::Scroll:
        input.AddScroll({e.value.x, e.value.y});
        break;
      case Kind::Tilt:
        input.SetTilt(e.value);
        break;
      case Kind::Text:
        input.AddText(e.text);
        break;
      case Kind::Widget:
        input.ActOnWidget(e.text, e.action);
        break;
    }
  }
}

}  // namespace truck
