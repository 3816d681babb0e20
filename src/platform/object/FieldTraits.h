/*
 * Specialises FieldTraits for the kinds of value content can hold, pairing a Read from JSON with a
 * Copy used when objects are cloned. Lists and records call the traits of their elements, so a
 * list of records of references needs no extra code. Read reports a wrong JSON type through the
 * context rather than throwing. References cannot be settled while reading, so they queue a fixup
 * holding the field's address, and a field must stay where it is until the fixups have run.
 */
#pragma once
// How content values become field values: numbers, bools, strings, enums (as ints), vectors, colours,
// rotations, lists, records, object and component references, and operation bindings.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/object/GameObject.h"
#include "platform/object/LoadContext.h"
#include "platform/object/Ref.h"
#include "platform/object/Registry.h"

namespace truck {

std::string JsonTypeName(const Json& j);

template <class V>
struct FieldTraits<V, std::enable_if_t<std::is_arithmetic_v<V> || std::is_enum_v<V>>> {
  static void Read(V& out, const Json& j, LoadContext& ctx) {
    // bool counts as an integral type, so it needs its own branch first, or it would accept
    // numbers and refuse true.
    if constexpr (std::is_same_v<V, bool>) {
      if (!j.is_boolean()) return ctx.Error("expected true or false, got " + JsonTypeName(j));
      out = j.get<bool>();
    } else if constexpr (std::is_enum_v<V> || std::is_integral_v<V>) {
      if (!j.is_number_integer()) return ctx.Error("expected a whole number, got " + JsonTypeName(j));
      if constexpr (std::is_enum_v<V>)
        out = static_cast<V>(j.get<long long>());
      else
        out = static_cast<V>(j.get<long long>());
    } else {
      // Whole numbers are accepted too, so content may write 3 for 3.0.
      if (!j.is_number()) return ctx.Error("expected a number, got " + JsonTypeName(j));
      out = j.get<V>();
    }
  }
  static void Copy(const V& from, V& to, const CloneMap&) { to = from; }
};

template <>
struct FieldTraits<std::string> {
  static void Read(std::string& out, const Json& j, LoadContext& ctx) {
    if (!j.is_string()) return ctx.Error("expected a string, got " + JsonTypeName(j));
    out = j.get<std::string>();
  }
  static void Copy(const std::string& from, std::string& to, const CloneMap&) { to = from; }
};

// Reads N numbers from an array.
bool ReadNumbers(const Json& j, float* out, int n, LoadContext& ctx);
bool ReadHexColour(const Json& j, glm::vec4& out, LoadContext& ctx);

template <int N>
struct FieldTraits<glm::vec<N, float, glm::defaultp>> {
  using V = glm::vec<N, float, glm::defaultp>;
  static void Read(V& out, const Json& j, LoadContext& ctx);
  static void Copy(const V& from, V& to, const CloneMap&) { to = from; }
};
template <int N>
void FieldTraits<glm::vec<N, float, glm::defaultp>>::Read(V& out, const Json& j, LoadContext& ctx) {
  // The constexpr test is required: ReadHexColour takes a vec4, so the call would not compile for
  // other sizes.
  if constexpr (N == 4) {
    // Colours may be written as "#rrggbb" or "#rrggbbaa".
    if (j.is_string()) {
      ReadHexColour(j, out, ctx);
      return;
    }
  }
  // Goes through a local array so that a list which fails halfway leaves out unchanged.
  float v[N];
  if (ReadNumbers(j, v, N, ctx))
    for (int i = 0; i < N; ++i) out[i] = v[i];
}

// Rotations: euler degrees [x, y, z] or a quaternion [x, y, z, w].
template <>
struct FieldTraits<glm::quat> {
  static void Read(glm::quat& out, const Json& j, LoadContext& ctx);
  static void Copy(const glm::quat& from, glm::quat& to, const CloneMap&) { to = from; }
};

template <class V>
struct FieldTraits<std::vector<V>> {
  static void Read(std::vector<V>& out, const Json& j, LoadContext& ctx) {
    if (!j.is_array()) return ctx.Error("expected a list, got " + JsonTypeName(j));
    out.clear();
    // All elements are created before any is read. References inside them queue fixups with their
    // addresses, which growing the vector one element at a time could invalidate.
    out.resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) FieldTraits<V>::Read(out[i], j[i], ctx);
  }
  static void Copy(const std::vector<V>& from, std::vector<V>& to, const CloneMap& map) {
    to.clear();
    to.resize(from.size());
    for (std::size_t i = 0; i < from.size(); ++i) FieldTraits<V>::Copy(from[i], to[i], map);
  }
};

template <Record S>
struct FieldTraits<S> {
  static void Read(S& out, const Json& j, LoadContext& ctx) {
    if (!j.is_object()) return ctx.Error("expected an object, got " + JsonTypeName(j));
    const auto& fields = RecordFields<S>().fields();
    // Fields not mentioned keep their present values, and an unknown key does not stop the others
    // from being read.
    for (const auto& [key, value] : j.items()) {
      auto it = std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f->name() == key; });
      if (it == fields.end()) {
        ctx.Error("unknown field '" + key + "'");
        continue;
      }
      (*it)->Read(&out, value, ctx);
    }
  }
  // Copies registered fields only; other members of to are left alone.
  static void Copy(const S& from, S& to, const CloneMap& map) {
    for (const auto& f : RecordFields<S>().fields()) f->Copy(&from, &to, map);
  }
};

// References are object paths; a null value is no reference.
template <class T>
struct FieldTraits<Ref<T>> {
  static void Read(Ref<T>& out, const Json& j, LoadContext& ctx) {
    if (j.is_null()) {
      out = nullptr;
      return;
    }
    if (!j.is_string()) return ctx.Error("expected an object path, got " + JsonTypeName(j));
    const std::string path = j.get<std::string>();
    Ref<T>* target = &out;
    // The path may name an object further down the file, so the lookup waits for the fixups. path
    // is captured by value because the local will be gone by then.
    ctx.Defer([target, path](LoadContext& c) {
      GameObject* o = c.Resolve(path);
      if (!o) return c.Error("no object at path '" + path + "'");
      // For a GameObject the resolved object is the answer; otherwise the first live component of
      // type T on it is taken.
      if constexpr (std::is_same_v<T, GameObject>) {
        *target = Ref<T>(o);
      } else {
        T* comp = o->GetComponent<T>();
        if (!comp) return c.Error("object '" + path + "' has no component of the referenced type");
        *target = Ref<T>(comp);
      }
    });
  }
  static void Copy(const Ref<T>& from, Ref<T>& to, const CloneMap& map) {
    T* t = from.get();
    // The cast back to T relies on CopyObject pairing each original with a copy of the same type.
    // An empty source gives an empty reference.
    to = t ? Ref<T>(static_cast<T*>(map.Map(t))) : Ref<T>();
  }
};

// A button's click (or press, release, change) calls a registered operation of a component.
struct OpBinding {
  Ref<GameObject> target;
  std::string component;
  std::string op;
  // Selects which of the two values below counts, and is part of the operation lookup.
  ArgKind arg = ArgKind::None;
  int intArg = 0;
  std::string stringArg;

  // Calls the operation; logs an error when the target or operation is gone.
  void Invoke() const;
};

template <>
struct FieldTraits<OpBinding> {
  static void Read(OpBinding& out, const Json& j, LoadContext& ctx);
  static void Copy(const OpBinding& from, OpBinding& to, const CloneMap& map);
};

}  // namespace truck
