#pragma once
// Loads scenes by name from assets/scenes/<Name>.json, replacing the loaded ones or added to them. A load
// is asynchronous from the caller's view: it is built at the end of the frame that asked for it, reports
// progress 0.9 while activation is held back, and is activated (hooks run) at the end of a frame in which
// allowSceneActivation is set. Loads complete in the order they were asked for. A scene that fails to
// load leaves the loaded ones as they were.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace truck {

class World;
class Resources;
class Scene;

enum class LoadSceneMode { Single, Additive };

class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool failed() const { return failed_; }
  bool allowSceneActivation = true;
  const std::string& sceneName() const { return name_; }

 private:
  friend class SceneManager;
  std::string name_;
  LoadSceneMode mode_ = LoadSceneMode::Single;
  Scene* staged_ = nullptr;
  float progress_ = 0;
  bool built_ = false;
  bool done_ = false;
  bool failed_ = false;
};

class SceneManager {
 public:
  SceneManager(World& world, Resources& resources);
  ~SceneManager();
  static SceneManager& Current();

  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                 LoadSceneMode mode = LoadSceneMode::Single);
  // Builds and activates at once (start-up, tools, tests). Returns false if the scene failed to load.
  bool LoadSceneNow(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  void UnloadScene(const std::string& name);

  Scene* GetActiveScene() const;
  Scene* GetSceneByName(const std::string& name) const;
  std::vector<std::string> loadedSceneNames() const;
  bool loading() const { return !pending_.empty(); }

  // Called after a scene is activated.
  int OnSceneLoaded(std::function<void(Scene&, LoadSceneMode)> listener);
  void RemoveSceneLoadedListener(int id);

  // End of frame: builds what was asked for and activates what may be activated.
  void Process();

 private:
  bool Build(AsyncOperation& op);
  void Activate(AsyncOperation& op);

  static SceneManager* current_;
  World& world_;
  Resources& resources_;
  std::vector<std::shared_ptr<AsyncOperation>> pending_;
  std::vector<std::pair<int, std::function<void(Scene&, LoadSceneMode)>>> listeners_;
  int nextListener_ = 1;
};

}  // namespace truck
