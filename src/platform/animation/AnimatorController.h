#pragma once
// The authored part of an Animator: parameters, states with keyframed tracks, and the transitions
// between states. It is plain data, read from content either inline in the Animator's "controller"
// field or from a shared file under the asset root ("animations/Crane.json"), so a designer changes an
// animation without a rebuild:
//
//   {"defaultState": "Idle",
//    "parameters": [{"name": "lowered", "type": "bool", "value": false}],
//    "states": [{"name": "Idle", "duration": 1, "loop": true,
//                "tracks": [{"path": "Arm/Hook", "property": "position",
//                            "keys": [{"time": 0, "value": [0, 2, 0]}]}]},
//               {"name": "Lower", "duration": 2, "tracks": [...]}],
//    "transitions": [{"from": "Idle", "to": "Lower", "blend": 0.25,
//                     "conditions": [{"parameter": "lowered", "mode": "true"}]},
//                    {"from": "*", "to": "Broken", "conditions": [{"parameter": "hit", "mode": "trigger"}]}]}
//
// Track paths are child names relative to the Animator's object ("" is the object itself). Rotation keys
// are euler degrees, interpolated by slerp; position and scale keys linearly. Key times are seconds from
// the start of the state, ascending, within its duration; before the first key a track holds the first
// value, after the last key the last value.
//
// Parameters named by conditions need not be declared: their kind follows from the condition ("true" /
// "false" make a bool, "trigger" a trigger, comparisons a float). Declare one to give it an int kind or a
// starting value.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object/FieldTraits.h"

namespace truck {

enum class AnimParameterType { Bool, Int, Float, Trigger };
// "bool", "int", "float" or "trigger", for messages.
const char* KindName(AnimParameterType t);
enum class TrackProperty { Position, Rotation, Scale };
// "true"/"false" test a bool; "trigger" a set trigger (consumed when the transition is taken);
// the comparisons test an int or float against the threshold.
enum class ConditionMode { True, False, Greater, Less, Equals, NotEquals, Trigger };

template <>
struct FieldTraits<AnimParameterType> {
  static void Read(AnimParameterType& out, const Json& j, LoadContext& ctx);
  static void Copy(const AnimParameterType& from, AnimParameterType& to, const CloneMap&) { to = from; }
};
template <>
struct FieldTraits<TrackProperty> {
  static void Read(TrackProperty& out, const Json& j, LoadContext& ctx);
  static void Copy(const TrackProperty& from, TrackProperty& to, const CloneMap&) { to = from; }
};
template <>
struct FieldTraits<ConditionMode> {
  static void Read(ConditionMode& out, const Json& j, LoadContext& ctx);
  static void Copy(const ConditionMode& from, ConditionMode& to, const CloneMap&) { to = from; }
};

// A parameter's starting value: true/false or a number.
struct AnimValue {
  float value = 0;
};
template <>
struct FieldTraits<AnimValue> {
  static void Read(AnimValue& out, const Json& j, LoadContext& ctx);
  static void Copy(const AnimValue& from, AnimValue& to, const CloneMap&) { to = from; }
};

struct AnimParameter {
  std::string name;
  AnimParameterType type = AnimParameterType::Float;
  AnimValue value;
  static void Reflect(RecordBuilder<AnimParameter>& r);
};

struct AnimKey {
  float time = 0;
  glm::vec3 value{0.0f};
  glm::quat rotation{1, 0, 0, 0};  // derived from value for rotation tracks
  static void Reflect(RecordBuilder<AnimKey>& r);
};

struct AnimTrack {
  std::string path;
  TrackProperty property = TrackProperty::Position;
  std::vector<AnimKey> keys;
  static void Reflect(RecordBuilder<AnimTrack>& r);
};

struct AnimState {
  std::string name;
  float duration = 1;
  bool loop = false;
  float speed = 1;
  std::vector<AnimTrack> tracks;
  static void Reflect(RecordBuilder<AnimState>& r);
};

struct AnimCondition {
  std::string parameter;
  ConditionMode mode = ConditionMode::True;
  float threshold = 0;
  int parameterIndex = -1;  // derived
  static void Reflect(RecordBuilder<AnimCondition>& r);
};

struct AnimTransition {
  std::string from;  // a state name, or "*" for any state
  std::string to;
  std::vector<AnimCondition> conditions;
  bool exitTime = false;             // only once the source state has played to its end
  float blend = 0;                   // crossfade seconds; 0 is a cut
  int fromIndex = -1, toIndex = -1;  // derived; fromIndex -1 is any state
  static void Reflect(RecordBuilder<AnimTransition>& r);
};

struct AnimatorController {
  std::string defaultState;  // empty: the first state
  std::vector<AnimParameter> parameters;
  std::vector<AnimState> states;
  std::vector<AnimTransition> transitions;
  int defaultIndex = 0;  // derived
  static void Reflect(RecordBuilder<AnimatorController>& r);

  // Checks names, durations and keys, adds the parameters the conditions imply and derives the
  // lookups. Returns the problems found; the controller is usable only when there are none.
  std::vector<std::string> Prepare();
  int FindState(std::string_view name) const;
  int FindParameter(std::string_view name) const;
};

// Builds a controller from its JSON form; problems are returned in errors (each naming displayName).
std::shared_ptr<const AnimatorController> MakeAnimatorController(const Json& j,
                                                                 const std::string& displayName,
                                                                 std::vector<std::string>& errors);

// The Animator's "controller" field: an inline controller object, or the path of a controller file
// under the asset root. Files are parsed once and shared by every animator that names them.
struct ControllerField {
  std::shared_ptr<const AnimatorController> controller;
  std::string file;  // the asset path it came from, if any
};
template <>
struct FieldTraits<ControllerField> {
  static void Read(ControllerField& out, const Json& j, LoadContext& ctx);
  static void Copy(const ControllerField& from, ControllerField& to, const CloneMap&) { to = from; }
};

}  // namespace truck
