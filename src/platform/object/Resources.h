#pragma once
// Content by resource path. Prefabs ("Levels/Level_1" is assets/prefabs/Levels/Level_1.json) are built
// once into a template scene that never runs, and copied by Instantiate. Other modules keep their own
// assets (clips, textures) in the typed cache below.
#include <any>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/object/Ref.h"

namespace truck {

class World;
class Scene;
class GameObject;

class Resources {
 public:
  Resources(World& world, std::filesystem::path assetRoot);
  ~Resources();
  static Resources& Current();

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path ScenePath(std::string_view sceneName) const;
  std::filesystem::path PrefabPath(std::string_view resourcePath) const;
  std::filesystem::path AssetPath(std::string_view relative) const { return root_ / relative; }
  // Generated content (sound clips made by the build) lives in further folders searched after the root.
  void AddSearchRoot(std::filesystem::path root) { extraRoots_.push_back(std::move(root)); }
  // The first existing file at relative under the root or a search root; empty if none.
  std::filesystem::path FindAsset(std::string_view relative) const;
  bool SceneExists(std::string_view sceneName) const;

  // The prefab's template, or nullptr (with the reason logged). Never instantiate-and-forget the
  // template itself: copy it with Instantiate.
  GameObject* Load(std::string_view resourcePath);

  // A shared asset of type A by key, made by `make` the first time (nullptr results are not cached).
  template <class A>
  std::shared_ptr<A> LoadAsset(const std::string& key, const std::function<std::shared_ptr<A>()>& make) {
    auto it = assets_.find(key);
    if (it != assets_.end())
      if (auto* p = std::any_cast<std::shared_ptr<A>>(&it->second)) return *p;
    std::shared_ptr<A> a = make();
    if (a) assets_[key] = a;
    return a;
  }

 private:
  static Resources* current_;
  World& world_;
  std::filesystem::path root_;
  std::vector<std::filesystem::path> extraRoots_;
  Scene* templates_;
  std::unordered_map<std::string, Ref<GameObject>> prefabs_;
  std::unordered_map<std::string, std::any> assets_;
};

}  // namespace truck
