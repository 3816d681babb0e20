// The truck's reactions to the tagged zones of a level, in the order the tags are tried.
#include <algorithm>
#include <string_view>

#include "core/SoundManager.h"
#include "core/StaticObjects.h"
#include "gameplay/CheckPointController.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelInfo.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "world/M_CarController.h"

namespace truck {

namespace {

// An empty reference is skipped, so the reactions below can pass optional panels, buttons and
// trailers without testing each one first.
void Show(const Ref<GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

}  // namespace

// Counts how many of the truck's colliders are inside each zone, so that a zone reacts once per
// visit. With three colliders, the first adds an entry with count 1 and dispatches; the next two
// raise it to 3 and return.
void M_CarController::OnTriggerEnter(Collider& zone) {
  // Entries for zones that are destroyed or out of the world go first. A leftover entry would make
  // the next visit to that zone look like one more collider of the old visit, and nothing would be
  // dispatched.
  std::erase_if(overlaps_, [](const Overlap& o) { return !o.zone || !o.zone->inWorld(); });
  auto it =
      std::find_if(overlaps_.begin(), overlaps_.end(), [&](const Overlap& o) { return o.zone == &zone; });
  if (it != overlaps_.end()) {
    ++it->colliders;
    return;
  }
  // The entry is added before the reaction runs, so whatever Dispatch sets off already finds this
  // zone counted.
  overlaps_.push_back({Ref<Collider>(zone), 1});
  Dispatch(zone.gameObject());
}

// A hidden truck leaves every zone without hearing of it; shown again, it enters them anew.
void M_CarController::OnDisable() {
  overlaps_.clear();
}

// Undoes the count of OnTriggerEnter and reacts only when the last collider is out. A zone with no
// entry, for instance after OnDisable emptied the list, still goes on to the tag test, so the
// attach button is hidden in that case too.
void M_CarController::OnTriggerExit(Collider& zone) {
  auto it =
      std::find_if(overlaps_.begin(), overlaps_.end(), [&](const Overlap& o) { return o.zone == &zone; });
  // From a count of 3, the first two exits leave 2 and 1 and return here; the third reaches 0 and
  // the entry is erased below.
  if (it != overlaps_.end() && --it->colliders > 0) return;
  if (it != overlaps_.end()) overlaps_.erase(it);
  if (!zone.CompareTag(StaticObjects::TrailerConnectorTag)) return;
  if (GameManager* gm = Mission()) Show(gm->attachTrailerButton, false);
}

// Tries the tags one by one and runs the first branch that matches; an unknown tag does nothing.
// The mission and the level can both be null, so each branch tests the one it uses. Branches that
// hide the zone react once until something shows it again, while the others react on every new
// visit.
void M_CarController::Dispatch(GameObject& zone) {
  using S = StaticObjects;
  const std::string_view tag = zone.tag();
  GameManager* gm = Mission();
  LevelInfo* level = Level();

  if (tag == S::WaterTag) {
    if (gm) gm->WaterEnter();
  } else if (tag == S::ParkingPointTag) {
    // Parking and picking up share the parkingSequence handle, so neither starts while the handle
    // is set.
    if (!isParked && !parkingSequence) parkingSequence = StartSequence(ParkingSequence());
  } else if (tag == S::PickPointTag) {
    if (!isPicked && !parkingSequence) parkingSequence = StartSequence(PickPointSequence());
  } else if (tag == S::TrailerConnectorTag) {
    // The button stays up for as long as the truck is in the zone; OnTriggerExit takes it down.
    if (gm) Show(gm->attachTrailerButton, true);
  } else if (tag == S::kest) {
    StartSequence(cameraOff());
  } else if (tag == S::CarainTag) {
    StartSequence(CarainDelay());
  } else if (tag == S::slowDownTag) {
    log::Info("slowDownTag");
    StartSequence(CraneDelayDown());
  } else if (tag == S::CraneParkingTag) {
    zone.SetActive(false);
    StartSequence(CraneParkingCutScene());
  } else if (tag == S::cutSceneTag) {
    zone.SetActive(false);
    if (gm) gm->Entered = true;
    StartCutScene();
  } else if (tag == S::checkPointTag) {
    zone.SetActive(false);
    const auto* checkpoint = zone.GetComponent<CheckPointController>();
    // A zone without a CheckPointController is already hidden by now, so it is used up with no
    // message or sound.
    if (!checkpoint) return;
    Show(checkpoint->nextCheckPoint, true);
    if (checkpoint->showMessage && gm) gm->ShowMessagePanel(checkpoint->message);
    if (SoundManager::instance)
      SoundManager::instance->PlayOneShotClip(SoundManager::instance->checkPointClip);
  } else if (tag == S::FuelParkingTag) {
    zone.SetActive(false);
    StartSequence(FuelParkingSequence());
  } else if (tag == S::atctag) {
    SwapInTrailer(zone, oilTankerTrailer);
  } else if (tag == S::carloaderTag) {
    SwapInTrailer(zone, carLoaderTrailer);
  } else if (tag == S::carforTag) {
    SwapInTrailer(zone, ForlifteTrailer);
  } else if (tag == S::LoaderTag) {
    SwapInTrailer(zone, loaderTrailer);
  } else if (tag == S::CarfireTag1) {
    zone.SetActive(false);
    // Unlike SwapInTrailer, this leaves the level's containerObjTrailer as it is.
    ShowTrailerSlot(firbargradeTrailer);
  } else if (tag == S::DisattachedTag) {
    zone.SetActive(false);
    // Slows the truck down while the detach offer is up.
    if (Rigidbody* rb = body()) rb->SetDrag(2);
    if (gm) {
      Show(gm->disattached, true);
      Show(gm->gameplayPanel, false);
    }
  } else if (tag == S::AttachedTag) {
    zone.SetActive(false);
    // Forces and collisions no longer move a kinematic body, so physics cannot push the truck
    // while the attached panel is up.
    if (Rigidbody* rb = body()) rb->SetIsKinematic(true);
    if (gm) {
      Show(gm->attached, true);
      Show(gm->gameplayPanel, false);
    }
    if (level) Show(level->containerObjTrailer, false);
  } else if (tag == S::RefuelTankerTag) {
    StartSequence(RefuelTankerSequence());
  } else if (tag == S::LifterUpTag) {
    StartSequence(LifterUpSequence());
  } else if (tag == S::LifterDownTag) {
    StartSequence(LifterDownSequence());
  }
}

// The free-standing trailer of the level gives way to the truck's own one, hitched behind it.
void M_CarController::SwapInTrailer(GameObject& zone, const Ref<GameObject>& slot) {
  zone.SetActive(false);
  // Without a level there is no free-standing trailer to hide, but the truck's own slot is still
  // shown.
  if (LevelInfo* level = Level()) Show(level->containerObjTrailer, false);
  ShowTrailerSlot(slot);
}

// ---- steps of the missions still to come: they announce themselves and do nothing yet ----

namespace {

void NotBuiltYet(std::string_view name) {
  log::Info("not built yet: {}", name);
}

}  // namespace

// The level's cut scene starts here once the cut scenes exist.
void M_CarController::StartCutScene() {
  NotBuiltYet("StartCutScene");
}

}  // namespace truck
