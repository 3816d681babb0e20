/*
 * Keeps the screen on, then either stops game time and shows the consent panel or, when the stored
 * flag says the question was answered before, goes straight on. Both buttons meet in Answer, which
 * stores the flag and the value; a queued step then hides the panel and starts the loading.
 */
#include "ads/SetUserAccessValueForAdNetworkds.h"

#include "core/ProgressKeys.h"
#include "platform/object/Registry.h"
#include "platform/store/Prefs.h"

namespace truck {

void SetUserAccessValueForAdNetworkds::Awake() {
  Singleton::Awake();
  Engine::Current().app().SetKeepScreenOn(true);
  if (Prefs::GetInt(keys::IsConsentSetted) != 0) {
    Time::SetTimeScale(1);
    PostUserAction();
  } else {
    Time::SetTimeScale(0);
    if (consentPanelToEnable) consentPanelToEnable->SetActive(true);
  }
}

// The time scale is global and would stay at 0 after this object, so it is put back here in case
// the object goes before an answer.
void SetUserAccessValueForAdNetworkds::OnDisable() {
  Time::SetTimeScale(1);
}

void SetUserAccessValueForAdNetworkds::SetConsentToYes() {
  Answer(1);
}
void SetUserAccessValueForAdNetworkds::SetConsentToNo() {
  Answer(0);
}

void SetUserAccessValueForAdNetworkds::Answer(int value) {
  Time::SetTimeScale(1);
  Prefs::SetInt(keys::IsConsentSetted, 1);
  Prefs::SetInt(keys::ConsentValue, value);
  PostUserAction();
}

void SetUserAccessValueForAdNetworkds::PostUserAction() {
  // The queued step holds a Ref and tests it, since the component may be gone by the time it runs.
  Engine::Current().queue()->Post([self = Ref<SetUserAccessValueForAdNetworkds>(this)] {
    if (!self) return;
    if (self->consentPanelToEnable) self->consentPanelToEnable->SetActive(false);
    if (self->sceneLoader) self->sceneLoader->LoadScene();
  });
}

TRUCK_COMPONENT(SetUserAccessValueForAdNetworkds) {
  type.Field("dontDestroyOnLoad", &SetUserAccessValueForAdNetworkds::dontDestroyOnLoad)
      .Field("consentPanelToEnable", &SetUserAccessValueForAdNetworkds::consentPanelToEnable)
      .Field("sceneLoader", &SetUserAccessValueForAdNetworkds::sceneLoader)
      .Op("SetConsentToYes", &SetUserAccessValueForAdNetworkds::SetConsentToYes)
      .Op("SetConsentToNo", &SetUserAccessValueForAdNetworkds::SetConsentToNo);
}

}  // namespace truck
