// The truck's own concerns: its level's trailer, hurdle damage, the zone bookkeeping that feeds the zone
// table, and its registration.
#include "mission/TruckController.h"

#include <algorithm>

#include "core/Tags.h"
#include "mission/DeveloperKeys.h"
#include "mission/MissionController.h"
#include "mission/ZoneTable.h"
#include "platform/object/Instantiate.h"
#include "platform/object/Registry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Widgets.h"
#include "platform/vehicle/CameraShake.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/vehicle/VehicleController.h"

namespace truck {

TruckController* TruckController::Instance() {
  // Awake normally fills the cache; the search also serves a call made before any truck has woken.
  if (!instance_) instance_ = Ref<TruckController>(FindObjectOfType<TruckController>());
  return instance_.get();
}

MissionController* TruckController::Mission() {
  return MissionController::instance.get();
}

LevelDefinition* TruckController::Level() {
  MissionController* mission = Mission();
  // Null outside a mission and while the mission has no level, so callers test the result.
  return mission ? mission->level.get() : nullptr;
}

Rigidbody* TruckController::body() const {
  return GetComponent<Rigidbody>();
}

VehicleController* TruckController::vehicle() const {
  return GetComponent<VehicleController>();
}

// The shake receiver on the gameplay camera, else the first one in the scene.
static CameraShake* CameraShakeOf(const MissionController* mission) {
  if (mission && mission->chaseCamera)
    if (auto* shake = mission->chaseCamera->GetComponent<CameraShake>()) return shake;
  return FindObjectOfType<CameraShake>();
}

void TruckController::Awake() {
  // The first truck to wake keeps the place while it exists; a later one does not replace it.
  if (!instance_) instance_ = Ref<TruckController>(this);
}

Ref<GameObject> TruckController::TrailerSlot(TrailerType type) const {
  // The type's numeric value is the slot index, so a type beyond the end of the list gives an
  // empty reference.
  const auto index = static_cast<std::size_t>(EffectiveTrailerType(type));
  return index < trailers.size() ? trailers[index] : Ref<GameObject>();
}

void TruckController::Start() {
  health = maxHealth;
  // Outside a mission (the showroom) there is no level and the truck keeps its trailer as it is.
  const LevelDefinition* level = Level();
  if (!level) return;
  trailer = TrailerSlot(level->trailerType);
  if (!trailer) return;
  // Hitched even when the level starts without it, so that showing it later brings it back in tow.
  ShowTrailerSlot(trailer);
  if (!level->startsWithTrailer) trailer->SetActive(false);
  // Recorded once, after hitching. PutTrailerAtRest later restores exactly this local pose, so
  // whatever decides the resting place must come before this line.
  trailerRestPosition = trailer->transform().localPosition();
  trailerRestRotation = trailer->transform().localRotation();
}

void TruckController::Update() {
  // Developer shortcut: straight to the level's end point.
  if (!DeveloperKeyDown(Key::N)) return;
  const LevelDefinition* level = Level();
  if (!level || !level->endPos) return;
  transform().SetPositionAndRotation(level->endPos->position(), level->endPos->rotation());
}

void TruckController::ShowTrailerSlot(const Ref<GameObject>& slot) {
  if (!slot) return;
  VehicleController* vc = vehicle();
  // With no vehicle controller there is nothing to hitch to, so the slot is only switched on.
  if (!vc) {
    slot->SetActive(true);
    return;
  }
  // ShowTrailer takes no argument, so the slot has to be stored first.
  vc->trailer = slot;
  vc->ShowTrailer();
}

void TruckController::ShowTrailer() {
  ShowTrailerSlot(trailer);
}

void TruckController::PutTrailerAtRest() {
  if (!trailer) return;
  // Made kinematic before the move, so that forces and joints no longer push the trailer off the
  // pose set next.
  if (auto* rb = trailer->GetComponent<Rigidbody>()) rb->SetIsKinematic(true);
  trailer->transform().SetLocalPosition(trailerRestPosition);
  trailer->transform().SetLocalRotation(trailerRestRotation);
}

// ---- hurdles ----

void TruckController::OnCollisionEnter(const Collision& collision) {
  // One crash can raise several collision events; the first disarms the hurdles and costs one
  // health, and the rest return here until HurdleRearm arms them again.
  if (!collision.CompareTag(tags::Hurdle) || !hurdleArmed) return;
  hurdleArmed = false;
  --health;
  MissionController* mission = Mission();
  // The casts keep the fraction: 2 of 3 health gives about 0.67, where integer division would give
  // 0. A maxHealth of 0 empties the bar instead of dividing by zero.
  if (mission && mission->healthBar)
    mission->healthBar->fillAmount =
        maxHealth > 0 ? static_cast<float>(health) / static_cast<float>(maxHealth) : 0;
  if (CameraShake* shake = CameraShakeOf(mission)) shake->Shake(kHurdleShake);
  if (health <= 0 && mission) mission->MissionFail(static_cast<int>(MissionFailReason::LevelFailed));
  StartSequence(HurdleRearm());
}

Sequence TruckController::HurdleRearm() {
  for (int i = 0; i < kHurdleGuardSeconds; ++i) co_await waits::oneSecond;
  hurdleArmed = true;
}

// ---- zones ----

void TruckController::OnTriggerEnter(Collider& zone) {
  // Reactions such as EnterDropTrailer switch their own zone off, and an exit may then never
  // arrive. A stale entry would make a zone that comes back look already entered, so it would only
  // be counted and not react.
  std::erase_if(overlaps_, [](const Overlap& o) { return !o.zone || !o.zone->inWorld(); });
  auto it =
      std::find_if(overlaps_.begin(), overlaps_.end(), [&](const Overlap& o) { return o.zone == &zone; });
  // Another collider of the same truck in a known zone: with three colliders the count goes 1, 2,
  // 3 and the reaction runs only at 1.
  if (it != overlaps_.end()) {
    ++it->colliders;
    return;
  }
  // Stored before the reaction runs, so an enter event raised during it would find the entry and
  // not react twice. Zones with no row in the table are counted too.
  overlaps_.push_back({Ref<Collider>(zone), 1});
  if (const ZoneReaction* reaction = FindZoneReaction(zone.gameObject().tag()))
    reaction->react(*this, zone.gameObject());
}

// A hidden truck leaves every zone without hearing of it; shown again, it enters them anew.
void TruckController::OnDisable() {
  // Kept counts would be too high after the truck is shown again, and a zone entered anew would
  // not react.
  overlaps_.clear();
}

void TruckController::OnTriggerExit(Collider& zone) {
  auto it =
      std::find_if(overlaps_.begin(), overlaps_.end(), [&](const Overlap& o) { return o.zone == &zone; });
  // The end test must come first, as it guards the decrement. With three colliders inside, the
  // first two exits leave 2 and 1 and return; the third reaches 0 and erases the entry. An exit
  // with no entry goes straight on to the tag test.
  if (it != overlaps_.end() && --it->colliders > 0) return;
  if (it != overlaps_.end()) overlaps_.erase(it);
  // Only the coupling offer goes away again when the truck drives out.
  if (!zone.CompareTag(zones::TrailerConnector)) return;
  if (MissionController* mission = Mission()) SetShown(mission->coupleTrailerButton, false);
}

TRUCK_COMPONENT(TruckController) {
  using T = TruckController;
  // The strings are registered apart from the members they point at, so renaming a member does not
  // rename its string. A registered trailer is replaced in Start when there is a level; health and
  // the resting pose are not registered, as Start sets them.
  type.Field("pickedUp", &T::pickedUp)
      .Field("parked", &T::parked)
      .Field("fork", &T::fork)
      .Field("forkTop", &T::forkTop)
      .Field("forkBottom", &T::forkBottom)
      .Field("forkBox", &T::forkBox)
      .Field("forkBurningCar", &T::forkBurningCar)
      .Field("forkSecondCar", &T::forkSecondCar)
      .Field("trailers", &T::trailers)
      .Field("trailer", &T::trailer)
      .Field("cameraOccluder", &T::cameraOccluder)
      .Field("container", &T::container)
      .Field("steelPipes", &T::steelPipes)
      .Field("fireHose", &T::fireHose)
      .Field("deliveryBox", &T::deliveryBox)
      .Field("wheels", &T::wheels)
      .Field("maxHealth", &T::maxHealth)
      .Op("PutTrailerAtRest", &T::PutTrailerAtRest)
      .Op("TrailerCoupled", &T::TrailerCoupled)
      .Op("ShowTrailer", &T::ShowTrailer);
}

}  // namespace truck
