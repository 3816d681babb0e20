#pragma once
// A loaded (or loading) scene: a named set of top-level objects. The world owns scenes; a Scene pointer
// stays valid until the scene is unloaded.
#include <string>
#include <vector>

namespace truck {

class GameObject;

class Scene {
 public:
  Scene(int handle, std::string name) : handle_(handle), name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  int handle() const { return handle_; }
  // Loaded scenes take part in the frame; others hold templates (prefabs) or a load not yet activated.
  bool isLoaded() const { return loaded_; }
  bool isPersistent() const { return persistent_; }
  const std::vector<GameObject*>& GetRootGameObjects() const { return roots_; }
  const std::string& sourceFile() const { return sourceFile_; }
  void SetSourceFile(std::string file) { sourceFile_ = std::move(file); }

 private:
  friend class World;
  int handle_;
  std::string name_;
  std::string sourceFile_;
  bool loaded_ = false;
  bool persistent_ = false;
  std::vector<GameObject*> roots_;
};

}  // namespace truck
