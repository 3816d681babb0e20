/*
 * Reads animator controllers from JSON, inline or from an asset file, and turns them into checked,
 * immutable objects that animators can share. Build is the common path: the field traits and
 * Reflect functions fill the records, then Prepare validates them and replaces names by indices. A
 * controller with any error is not handed out; the caller gets null and the messages, which is why
 * the playing code can use the indices unchecked.
 */
#include "platform/animation/AnimatorController.h"

#include <fmt/core.h>

#include <fstream>
#include <sstream>

#include "platform/animation/NamedEnum.h"
#include "platform/object/Resources.h"
#include "platform/object/Transform.h"
#include "platform/object/World.h"

namespace truck {

void FieldTraits<AnimParameterType>::Read(AnimParameterType& out, const Json& j, LoadContext& ctx) {
  ReadNamedEnum(out, j, ctx,
                {{"bool", AnimParameterType::Bool},
                 {"int", AnimParameterType::Int},
                 {"float", AnimParameterType::Float},
                 {"trigger", AnimParameterType::Trigger}});
}

void FieldTraits<TrackProperty>::Read(TrackProperty& out, const Json& j, LoadContext& ctx) {
  ReadNamedEnum(out, j, ctx,
                {{"position", TrackProperty::Position},
                 {"rotation", TrackProperty::Rotation},
                 {"scale", TrackProperty::Scale}});
}

// The mode also settles which parameter kinds can be tested, see KindFits.
void FieldTraits<ConditionMode>::Read(ConditionMode& out, const Json& j, LoadContext& ctx) {
  ReadNamedEnum(out, j, ctx,
                {{"true", ConditionMode::True},
                 {"false", ConditionMode::False},
                 {"greater", ConditionMode::Greater},
                 {"less", ConditionMode::Less},
                 {"equals", ConditionMode::Equals},
                 {"notEquals", ConditionMode::NotEquals},
                 {"trigger", ConditionMode::Trigger}});
}

// Every kind of value ends up as one float, with true as 1 and false as 0, the form in which the
// animator stores and compares parameters. Anything else is an error and leaves the value as it
// was.
void FieldTraits<AnimValue>::Read(AnimValue& out, const Json& j, LoadContext& ctx) {
  if (j.is_boolean())
    out.value = j.get<bool>() ? 1.0f : 0.0f;
  else if (j.is_number())
    out.value = j.get<float>();
  else
    ctx.Error("expected true, false or a number, got " + JsonTypeName(j));
}

void AnimParameter::Reflect(RecordBuilder<AnimParameter>& r) {
  r.Field("name", &AnimParameter::name)
      .Field("type", &AnimParameter::type)
      .Field("value", &AnimParameter::value);
}
// The quaternion is not content: rotation keys are written as Euler angles in value, and Prepare
// derives rotation from them.
void AnimKey::Reflect(RecordBuilder<AnimKey>& r) {
  r.Field("time", &AnimKey::time).Field("value", &AnimKey::value);
}
void AnimTrack::Reflect(RecordBuilder<AnimTrack>& r) {
  r.Field("path", &AnimTrack::path).Field("property", &AnimTrack::property).Field("keys", &AnimTrack::keys);
}
void AnimState::Reflect(RecordBuilder<AnimState>& r) {
  r.Field("name", &AnimState::name)
      .Field("duration", &AnimState::duration)
      .Field("loop", &AnimState::loop)
      .Field("speed", &AnimState::speed)
      .Field("tracks", &AnimState::tracks);
}
// parameterIndex is left out because Prepare fills it from the name.
void AnimCondition::Reflect(RecordBuilder<AnimCondition>& r) {
  r.Field("parameter", &AnimCondition::parameter)
      .Field("mode", &AnimCondition::mode)
      .Field("threshold", &AnimCondition::threshold);
}
// Only the names are read; Prepare turns them into fromIndex and toIndex.
void AnimTransition::Reflect(RecordBuilder<AnimTransition>& r) {
  r.Field("from", &AnimTransition::from)
      .Field("to", &AnimTransition::to)
      .Field("conditions", &AnimTransition::conditions)
      .Field("exitTime", &AnimTransition::exitTime)
      .Field("blend", &AnimTransition::blend);
}
void AnimatorController::Reflect(RecordBuilder<AnimatorController>& r) {
  r.Field("defaultState", &AnimatorController::defaultState)
      .Field("parameters", &AnimatorController::parameters)
      .Field("states", &AnimatorController::states)
      .Field("transitions", &AnimatorController::transitions);
}

// Gives the first match, or -1. Prepare relies on the first match to find duplicate names.
int AnimatorController::FindState(std::string_view name) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

const char* KindName(AnimParameterType t) {
  switch (t) {
    case AnimParameterType::Bool:
      return "bool";
    case AnimParameterType::Int:
      return "int";
    case AnimParameterType::Float:
      return "float";
    case AnimParameterType::Trigger:
      return "trigger";
  }
  // Reached only by a value that is none of the enumerators.
  return "?";
}

namespace {

// The kind an undeclared parameter gets from the condition that tests it. The comparing modes
// imply float.
AnimParameterType ImpliedKind(ConditionMode m) {
  switch (m) {
    case ConditionMode::True:
    case ConditionMode::False:
      return AnimParameterType::Bool;
    case ConditionMode::Trigger:
      return AnimParameterType::Trigger;
    default:
      return AnimParameterType::Float;
  }
}

bool KindFits(ConditionMode m, AnimParameterType t) {
  const AnimParameterType implied = ImpliedKind(m);
  // The comparing modes work on int as well, since both are stored as floats. True and false need
  // a bool, and trigger needs a trigger, so a trigger cannot be tested without being consumed.
  if (implied == AnimParameterType::Float)
    return t == AnimParameterType::Int || t == AnimParameterType::Float;
  return implied == t;
}

}  // namespace

// Checks the whole controller and fills in all derived values. It carries on after an error so
// that the author sees every problem at once; the indices can be relied on only when the returned
// list is empty.
std::vector<std::string> AnimatorController::Prepare() {
  std::vector<std::string> errors;
  auto error = [&](std::string e) { errors.push_back(std::move(e)); };

  if (states.empty()) error("a controller needs at least one state");
  for (std::size_t i = 0; i < states.size(); ++i) {
    AnimState& s = states[i];
    const std::string where = "state '" + s.name + "'";
    if (s.name.empty()) error("state " + std::to_string(i) + " needs a name");
    // The search stops at the first state of that name, so a repeated one finds an index other
    // than its own: in A, B, A the state at 2 finds 0 and is reported.
    if (FindState(s.name) != static_cast<int>(i)) error(where + " is named twice");
    // Playback divides by the duration. Written as a negation so that NaN fails as well, as in the
    // speed and blend checks below.
    if (!(s.duration > 0)) error(where + ": duration must be above 0");
    if (!(s.speed >= 0)) error(where + ": speed must not be negative");
    for (AnimTrack& t : s.tracks) {
      const std::string track = where + ": track '" + t.path + "'";
      // Sampling reads the first and last key without looking whether there are any.
      if (t.keys.empty()) error(track + " has no keys");
      for (std::size_t k = 0; k < t.keys.size(); ++k) {
        AnimKey& key = t.keys[k];
        if (key.time < 0 || key.time > s.duration)
          error(fmt::format("{}: key time {:g} is outside 0..{:g}", track, key.time, s.duration));
        // Sampling does a binary search over the keys, so their order matters. Equal times are
        // allowed and make the value jump.
        if (k > 0 && key.time < t.keys[k - 1].time) error(track + ": key times must ascend");
        // Done for every track, whatever its property; only rotation tracks use the result.
        // Converting here saves doing it on each frame.
        key.rotation = QuatFromEuler(key.value);
      }
    }
  }

  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i].name.empty()) error("parameter " + std::to_string(i) + " needs a name");
    if (FindParameter(parameters[i].name) != static_cast<int>(i))
      error("parameter '" + parameters[i].name + "' is declared twice");
  }

  // Without a named default the first state is used.
  defaultIndex = defaultState.empty() ? 0 : FindState(defaultState);
  if (defaultIndex < 0) {
    error("default state '" + defaultState + "' is not one of the states");
    defaultIndex = 0;
  }

  for (AnimTransition& tr : transitions) {
    const std::string where = "transition '" + tr.from + "' -> '" + tr.to + "'";
    // -1 stands for any state. An unknown name gives -1 too, but it is reported as an error, so
    // the two cannot be confused in a finished controller.
    tr.fromIndex = tr.from == "*" ? -1 : FindState(tr.from);
    if (tr.from != "*" && tr.fromIndex < 0)
      error(where + ": no state '" + tr.from + "' (use \"*\" for any state)");
    tr.toIndex = FindState(tr.to);
    if (tr.toIndex < 0) error(where + ": no state '" + tr.to + "'");
    if (!(tr.blend >= 0)) error(where + ": blend must not be negative");
    // With neither, the transition would hold at once and its source state would be left as soon
    // as it was entered.
    if (tr.conditions.empty() && !tr.exitTime) error(where + ": needs a condition or an exit time");
    for (AnimCondition& c : tr.conditions) {
      c.parameterIndex = FindParameter(c.parameter);
      if (c.parameter.empty()) {
        error(where + ": a condition needs a parameter");
      } else if (c.parameterIndex < 0) {
        // A parameter that is only mentioned in a condition is declared here, with the kind its
        // first condition implies. If "greater" on Speed comes first, Speed becomes a float, and a
        // later "true" on it is an error. An int has to be declared explicitly, or SetInteger
        // would be refused.
        parameters.push_back({c.parameter, ImpliedKind(c.mode), {}});
        c.parameterIndex = static_cast<int>(parameters.size()) - 1;
      } else if (!KindFits(c.mode, parameters[c.parameterIndex].type)) {
        error(where + ": parameter '" + c.parameter + "' is a " +
              KindName(parameters[c.parameterIndex].type) + ", which this condition's mode cannot test");
      }
    }
  }
  return errors;
}

namespace {

// Returns null if reading or checking failed, with the reasons in ctx. It looks at the errors of
// the whole context, so callers pass one of their own.
std::shared_ptr<const AnimatorController> Build(const Json& j, LoadContext& ctx) {
  AnimatorController c;
  FieldTraits<AnimatorController>::Read(c, j, ctx);
  // Prepare would report follow-on errors for a record that was only partly read.
  if (ctx.failed()) return nullptr;
  for (const std::string& e : c.Prepare()) ctx.Error(e);
  if (ctx.failed()) return nullptr;
  return std::make_shared<const AnimatorController>(std::move(c));
}

}  // namespace

// For controllers that come from code. errors is replaced, not added to, and is filled even when
// the result is null.
std::shared_ptr<const AnimatorController> MakeAnimatorController(const Json& j,
                                                                 const std::string& displayName,
                                                                 std::vector<std::string>& errors) {
  LoadContext ctx(displayName, World::Current(), &Resources::Current());
  auto c = Build(j, ctx);
  errors = ctx.errors();
  return c;
}

void FieldTraits<ControllerField>::Read(ControllerField& out, const Json& j, LoadContext& ctx) {
  if (j.is_object()) {
    // Errors of an inline controller are the field's own, reported where the field is.
    LoadContext inner(ctx.file(), ctx.world(), ctx.resources());
    out.controller = Build(j, inner);
    out.file.clear();
    // Each inner message starts with the file name and two separating characters, and ctx.Error
    // adds its own prefix; cutting the first one keeps the name from appearing twice. This depends
    // on the message format of LoadContext.
    for (const std::string& e : inner.errors()) ctx.Error(e.substr(ctx.file().size() + 2));
    return;
  }
  if (!j.is_string())
    return ctx.Error("expected a controller object or a controller file path, got " + JsonTypeName(j));
  const std::string relative = j.get<std::string>();
  Resources& resources = ctx.resources() ? *ctx.resources() : Resources::Current();
  const std::filesystem::path file = resources.FindAsset(relative);
  // Up to this point the field is untouched, so a wrong type or a missing file leaves its earlier
  // controller in place.
  if (file.empty()) return ctx.Error("no controller file '" + relative + "' under the asset folders");
  std::vector<std::string> problems;
  // Set before loading, so the field keeps the path even when the file turns out to be faulty.
  out.file = relative;
  out.controller = resources.LoadAsset<const AnimatorController>(
      "animator-controller:" + file.string(), [&]() -> std::shared_ptr<const AnimatorController> {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        Json parsed;
        try {
          // The last two arguments make errors throw and allow comments in the file. A file that
          // cannot be opened yields empty text, which fails here as invalid JSON.
          parsed = Json::parse(text.str(), nullptr, true, true);
        } catch (const Json::parse_error& e) {
          problems.push_back(file.string() + ": not valid JSON: " + e.what());
          return nullptr;
        }
        // Errors inside the controller file carry that file's name, not the name of the content
        // that refers to it.
        LoadContext inner(file.string(), ctx.world(), &resources);
        auto c = Build(parsed, inner);
        problems = inner.errors();
        return c;
      });
  for (const std::string& p : problems) ctx.Error(p);
  // Covers a null result that came with no message, so that a failed load is never silent.
  if (!out.controller && problems.empty()) ctx.Error("controller file '" + relative + "' could not be read");
}

}  // namespace truck
