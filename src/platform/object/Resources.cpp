/*
 * Turns scene names and resource paths into files under the asset root, and builds prefabs on
 * demand. Load keeps each built root in a cache of Refs, while the template scene holds the
 * objects themselves. The latest instance constructed is the one Current returns, so one must
 * exist before Current is called.
 */
#include "platform/object/Resources.h"

#include "platform/log/Log.h"
#include "platform/object/ContentLoader.h"
#include "platform/object/World.h"

namespace truck {

Resources* Resources::current_ = nullptr;

Resources& Resources::Current() {
  return *current_;
}

Resources::Resources(World& world, std::filesystem::path assetRoot)
    : world_(world), root_(std::move(assetRoot)), templates_(&world.CreateScene("<templates>", false)) {
  current_ = this;
}

Resources::~Resources() {
  // A newer instance may have taken over as current; destroying this one must not clear that.
  if (current_ == this) current_ = nullptr;
}

// The extension is appended as text, so a dot in the name survives: "Level.1" gives
// "Level.1.json".
std::filesystem::path Resources::ScenePath(std::string_view sceneName) const {
  return root_ / "scenes" / (std::string(sceneName) + ".json");
}

std::filesystem::path Resources::PrefabPath(std::string_view resourcePath) const {
  return root_ / "prefabs" / (std::string(resourcePath) + ".json");
}

std::filesystem::path Resources::FindAsset(std::string_view relative) const {
  // With an error code, a file system failure counts as "not found" instead of throwing.
  std::error_code ec;
  if (std::filesystem::is_regular_file(root_ / relative, ec)) return root_ / relative;
  for (const auto& r : extraRoots_)
    if (std::filesystem::is_regular_file(r / relative, ec)) return r / relative;
  return {};
}

bool Resources::SceneExists(std::string_view sceneName) const {
  std::error_code ec;
  return std::filesystem::is_regular_file(ScenePath(sceneName), ec);
}

GameObject* Resources::Load(std::string_view resourcePath) {
  const std::string key(resourcePath);
  // The Ref is tested as well as the key: if the template has been destroyed, the entry is dead
  // and the prefab is built again. Keys get into the cache only after passing the checks below, so
  // a hit can skip them.
  if (auto it = prefabs_.find(key); it != prefabs_.end() && it->second) return it->second.get();
  // Resource paths name files under the prefab folder; nothing may climb out of it.
  if (key.empty() || key.find("..") != std::string::npos || key.front() == '/') {
    log::Error("resource path '{}' is not a path under the prefab folder", key);
    return nullptr;
  }
  const std::filesystem::path file = PrefabPath(key);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    log::Error("{}: no prefab at resource path '{}'", file.string(), key);
    return nullptr;
  }
  ContentLoader loader(world_, *this);
  GameObject* root = loader.BuildPrefab(*templates_, file);
  // A failed build is not remembered, so the next call reads the file again.
  if (root) prefabs_[key] = Ref<GameObject>(root);
  return root;
}

}  // namespace truck
