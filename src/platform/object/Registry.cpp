/*
 * Stores component types by name and by C++ type, and answers lookups of their fields and
 * operations. The lookups on ComponentType go back to the Registry to follow bases, which are held
 * as type indexes.
 */
#include "platform/object/Registry.h"

#include "platform/log/Log.h"

namespace truck {

Registry& Registry::Instance() {
  static Registry registry;
  return registry;
}

void Registry::Add(std::unique_ptr<ComponentType> type) {
  // The first registration of a name wins; the later one is freed here and reaches neither map.
  if (byName_.contains(type->name)) {
    log::Error("component type '{}' registered twice", type->name);
    return;
  }
  // The raw pointer must be taken before the move below empties `type`.
  byType_[type->type] = type.get();
  byName_[type->name] = std::move(type);
}

const ComponentType* Registry::Find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second.get();
}

const ComponentType* Registry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<const ComponentType*> Registry::All() const {
  std::vector<const ComponentType*> out;
  for (const auto& [name, type] : byName_) out.push_back(type.get());
  return out;
}

const FieldInfo* ComponentType::FindField(std::string_view field) const {
  for (const auto& f : fields)
    if (f->name() == field) return f.get();
  // Bases are resolved at lookup time, so a base may register after its derived type. An
  // unregistered base is skipped silently.
  for (std::type_index b : bases)
    if (const ComponentType* base = Registry::Instance().Find(b))
      if (const FieldInfo* f = base->FindField(field)) return f;
  return nullptr;
}

// Name and argument kind must both match, so one name can carry a plain, an int and a string
// version.
const OperationInfo* ComponentType::FindOp(std::string_view op, ArgKind arg) const {
  for (const auto& o : ops)
    if (o.name == op && o.arg == arg) return &o;
  for (std::type_index b : bases)
    if (const ComponentType* base = Registry::Instance().Find(b))
      if (const OperationInfo* o = base->FindOp(op, arg)) return o;
  return nullptr;
}

// Nothing is filtered out: a base field with the same name as an own field is listed too, after
// it.
std::vector<const FieldInfo*> ComponentType::AllFields() const {
  std::vector<const FieldInfo*> out;
  for (const auto& f : fields) out.push_back(f.get());
  for (std::type_index b : bases)
    if (const ComponentType* base = Registry::Instance().Find(b))
      for (const FieldInfo* f : base->AllFields()) out.push_back(f);
  return out;
}

}  // namespace truck
