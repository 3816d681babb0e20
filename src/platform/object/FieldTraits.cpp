/*
 * Holds the non-template part of field reading, plus the bindings that let content call component
 * operations. Readers report a mismatch through LoadContext and let the caller carry on. A binding
 * is checked against the Registry when it is read, and its target is filled in later by a fixup.
 * Invoke looks up the type, the operation and the component again on each call, since the object
 * may have changed in between.
 */
#include "platform/object/FieldTraits.h"

#include "platform/log/Log.h"
#include "platform/object/Transform.h"

namespace truck {

std::string JsonTypeName(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "a bool";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::array:
      return "a list";
    case Json::value_t::object:
      return "an object";
    case Json::value_t::number_float:
      return "a number";
    // Covers both integer kinds of the parser: 3 is stored as unsigned and -3 as signed.
    default:
      return "a whole number";
  }
}

// Writes as it goes: [1, 2, "x"] fills two floats and then fails, so callers pass a scratch buffer
// and use it only on true. out must have room for n.
bool ReadNumbers(const Json& j, float* out, int n, LoadContext& ctx) {
  if (!j.is_array() || static_cast<int>(j.size()) != n) {
    ctx.Error("expected a list of " + std::to_string(n) + " numbers, got " + JsonTypeName(j));
    return false;
  }
  for (int i = 0; i < n; ++i) {
    if (!j[i].is_number()) {
      ctx.Error("expected a list of " + std::to_string(n) + " numbers");
      return false;
    }
    out[i] = j[i].get<float>();
  }
  return true;
}

// j must already be known to be a string. The digit check also keeps stoi from throwing below.
bool ReadHexColour(const Json& j, glm::vec4& out, LoadContext& ctx) {
  const std::string s = j.get<std::string>();
  const bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                  s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
  if (!ok) {
    ctx.Error("expected a colour '#rrggbb' or '#rrggbbaa', got '" + s + "'");
    return false;
  }
  auto channel = [&](int i) {
    // For "#ff8000", channel(1) reads "80", which is 128, giving about 0.502.
    return static_cast<float>(std::stoi(s.substr(1 + 2 * i, 2), nullptr, 16)) / 255.0f;
  };
  out = {channel(0), channel(1), channel(2), s.size() == 9 ? channel(3) : 1.0f};
  return true;
}

void FieldTraits<glm::quat>::Read(glm::quat& out, const Json& j, LoadContext& ctx) {
  if (j.is_array() && j.size() == 4) {
    float v[4];
    // Content order is x, y, z, w but the constructor takes w first; [0, 0, 0, 1] gives no
    // rotation.
    if (ReadNumbers(j, v, 4, ctx)) out = glm::normalize(glm::quat(v[3], v[0], v[1], v[2]));
    return;
  }
  float e[3];
  if (ReadNumbers(j, e, 3, ctx)) out = QuatFromEuler({e[0], e[1], e[2]});
}

void FieldTraits<OpBinding>::Read(OpBinding& out, const Json& j, LoadContext& ctx) {
  if (!j.is_object())
    return ctx.Error("expected a binding {target, component, op[, arg]}, got " + JsonTypeName(j));
  for (const auto& [key, value] : j.items())
    if (key != "target" && key != "component" && key != "op" && key != "arg")
      ctx.Error("unknown key '" + key + "' in a binding");
  if (!j.contains("target") || !j.contains("component") || !j.contains("op") || !j["component"].is_string() ||
      !j["op"].is_string())
    return ctx.Error("a binding needs a target path, a component type and an op name");
  out.component = j["component"].get<std::string>();
  out.op = j["op"].get<std::string>();
  out.arg = ArgKind::None;
  if (j.contains("arg")) {
    if (j["arg"].is_number_integer()) {
      out.arg = ArgKind::Int;
      out.intArg = j["arg"].get<int>();
    } else if (j["arg"].is_string()) {
      out.arg = ArgKind::String;
      out.stringArg = j["arg"].get<std::string>();
    } else {
      return ctx.Error("a binding's arg is a whole number or a string");
    }
  }
  const ComponentType* type = Registry::Instance().Find(out.component);
  if (!type) return ctx.Error("unknown component type '" + out.component + "' in a binding");
  // The argument kind is part of the lookup, so a wrong name or argument fails the load instead of
  // the later call.
  if (!type->FindOp(out.op, out.arg))
    return ctx.Error("component type '" + out.component + "' has no operation '" + out.op + "' taking " +
                     (out.arg == ArgKind::None  ? "no argument"
                      : out.arg == ArgKind::Int ? "an int"
                                                : "a string"));
  FieldTraits<Ref<GameObject>>::Read(out.target, j["target"], ctx);
}

void FieldTraits<OpBinding>::Copy(const OpBinding& from, OpBinding& to, const CloneMap& map) {
  // The plain assignment also brings over the original's target, which the next line replaces with
  // the mapped one.
  to = from;
  FieldTraits<Ref<GameObject>>::Copy(from.target, to.target, map);
}

void OpBinding::Invoke() const {
  GameObject* o = target.get();
  if (!o) {
    log::Error("binding to {}.{}: the target object is gone", component, op);
    return;
  }
  const ComponentType* type = Registry::Instance().Find(component);
  const OperationInfo* info = type ? type->FindOp(op, arg) : nullptr;
  if (!info) {
    log::Error("binding on '{}': no operation {}.{}", o->path(), component, op);
    return;
  }
  for (const auto& c : o->components())
    if (!c->destroyRequested() && type->isInstance(*c)) {
      // Only the first live match is called. Returning at once also matters because the operation
      // may add components, which would invalidate this loop.
      info->invoke(*c, intArg, stringArg);
      return;
    }
  log::Error("binding on '{}': the object has no {}", o->path(), component);
}

}  // namespace truck
