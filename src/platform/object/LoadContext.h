#pragma once
// What a content file is being read with: where we are (file, object path, component, field) for error
// messages, the object lookup for references, and the fix-ups that run once every object exists.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace truck {

class GameObject;
class World;
class Resources;

class LoadContext {
 public:
  LoadContext(std::string file, World& world, Resources* resources)
      : file_(std::move(file)), world_(world), resources_(resources) {}

  const std::string& file() const { return file_; }
  World& world() const { return world_; }
  Resources* resources() const { return resources_; }

  // "<file>: <object path>: <Type>.<field>: <message>", collected; the load fails if any.
  void Error(std::string_view message);
  const std::vector<std::string>& errors() const { return errors_; }
  bool failed() const { return !errors_.empty(); }

  void SetObjectPath(std::string path) { objectPath_ = std::move(path); }
  const std::string& objectPath() const { return objectPath_; }
  void SetComponent(std::string type) { component_ = std::move(type); }
  void SetField(std::string field) { field_ = std::move(field); }

  // References resolve after the whole file is built: by path from the file's top-level objects, then
  // (for scenes) from the loaded scenes.
  void Defer(std::function<void(LoadContext&)> fixup);
  void RunFixups();
  void AddRoot(GameObject& root) { roots_.push_back(&root); }
  void SetSearchLoadedScenes(bool search) { searchLoaded_ = search; }
  GameObject* Resolve(std::string_view path) const;

 private:
  std::string file_;
  World& world_;
  Resources* resources_;
  std::string objectPath_, component_, field_;
  std::vector<std::string> errors_;
  struct Fixup {
    std::string objectPath, component, field;
    std::function<void(LoadContext&)> run;
  };
  std::vector<Fixup> fixups_;
  std::vector<GameObject*> roots_;
  bool searchLoaded_ = false;
};

}  // namespace truck
