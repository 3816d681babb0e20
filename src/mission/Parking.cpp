// Parking: the truck drives into the level's parking point; it glides onto the end marker with its
// trailer straightened behind it, the fly-by takes the camera and the mission is complete.
#include "core/SoundPlayer.h"
#include "mission/MissionController.h"
#include "mission/StepSupport.h"
#include "mission/TruckController.h"
#include "platform/physics/Rigidbody.h"

namespace truck {

void TruckController::EnterParkingPoint(GameObject&) {
  if (!parked && !parkingStep) parkingStep = StartSequence(ParkingSequence());
}

Sequence TruckController::ParkingSequence() {
  SetKinematic(body(), true);
  if (trailer) {
    trailer->transform().SetLocalPosition(trailerRestPosition);
    trailer->transform().SetLocalRotation(trailerRestRotation);
  }
  const LevelDefinition* level = Level();
  // The chase camera keeps following: the fly-by takes over once the truck stands.
  for (Glide glide(Needed(level ? level->endPos : Ref<Transform>(), "Parking", "endPos"));
       glide.Advance(transform());)
    co_await nextFrame;
  co_await waits::oneSecond;
  parked = true;
  if (SoundPlayer::instance) SoundPlayer::instance->PlayOneShotClip(SoundPlayer::instance->routeFinishedClip);
  MissionController* mission = Mission();
  if (mission) mission->FlyBy();
  if (mission) mission->MissionComplete();
  parkingStep = {};
}

}  // namespace truck
