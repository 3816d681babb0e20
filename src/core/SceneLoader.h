#pragma once
// The loading screen behind every scene change: loads the next scene in the background while a bar and
// a percentage run for at least waitTimeToLoad seconds of game time, then lets the scene in (at once
// with autoLoadNextSceneOnComplete, or after TapToContinue). Lives on a loading panel: showing the panel
// enables the loader and restarts its clock.
#include <string>

#include "platform/object/Component.h"
#include "platform/object/SceneManager.h"
#include "platform/ui/Widgets.h"

namespace truck {

class SceneLoader : public Component {
 public:
  std::string sceneName;
  Ref<Image> loadingBar;
  Ref<Text> percentText;  // may be missing
  bool executeInStart = false;
  bool autoLoadNextSceneOnComplete = true;
  float waitTimeToLoad = 5;
  float shownSeconds = 0;

  void OnEnable() override;
  void Start() override;
  void Update() override;

  void LoadScene();
  void LoadScene(const std::string& sceneName);
  void LoadScene(const std::string& sceneName, LoadSceneMode mode);
  void TapToContinue();

 private:
  Sequence Load(LoadSceneMode mode);
};

// Marks its own object to survive scene changes.
class DontDestroyOnLoadInstance : public Component {
 public:
  void Awake() override;
};

}  // namespace truck
