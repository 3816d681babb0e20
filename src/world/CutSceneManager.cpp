/*
 * Keeps one scene director reachable through a static reference and hides the level's deer as soon
 * as it wakes. Instance falls back to a search of the scene when the cached reference is empty.
 * The L key in Update and the registered operation lead to the same call, which writes the number
 * of the chosen scene type to the log.
 */
#include "world/CutSceneManager.h"

#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/object/Instantiate.h"
#include "platform/object/Registry.h"

namespace truck {

CutSceneManager* CutSceneManager::Instance() {
  if (!instance_) instance_ = FindObjectOfType<CutSceneManager>();
  return instance_.get();
}

// The director that wakes last takes over the cache, even when an earlier one is still held. Empty
// entries in `deers` are passed over.
void CutSceneManager::Awake() {
  instance_ = this;
  // The deer only come out for their crossing.
  for (const Ref<GameObject>& deer : deers)
    if (deer) deer->SetActive(false);
}

void CutSceneManager::Update() {
  // Developer shortcut, like the clock's Tab and the truck's N.
  if (Input::Current().GetKeyDown(Key::L)) StartCutScene();
}

void CutSceneManager::StartCutScene() {
  log::Info("not built yet: cut scene {}", static_cast<int>(cutSceneType));
}

TRUCK_COMPONENT(CutSceneManager) {
  using C = CutSceneManager;
  type.Field("cutSceneType", &C::cutSceneType)
      .Field("pedestrians", &C::pedestrians)
      .Field("animalsCrossing", &C::animalsCrossing)
      .Field("cameraPos", &C::cameraPos)
      .Field("triggerObj", &C::triggerObj)
      .Field("fireCs", &C::fireCs)
      .Field("deers", &C::deers)
      .Field("petrolFillAnimator", &C::petrolFillAnimator)
      .Field("truckpos", &C::truckpos)
      .Field("CarLording", &C::CarLording)
      .Field("truckLoader", &C::truckLoader)
      .Field("carpostion", &C::carpostion)
      .Field("spline", &C::spline)
      .Op("StartCutScene", &C::StartCutScene);
}

}  // namespace truck
