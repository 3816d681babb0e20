#pragma once
// The first scene's consent question: asked once, with the game standing still behind the panel until
// it is answered; the answer is stored and the first scene's loading screen then loads the menu.
#include "core/Singleton.h"
#include "menus/SceneLoader.h"

namespace truck {

class SetUserAccessValueForAdNetworkds : public Singleton<SetUserAccessValueForAdNetworkds> {
 public:
  Ref<GameObject> consentPanelToEnable;
  Ref<SceneLoader> sceneLoader;

  void Awake() override;
  void OnDisable() override;

  void SetConsentToYes();
  void SetConsentToNo();
  // Runs the post-answer step on the next frame, through the main-thread queue.
  void PostUserAction();

 private:
  void Answer(int value);
};

}  // namespace truck
