/*
 * Describes component classes and plain structs at run time, so that code holding just a name or a
 * base reference can create them, set their fields and call their methods. The macro's static
 * initialiser runs RegisterComponent, which fills a ComponentType through a TypeBuilder and then
 * hands it to the Registry. Member pointers are hidden behind FieldInfo and OperationInfo, which
 * cast without checking. Callers must therefore pass an object of the type the entry was declared
 * for, or of one derived from it.
 */
#pragma once
// The component registry: each component class declares, next to itself, its type name, the fields
// content may set and the operations buttons may call:
//
//   TRUCK_COMPONENT(SceneLoader) {
//     type.Field("sceneName", &SceneLoader::sceneName)
//         .Op("TapToContinue", &SceneLoader::TapToContinue);
//   }
//
// Field values are read by FieldTraits<V>, which other modules specialise for their own value types
// (clips, textures). Records (plain structs) take part by declaring `static void Reflect(RecordBuilder<S>&)`.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/object/Component.h"

namespace truck {

using Json = nlohmann::json;
class GameObject;
class LoadContext;

// Old object to new object, while a tree is cloned; references into the cloned tree follow the clone.
class CloneMap {
 public:
  void Add(const Object* from, Object* to) { map_[from] = to; }
  // An object outside the cloned tree has no entry and maps to itself, so a reference to it stays
  // shared between original and copy. The const_cast exists for that case. Add must have run for
  // the whole tree before references are mapped, or links inside it would still point at the
  // original.
  Object* Map(const Object* from) const {
    auto it = map_.find(from);
    return it == map_.end() ? const_cast<Object*>(from) : it->second;
  }

 private:
  std::unordered_map<const Object*, Object*> map_;
};

// Left undefined on purpose of the template: a field whose type has no specialisation fails to
// compile instead of being skipped at load. Enable leaves room for specialisations chosen by a
// condition.
template <class V, class Enable = void>
struct FieldTraits;  // Read(V&, const Json&, LoadContext&) and Copy(const V&, V&, const CloneMap&)

// One named field with its type erased. What the void pointers must point to depends on the
// implementation: a Component for component fields, the struct itself for record fields.
class FieldInfo {
 public:
  explicit FieldInfo(std::string name) : name_(std::move(name)) {}
  virtual ~FieldInfo() = default;
  const std::string& name() const { return name_; }
  virtual void Read(void* owner, const Json& value, LoadContext& ctx) const = 0;
  virtual void Copy(const void* from, void* to, const CloneMap& map) const = 0;

 private:
  std::string name_;
};

enum class ArgKind { None, Int, String };

struct OperationInfo {
  std::string name;
  ArgKind arg;
  // Takes both argument forms whatever the kind; the one that `arg` does not name is ignored.
  std::function<void(Component&, int, const std::string&)> invoke;
};

class ComponentType {
 public:
  std::string name;
  std::type_index type = typeid(void);
  // Stays empty for abstract types and those without a default constructor, so test it before
  // calling.
  std::function<std::unique_ptr<Component>()> create;
  Component::Hooks hooks;
  std::vector<std::unique_ptr<FieldInfo>> fields;
  std::vector<OperationInfo> ops;
  std::vector<std::type_index> bases;
  // True for derived classes as well, unlike Registry::TypeOf, which looks up the exact dynamic
  // type.
  bool (*isInstance)(const Component&) = nullptr;

  // Own fields first, then those of registered bases.
  const FieldInfo* FindField(std::string_view field) const;
  const OperationInfo* FindOp(std::string_view op, ArgKind arg) const;
  std::vector<const FieldInfo*> AllFields() const;
};

class Registry {
 public:
  static Registry& Instance();
  void Add(std::unique_ptr<ComponentType> type);
  const ComponentType* Find(std::string_view name) const;
  const ComponentType* Find(std::type_index type) const;
  const ComponentType* TypeOf(const Component& c) const { return Find(std::type_index(typeid(c))); }
  std::vector<const ComponentType*> All() const;

 private:
  std::unordered_map<std::string, std::unique_ptr<ComponentType>> byName_;
  // Points at objects owned by byName_; an entry there must not be dropped while this map still
  // refers to it.
  std::unordered_map<std::type_index, const ComponentType*> byType_;
};

// Fills a ComponentType owned by the caller. Each call returns the builder, so declarations can be
// chained.
template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(ComponentType& type) : type_(type) {}

  template <class C, class V>
  TypeBuilder& Field(std::string name, V C::*member) {
    // C may be a base of T, because the address of an inherited member has the base's type. This
    // lets T declare an inherited field without registering the base.
    static_assert(std::is_base_of_v<C, T>);
    type_.fields.push_back(std::make_unique<MemberField<C, V>>(std::move(name), member));
    return *this;
  }
  template <class C>
  TypeBuilder& Op(std::string name, void (C::*fn)()) {
    // The lambda captures just the method pointer and gets its object at call time, so one entry
    // serves all instances of T.
    type_.ops.push_back({std::move(name), ArgKind::None,
                         [fn](Component& c, int, const std::string&) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }
  template <class C>
  TypeBuilder& Op(std::string name, void (C::*fn)(int)) {
    type_.ops.push_back({std::move(name), ArgKind::Int,
                         [fn](Component& c, int i, const std::string&) { (static_cast<T&>(c).*fn)(i); }});
    return *this;
  }
  template <class C>
  TypeBuilder& Op(std::string name, void (C::*fn)(const std::string&)) {
    type_.ops.push_back({std::move(name), ArgKind::String,
                         [fn](Component& c, int, const std::string& s) { (static_cast<T&>(c).*fn)(s); }});
    return *this;
  }
  // Fields and operations of a registered base class apply to this type too.
  template <class B>
  TypeBuilder& Base() {
    // Checks the C++ relation only. B's entries become visible once B is registered itself.
    static_assert(std::is_base_of_v<B, T>);
    type_.bases.push_back(std::type_index(typeid(B)));
    return *this;
  }

 private:
  template <class C, class V>
  class MemberField final : public FieldInfo {
   public:
    MemberField(std::string name, V C::*member) : FieldInfo(std::move(name)), member_(member) {}
    void Read(void* owner, const Json& value, LoadContext& ctx) const override {
      // The void pointer must be turned back into a Component pointer first, as that is what the
      // caller passed. Going straight to T would skip the address adjustment needed when Component
      // is not T's first base.
      FieldTraits<V>::Read(static_cast<T*>(static_cast<Component*>(owner))->*member_, value, ctx);
    }
    void Copy(const void* from, void* to, const CloneMap& map) const override {
      FieldTraits<V>::Copy(static_cast<const T*>(static_cast<const Component*>(from))->*member_,
                           static_cast<T*>(static_cast<Component*>(to))->*member_, map);
    }

   private:
    V C::*member_;
  };
  ComponentType& type_;
};

// Returns true so that a static variable's initialiser can make the call; the value does not
// report whether the name was accepted.
template <class T>
bool RegisterComponent(const char* name, void (*reflect)(TypeBuilder<T>&)) {
  auto type = std::make_unique<ComponentType>();
  type->name = name;
  type->type = std::type_index(typeid(T));
  // The test is made at compile time, since make_unique<T> would not compile for an abstract T.
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
    type->create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
  type->hooks = Component::HooksOf<T>();
  type->isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
  TypeBuilder<T> builder(*type);
  reflect(builder);
  // Added last, so the registry receives the type with its fields and operations already in place.
  Registry::Instance().Add(std::move(type));
  return true;
}

// Declares the reflect function, registers the type through a static bool, then opens the
// function's definition, so the braces after the macro become its body. T is pasted into
// identifiers and must be a plain name without "::"; for a qualified type, use an alias and give
// NAME separately.
#define TRUCK_COMPONENT_NAMED(T, NAME)                         \
  static void TruckReflect_##T(::truck::TypeBuilder<T>& type); \
  [[maybe_unused]] static const bool truckRegistered_##T =     \
      ::truck::RegisterComponent<T>(NAME, &TruckReflect_##T);  \
  static void TruckReflect_##T([[maybe_unused]] ::truck::TypeBuilder<T>& type)
#define TRUCK_COMPONENT(T) TRUCK_COMPONENT_NAMED(T, #T)

// ---- records: plain structs with named fields, read from JSON objects ----

template <class S>
class RecordBuilder {
 public:
  template <class V>
  RecordBuilder& Field(std::string name, V S::*member) {
    // Adding a field twice under one name keeps both entries, in declaration order.
    fields_.push_back(std::make_unique<RecordField<V>>(std::move(name), member));
    return *this;
  }
  const std::vector<std::unique_ptr<FieldInfo>>& fields() const { return fields_; }

 private:
  template <class V>
  class RecordField final : public FieldInfo {
   public:
    RecordField(std::string name, V S::*member) : FieldInfo(std::move(name)), member_(member) {}
    void Read(void* owner, const Json& value, LoadContext& ctx) const override {
      // Records have no common base, so the pointer is cast directly to S, without the Component
      // step that component fields need.
      FieldTraits<V>::Read(static_cast<S*>(owner)->*member_, value, ctx);
    }
    void Copy(const void* from, void* to, const CloneMap& map) const override {
      FieldTraits<V>::Copy(static_cast<const S*>(from)->*member_, static_cast<S*>(to)->*member_, map);
    }

   private:
    V S::*member_;
  };
  std::vector<std::unique_ptr<FieldInfo>> fields_;
};

// Satisfied by any struct with a static Reflect that accepts its builder; no base class or
// registration is needed.
template <class S>
concept Record = requires(RecordBuilder<S>& b) {
  S::Reflect(b);
};

template <Record S>
const RecordBuilder<S>& RecordFields() {
  // Built on first use and shared from then on, so Reflect runs once per struct type. The returned
  // reference stays valid until the program's statics are destroyed.
  static const RecordBuilder<S> builder = [] {
    RecordBuilder<S> b;
    S::Reflect(b);
    return b;
  }();
  return builder;
}

}  // namespace truck

// The value readers every registration needs; included last because they build on the types above.
#include "platform/object/FieldTraits.h"
