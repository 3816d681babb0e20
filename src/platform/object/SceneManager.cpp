/*
 * Runs scene loads in two steps: Build reads the file into a staged scene, and Activate swaps it
 * in and tells the listeners. LoadSceneAsync just queues an operation, which Process later takes
 * through both steps; LoadSceneNow does both at once, outside the queue. The state of a load lives
 * in its AsyncOperation, shared between the queue and the caller.
 */
#include "platform/object/SceneManager.h"

#include "platform/log/Log.h"
#include "platform/object/ContentLoader.h"
#include "platform/object/Resources.h"
#include "platform/object/World.h"

namespace truck {

SceneManager* SceneManager::current_ = nullptr;

SceneManager& SceneManager::Current() {
  return *current_;
}

SceneManager::SceneManager(World& world, Resources& resources) : world_(world), resources_(resources) {
  current_ = this;
}

SceneManager::~SceneManager() {
  if (current_ == this) current_ = nullptr;
}

// Touches no file, so a wrong name shows up later, through failed() on the returned operation.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
  auto op = std::make_shared<AsyncOperation>();
  op->name_ = name;
  op->mode_ = mode;
  pending_.push_back(op);
  return op;
}

// The operation lives on the stack and never joins the queue, so this load goes ahead of any still
// pending.
bool SceneManager::LoadSceneNow(const std::string& name, LoadSceneMode mode) {
  AsyncOperation op;
  op.name_ = name;
  op.mode_ = mode;
  if (!Build(op)) return false;
  Activate(op);
  return true;
}

bool SceneManager::Build(AsyncOperation& op) {
  // Set before anything can fail, so Process does not build the same operation twice.
  op.built_ = true;
  const auto file = resources_.ScenePath(op.name_);
  std::error_code ec;
  // A scene name is a single file name: "Menu" is accepted, "Levels/Menu" is refused even if that
  // file exists.
  if (op.name_.empty() || op.name_.find_first_of("/\\") != std::string::npos ||
      !std::filesystem::is_regular_file(file, ec)) {
    log::Error("{}: no scene named '{}'", file.string(), op.name_);
    // A failure is also marked done, so callers waiting on isDone() stop waiting and Process can
    // drop the operation. Progress stays at 0.
    op.failed_ = op.done_ = true;
    return false;
  }
  Scene& staged = world_.CreateScene(op.name_, false);
  ContentLoader loader(world_, resources_);
  if (!loader.BuildScene(staged, file)) {
    // The half-built scene is removed, and since old scenes are unloaded only in Activate, they
    // are still there.
    world_.UnloadScene(staged);
    log::Error("scene '{}' failed to load; the loaded scenes stay as they were", op.name_);
    op.failed_ = op.done_ = true;
    return false;
  }
  op.staged_ = &staged;
  op.progress_ = 0.9f;
  return true;
}

void SceneManager::Activate(AsyncOperation& op) {
  // Old scenes go before the new one is activated. Persistent scenes survive, and the staged scene
  // is excluded explicitly.
  if (op.mode_ == LoadSceneMode::Single)
    for (Scene* s : world_.loadedScenes())
      if (!s->isPersistent() && s != op.staged_) world_.UnloadScene(*s);
  Scene& scene = *op.staged_;
  world_.ActivateScene(scene);
  // An additive load leaves the active scene as it was.
  if (op.mode_ == LoadSceneMode::Single) world_.SetActiveScene(scene);
  op.progress_ = 1.0f;
  op.done_ = true;
  op.staged_ = nullptr;
  // Iterates over a copy, so a listener may add or remove listeners while it runs. One removed
  // during the round is still called in it; one added waits for the next load.
  for (auto& [id, listener] : std::vector(listeners_)) listener(scene, op.mode_);
}

void SceneManager::Process() {
  // Building does not wait for activation. With A held back and B queued behind it, both are built
  // and report 0.9, but B stays staged until A has been let through.
  for (auto& op : pending_)
    if (!op->built_) Build(*op);
  // Only the oldest load may activate; later ones wait behind it.
  while (!pending_.empty()) {
    // A copy of the shared pointer, not a reference: it keeps the operation alive after the erase,
    // even if the caller has dropped its handle.
    auto op = pending_.front();
    // Failed loads leave here without blocking the queue: if A failed and B is ready, B activates
    // in this same call.
    if (op->done_) {
      pending_.erase(pending_.begin());
      continue;
    }
    if (!op->allowSceneActivation) break;
    pending_.erase(pending_.begin());
    Activate(*op);
  }
}

void SceneManager::UnloadScene(const std::string& name) {
  // An unknown name or a persistent scene is ignored without a message.
  if (Scene* s = world_.FindLoadedScene(name); s && !s->isPersistent()) world_.UnloadScene(*s);
}

Scene* SceneManager::GetActiveScene() const {
  return world_.activeScene();
}

Scene* SceneManager::GetSceneByName(const std::string& name) const {
  return world_.FindLoadedScene(name);
}

std::vector<std::string> SceneManager::loadedSceneNames() const {
  std::vector<std::string> out;
  for (Scene* s : world_.loadedScenes())
    if (!s->isPersistent()) out.push_back(s->name());
  return out;
}

int SceneManager::OnSceneLoaded(std::function<void(Scene&, LoadSceneMode)> listener) {
  // Ids count up from 1 and are not reused after removal, so a stale id cannot remove someone
  // else's listener.
  listeners_.emplace_back(nextListener_, std::move(listener));
  return nextListener_++;
}

void SceneManager::RemoveSceneLoadedListener(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

}  // namespace truck
