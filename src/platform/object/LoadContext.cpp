/*
 * Collects load errors tagged with the current position in a content file, and postpones reference
 * lookups until the objects they name exist. Defer saves the position with the fix-up, and
 * RunFixups restores it, so a late error reads like an immediate one.
 */
#include "platform/object/LoadContext.h"

#include <fmt/core.h>

#include "platform/object/GameObject.h"
#include "platform/object/World.h"

namespace truck {

void LoadContext::Error(std::string_view message) {
  std::string where = file_;
  if (!objectPath_.empty()) where += ": " + objectPath_;
  if (!component_.empty()) where += ": " + component_ + (field_.empty() ? "" : "." + field_);
  errors_.push_back(fmt::format("{}: {}", where, message));
}

void LoadContext::Defer(std::function<void(LoadContext&)> fixup) {
  fixups_.push_back({objectPath_, component_, field_, std::move(fixup)});
}

void LoadContext::RunFixups() {
  for (Fixup& f : fixups_) {
    objectPath_ = f.objectPath;
    component_ = f.component;
    field_ = f.field;
    f.run(*this);
  }
  fixups_.clear();
  objectPath_.clear();
  component_.clear();
  field_.clear();
}

// Root names need not be unique: for "A/B", a root A without a child B is passed over and the next
// root named A is tried. The loaded scenes are asked last, so the file's own objects win.
GameObject* LoadContext::Resolve(std::string_view path) const {
  const std::size_t slash = path.find('/');
  const std::string_view rootName = path.substr(0, slash);
  for (GameObject* root : roots_) {
    if (root->name() != rootName) continue;
    if (slash == std::string_view::npos) return root;
    if (Transform* t = root->transform().Find(path.substr(slash + 1))) return &t->gameObject();
  }
  if (searchLoaded_) return world_.Find(path);
  return nullptr;
}

}  // namespace truck
