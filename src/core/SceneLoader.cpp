/*
 * Runs a loading screen on two measures: the seconds counted in Update and the state of the
 * background load. LoadScene starts the Load sequence, which takes a step per frame and shares
 * shownSeconds with Update. The bar shows elapsed time, not the share of the scene loaded.
 */
#include "core/SceneLoader.h"

#include "platform/object/Instantiate.h"
#include "platform/object/Registry.h"
#include "platform/time/Clock.h"

namespace truck {

// Without the reset, a panel shown a second time would begin with a full bar and skip the wait.
void SceneLoader::OnEnable() {
  shownSeconds = 0;
}

void SceneLoader::Start() {
  if (executeInStart) StartSequence(Load(LoadSceneMode::Single));
}

void SceneLoader::Update() {
  shownSeconds += Time::deltaTime();
}

void SceneLoader::LoadScene() {
  StartSequence(Load(LoadSceneMode::Single));
}

void SceneLoader::LoadScene(const std::string& name) {
  sceneName = name;
  LoadScene();
}

void SceneLoader::LoadScene(const std::string& name, LoadSceneMode mode) {
  sceneName = name;
  StartSequence(Load(mode));
}

// Load reads the flag on every pass of its loop, so an early tap is remembered until the scene is
// ready.
void SceneLoader::TapToContinue() {
  autoLoadNextSceneOnComplete = true;
}

Sequence SceneLoader::Load(LoadSceneMode mode) {
  // A load with a mode is the environment loader of the gameplay scene: its own text, and it hides
  // itself when the added scene is in.
  const bool withMode = mode != LoadSceneMode::Single;
  const std::string prefix = withMode ? "LOADING Assets...     " : "LOADING...     ";
  co_await nextFrame;
  auto op = SceneManager::Current().LoadSceneAsync(sceneName, mode);
  // Holds the scene back until the loop permits it, so a fast load cannot cut the minimum wait
  // short.
  op->allowSceneActivation = false;
  while (!op->isDone()) {
    // Clamping to exactly the wait keeps the bar at 1 and still satisfies the >= test below.
    if (shownSeconds > waitTimeToLoad) {
      shownSeconds = waitTimeToLoad;
    } else if (percentText) {
      // The cast drops the fraction: 2.49 of 5 seconds shows as 49%.
      const int percent = static_cast<int>(shownSeconds / waitTimeToLoad * 100);
      percentText->text = prefix + std::to_string(percent) + "%";
    }
    if (loadingBar) loadingBar->fillAmount = shownSeconds / waitTimeToLoad;
    if (op->progress() >= 0.9f && autoLoadNextSceneOnComplete && shownSeconds >= waitTimeToLoad)
      op->allowSceneActivation = true;
    co_await nextFrame;
  }
  if (withMode) gameObject().SetActive(false);
}

void DontDestroyOnLoadInstance::Awake() {
  DontDestroyOnLoad(gameObject());
}

TRUCK_COMPONENT(SceneLoader) {
  // The casts on LoadScene each pick one overload, since the bare name is ambiguous.
  type.Field("sceneName", &SceneLoader::sceneName)
      .Field("loadingBar", &SceneLoader::loadingBar)
      .Field("percentText", &SceneLoader::percentText)
      .Field("executeInStart", &SceneLoader::executeInStart)
      .Field("autoLoadNextSceneOnComplete", &SceneLoader::autoLoadNextSceneOnComplete)
      .Field("waitTimeToLoad", &SceneLoader::waitTimeToLoad)
      .Op("LoadScene", static_cast<void (SceneLoader::*)()>(&SceneLoader::LoadScene))
      .Op("LoadScene", static_cast<void (SceneLoader::*)(const std::string&)>(&SceneLoader::LoadScene))
      .Op("TapToContinue", &SceneLoader::TapToContinue);
}

TRUCK_COMPONENT(DontDestroyOnLoadInstance) {}

}  // namespace truck
