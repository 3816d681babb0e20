#pragma once
// The first scene's consent question: asked once, with the game standing still behind the panel until
// it is answered; the answer is stored and the first scene's loading screen then loads the menu.
#include "core/SceneLoader.h"
#include "core/Singleton.h"

namespace truck {

class ConsentPrompt : public Singleton<ConsentPrompt> {
 public:
  Ref<GameObject> consentPanel;
  Ref<SceneLoader> sceneLoader;

  void Awake() override;
  void OnDisable() override;

  void SetConsentToYes();
  void SetConsentToNo();
  // Runs the step after the answer on the next frame, through the main-thread queue.
  void ContinueAfterAnswer();

 private:
  void Answer(bool agreed);
};

}  // namespace truck
