/*
 * Loads a scene in the background behind a progress display. The LoadScene calls and Start lead to
 * the Load sequence, which polls the operation once a frame. The bar and the percentage follow the
 * time Update has counted since the object was enabled, not the real loading progress. The new
 * scene is let in once loading is far enough, waitTimeToLoad has passed and
 * autoLoadNextSceneOnComplete is set.
 */
#include "menus/SceneLoader.h"

#include "platform/object/Instantiate.h"
#include "platform/object/Registry.h"
#include "platform/time/Clock.h"

namespace truck {

void SceneLoader::OnEnable() {
  sceneLoaderEnabledTime = 0;
}

void SceneLoader::Start() {
  if (executeInStart) StartSequence(Load(LoadSceneMode::Single));
}

void SceneLoader::Update() {
  sceneLoaderEnabledTime += Time::deltaTime();
}

void SceneLoader::LoadScene() {
  StartSequence(Load(LoadSceneMode::Single));
}

void SceneLoader::LoadScene(const std::string& sceneName) {
  sceneName_s = sceneName;
  LoadScene();
}

void SceneLoader::LoadScene(const std::string& sceneName, LoadSceneMode mode) {
  sceneName_s = sceneName;
  StartSequence(Load(mode));
}

void SceneLoader::TapToContinue() {
  // Load reads this flag every frame, so a tap that comes before the wait is over still counts.
  autoLoadNextSceneOnComplete = true;
}

Sequence SceneLoader::Load(LoadSceneMode mode) {
  // A load with a mode is the environment loader of the gameplay scene: its own text, and it hides
  // itself when the added scene is in.
  const bool withMode = mode != LoadSceneMode::Single;
  const std::string prefix = withMode ? "LOADING Assets...     " : "LOADING...     ";
  co_await nextFrame;
  auto op = SceneManager::Current().LoadSceneAsync(sceneName_s, mode);
  op->allowSceneActivation = false;
  while (!op->isDone()) {
    if (sceneLoaderEnabledTime > waitTimeToLoad) {
      // Update keeps adding time, so it is cut back on each pass; otherwise the bar's fill would
      // go past 1.
      sceneLoaderEnabledTime = waitTimeToLoad;
    } else if (loadingValue_T) {
      // With 1 of 4 seconds gone this gives 25.
      const int percent = static_cast<int>(sceneLoaderEnabledTime / waitTimeToLoad * 100);
      loadingValue_T->text = prefix + std::to_string(percent) + "%";
    }
    if (loadingBar_I) loadingBar_I->fillAmount = sceneLoaderEnabledTime / waitTimeToLoad;
    // The cut above leaves the time equal to the wait, so the last test has to be >=; with > the
    // scene would not be let in.
    if (op->progress() >= 0.9f && autoLoadNextSceneOnComplete && sceneLoaderEnabledTime >= waitTimeToLoad)
      op->allowSceneActivation = true;
    co_await nextFrame;
  }
  if (withMode) gameObject().SetActive(false);
}

void DontDestroyOnLoadInstance::Awake() {
  DontDestroyOnLoad(gameObject());
}

TRUCK_COMPONENT(SceneLoader) {
  // The LoadScene overload that takes a mode is not registered, so it is for calls from code.
  type.Field("sceneName_s", &SceneLoader::sceneName_s)
      .Field("loadingBar_I", &SceneLoader::loadingBar_I)
      .Field("loadingValue_T", &SceneLoader::loadingValue_T)
      .Field("executeInStart", &SceneLoader::executeInStart)
      .Field("autoLoadNextSceneOnComplete", &SceneLoader::autoLoadNextSceneOnComplete)
      .Field("waitTimeToLoad", &SceneLoader::waitTimeToLoad)
      .Op("LoadScene", static_cast<void (SceneLoader::*)()>(&SceneLoader::LoadScene))
      .Op("LoadScene", static_cast<void (SceneLoader::*)(const std::string&)>(&SceneLoader::LoadScene))
      .Op("TapToContinue", &SceneLoader::TapToContinue);
}

TRUCK_COMPONENT(DontDestroyOnLoadInstance) {}

}  // namespace truck
