/*
 * Holds game time at zero while the consent panel is open. A stored answer in Awake and a fresh
 * one from either button both end in ContinueAfterAnswer, which closes the panel and loads the
 * scene.
 */
#include "ads/ConsentPrompt.h"

#include "core/ProgressStore.h"
#include "platform/engine/Engine.h"
#include "platform/object/Registry.h"
#include "platform/time/Clock.h"

namespace truck {

void ConsentPrompt::Awake() {
  Singleton::Awake();
  Engine::Current().app().SetKeepScreenOn(true);
  if (ProgressStore::ConsentAsked()) {
    Time::SetTimeScale(1);
    ContinueAfterAnswer();
  } else {
    Time::SetTimeScale(0);
    if (consentPanel) consentPanel->SetActive(true);
  }
}

void ConsentPrompt::OnDisable() {
  // The time scale is global, so a prompt disabled before an answer would otherwise leave the game
  // standing still.
  Time::SetTimeScale(1);
}

void ConsentPrompt::SetConsentToYes() {
  Answer(true);
}
void ConsentPrompt::SetConsentToNo() {
  Answer(false);
}

void ConsentPrompt::Answer(bool agreed) {
  Time::SetTimeScale(1);
  ProgressStore::StoreConsent(agreed);
  ContinueAfterAnswer();
}

void ConsentPrompt::ContinueAfterAnswer() {
  // The queued step may outlive the prompt, so it holds a Ref and checks it before touching any
  // member.
  Engine::Current().queue()->Post([self = Ref<ConsentPrompt>(this)] {
    if (!self) return;
    if (self->consentPanel) self->consentPanel->SetActive(false);
    if (self->sceneLoader) self->sceneLoader->LoadScene();
  });
}

TRUCK_COMPONENT(ConsentPrompt) {
  type.Field("dontDestroyOnLoad", &ConsentPrompt::dontDestroyOnLoad)
      .Field("consentPanel", &ConsentPrompt::consentPanel)
      .Field("sceneLoader", &ConsentPrompt::sceneLoader)
      .Op("SetConsentToYes", &ConsentPrompt::SetConsentToYes)
      .Op("SetConsentToNo", &ConsentPrompt::SetConsentToNo);
}

}  // namespace truck
