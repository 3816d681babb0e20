// Crane loading: on the way, a crane-view zone rides the camera on the level's view for two seconds
// and a crane-turn zone starts the level's turning crane. At the crane the parking zone puts the truck
// on its spot; a flatbed truck then gets the crane's fixed view and the lower button. Lowering starts
// the crane's animation and offers the rotate button; rotating swings the load over, the crane's load
// appears on the flatbed (a container, or steel pipes where the level says so) and the truck goes back
// to the player.
#include "core/Shown.h"
#include "mission/MissionController.h"
#include "mission/StepSupport.h"
#include "mission/TruckController.h"
#include "platform/animation/Animator.h"
#include "platform/vehicle/ChaseCamera.h"

namespace truck {

namespace {
constexpr std::string_view kStep = "Crane loading";
}

// ---- on the way to the crane ----

void TruckController::EnterCraneView(GameObject&) {
  StartSequence(CraneViewSequence());
}

// The camera rides on the level's view for two seconds while the truck stands, then follows again.
Sequence TruckController::CraneViewSequence() {
  const LevelDefinition* level = Level();
  const Ref<Transform> view =
      Needed(level ? level->stopCamera : Ref<Transform>(), "Crane view", "stopCamera");
  MissionController* mission = Mission();
  CutCameraTo(mission, view);
  if (mission && mission->chaseCamera && view) mission->chaseCamera->transform().SetParent(view.get(), true);
  SetKinematic(body(), true);
  co_await WaitForSeconds{2};
  if (MissionController* now = Mission(); now && now->chaseCamera) {
    now->chaseCamera->SetFollowing(true);
    now->chaseCamera->transform().SetParent(nullptr, true);
  }
  SetKinematic(body(), false);
}

void TruckController::EnterCraneTurn(GameObject&) {
  StartSequence(CraneTurnSequence());
}

Sequence TruckController::CraneTurnSequence() {
  co_await waits::oneSecond;
  const MissionController* mission = Mission();
  Animator* crane =
      mission && mission->turningCrane ? mission->turningCrane->GetComponent<Animator>() : nullptr;
  if (crane)
    crane->SetBool("rotate", true);
  else
    log::Error("Crane turn: the level has no turning crane with an animator (child \"{}\")",
               MissionController::kTurningCraneChild);
}

// ---- at the crane ----

void TruckController::EnterCraneParking(GameObject& zone) {
  zone.SetActive(false);
  StartSequence(CraneParkingSequence());
}

Sequence TruckController::CraneParkingSequence() {
  if (const Ref<GameObject> flatbed = TrailerSlot(TrailerType::Flatbed))
    flatbed->transform().SetPosition({0, 0, 0});
  SetKinematic(body(), true);
  const LevelDefinition* level = Level();
  if (const Ref<Transform> spot = Needed(level ? level->craneSpot : Ref<Transform>(), kStep, "craneSpot"))
    transform().SetPositionAndRotation(spot->position(), spot->rotation());
  co_await nextFrame;
  // Only a flatbed is loaded by the crane; other trucks just stand where they were put.
  level = Level();
  if (!level || level->trailerType != TrailerType::Flatbed) co_return;
  MissionController* mission = Mission();
  CutCameraTo(mission, Needed(level->craneCamera, kStep, "craneCamera"));
  if (mission) SetShown(mission->drivingHud, false);
  co_await waits::oneSecond;
  PutTrailerAtRest();
  co_await waits::oneSecond;
  if (MissionController* now = Mission()) {
    ShowNeeded(now->craneLowerButton, true, kStep, "crane lower button");
    SetShown(now->craneRotateButton, false);
  }
}

// ---- the crane's buttons ----

void MissionController::LowerCrane() {
  PlayClickSound();
  StartSequence(LowerCraneSequence());
}

Sequence MissionController::LowerCraneSequence() {
  if (chaseCamera && level && level->craneCamera)
    chaseCamera->transform().SetParent(level->craneCamera.get(), true);
  SetShown(craneLowerButton, false);
  if (level && Needed(level->craneAnimator, kStep, "craneAnimator")) level->craneAnimator->SetEnabled(true);
  co_await waits::oneSecond;
  co_await waits::oneSecond;
  ShowNeeded(craneRotateButton, true, kStep, "crane rotate button");
}

void MissionController::RotateCrane() {
  PlayClickSound();
  StartSequence(RotateCraneSequence());
}

Sequence MissionController::RotateCraneSequence() {
  if (level && level->craneAnimator) level->craneAnimator->SetBool("rotate", true);
  SetShown(craneRotateButton, false);
  for (int i = 0; i < 3; ++i) co_await waits::oneSecond;
  if (level) SetShown(level->craneHeldLoad, false);
  if (TruckController* truck = playerTruck.get()) {
    const bool pipes = level && level->craneCargo == CraneCargo::SteelPipes;
    ShowNeeded(pipes ? truck->steelPipes : truck->container, true, kStep,
               pipes ? "steel pipes on the truck" : "container on the truck");
  }
  SetShown(drivingHud, true);
  if (chaseCamera) chaseCamera->SetFollowing(true);
  SetDynamic(spawnedVehicle);
  if (playerTruck) SetDynamic(playerTruck->trailer);
  if (chaseCamera) chaseCamera->transform().SetParent(nullptr, true);
}

}  // namespace truck
