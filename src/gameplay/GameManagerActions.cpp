// The mission steps the HUD's action buttons start, once the truck is where the step happens: drop or
// take over a trailer, work the crane, fill fuel or a tanker, put a fire out, hand over a delivery,
// lift and lower the forklift's load. Each runs once per press and ends by itself.
#include "core/StaticObjects.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelInfo.h"
#include "platform/animation/Animator.h"
#include "platform/log/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/time/Clock.h"
#include "platform/vehicle/ChaseCamera.h"
#include "world/CutSceneManager.h"
#include "world/M_CarController.h"

namespace truck {

namespace {

// The bars sit inside a parent that is shown and hidden as a whole; a missing bar or a bar without
// a parent gives an empty reference.
Ref<GameObject> ParentOf(const Ref<Image>& bar) {
  if (!bar) return {};
  Transform* parent = bar->transform().parent();
  return parent ? Ref<GameObject>(&parent->gameObject()) : Ref<GameObject>();
}

void SetDynamic(const Ref<GameObject>& object) {
  if (object)
    if (auto* body = object->GetComponent<Rigidbody>()) body->SetIsKinematic(false);
}

}  // namespace

// ---- shared steps ----

void GameManager::HandBackControl() {
  if (chaseCamera) chaseCamera->SetFollowing(true);
  SetShown(gameplayPanel, true);
  SetDynamic(vehicleObj);
}

void GameManager::FlyBy() {
  if (cameraFly) cameraFly->SetEnabled(true);
}

// The bar fills by 0.01 every second frame, ending just under full (single-precision steps).
Sequence GameManager::FillLoop(Ref<Image> bar) {
  // Progress counts frames, not seconds: about 200 frames for a full run, a little over 3 seconds
  // at 60 frames per second. The loop runs without a bar as well, so sequences waiting for it
  // still go on.
  SetShown(ParentOf(bar), true);
  float value = 0.0f;
  if (bar) bar->fillAmount = 0.0f;
  while (true) {
    co_await nextFrame;
    co_await nextFrame;
    value += 0.01f;
    if (value >= 1.0f) break;
    if (bar) bar->fillAmount = value;
  }
}

// ---- trailers ----

void GameManager::DisAttach() {
  // Swaps the truck's trailer for the level's standing one, so it looks left behind, and finishes
  // the mission at once, without waiting for the fly-by.
  PlayClickSound();
  SetShown(disattached, false);
  if (carController) SetShown(carController->trailer, false);
  if (levelInfo) SetShown(levelInfo->woodenTrailer1, true);
  FlyBy();
  MissionComplete();
}

void GameManager::Attach() {
  PlayClickSound();
  SetShown(attached, false);
  if (levelInfo) SetShown(levelInfo->containerObjTrailer, false);
  if (M_CarController* truck = carController.get()) {
    // The level's own slot comes back hitched; any other is only shown.
    if (truck->trailer && truck->trailer == truck->loaderTrailer)
      truck->ShowTrailer();
    else
      SetShown(truck->loaderTrailer, true);
  }
  // The HUD returns at once, but AttachSequence releases the truck only 3 seconds later.
  SetShown(gameplayPanel, true);
  StartSequence(AttachSequence());
}

Sequence GameManager::AttachSequence() {
  co_await WaitForSeconds{3};
  SetDynamic(vehicleObj);
}

// ---- crane ----

void GameManager::LowerCrane() {
  PlayClickSound();
  StartSequence(LowerCraneSequence());
}

Sequence GameManager::LowerCraneSequence() {
  // Hangs the chase camera on the level's crane view; RotateCraneSequence detaches it, so the two
  // steps belong together.
  if (chaseCamera && levelInfo && levelInfo->craneLoadingCamera)
    chaseCamera->transform().SetParent(levelInfo->craneLoadingCamera.get(), true);
  SetShown(craneLowerButton, false);
  if (levelInfo && levelInfo->craneAnimator) levelInfo->craneAnimator->SetEnabled(true);
  // The rotate button appears two seconds after the animation is enabled, so the second step is
  // not offered before then.
  co_await StaticObjects::waitOneSecond;
  co_await StaticObjects::waitOneSecond;
  SetShown(craneRotateButton, true);
}

void GameManager::RotateCrane() {
  PlayClickSound();
  StartSequence(RotateCraneSequence());
}

Sequence GameManager::RotateCraneSequence() {
  if (levelInfo && levelInfo->craneAnimator) levelInfo->craneAnimator->SetBool("rotate", true);
  SetShown(craneRotateButton, false);
  for (int i = 0; i < 3; ++i) co_await StaticObjects::waitOneSecond;
  // The crane's load vanishes as the truck's own copy appears, which looks like one load changing
  // hands.
  if (levelInfo) SetShown(levelInfo->craneLoaderObj, false);
  if (M_CarController* truck = carController.get())
    SetShown(currentLevel == kSteelPipesLevel ? truck->SteelPipes : truck->containerObj, true);
  SetShown(gameplayPanel, true);
  if (chaseCamera) chaseCamera->SetFollowing(true);
  SetDynamic(vehicleObj);
  if (carController) SetDynamic(carController->trailer);
  // Undoes the parenting made in LowerCraneSequence; left in place, the camera would stay attached
  // to the crane view.
  if (chaseCamera) chaseCamera->transform().SetParent(nullptr, true);
}

// ---- fuel ----

void GameManager::FillFuel() {
  PlayClickSound();
  // Hidden before the sequence starts, so a second press cannot start a second filling.
  SetShown(fuelButton, false);
  StartSequence(FillFuelSequence());
}

Sequence GameManager::FillFuelSequence() {
  if (levelInfo && levelInfo->fuelWorkerAnimator) levelInfo->fuelWorkerAnimator->SetEnabled(true);
  co_await StartSequence(FillLoop(fuelFillBar));
  co_await StaticObjects::waitOneSecond;
  SetShown(ParentOf(fuelFillBar), false);
  FlyBy();
  // Gives the fly-by two seconds on screen before the mission is completed.
  co_await StaticObjects::waitOneSecond;
  co_await StaticObjects::waitOneSecond;
  MissionComplete();
}

void GameManager::RefuelTanker() {
  PlayClickSound();
  StartSequence(RefuelTankerSequence());
}

Sequence GameManager::RefuelTankerSequence() {
  SetShown(refuelTankerButton, false);
  co_await StaticObjects::waitOneSecond;
  if (levelInfo) SetShown(levelInfo->petrualPartical, true);
  co_await StartSequence(FillLoop(refulerTankerBar));
  co_await StaticObjects::waitOneSecond;
  SetShown(ParentOf(refulerTankerBar), false);
  if (levelInfo) SetShown(levelInfo->petrualPartical, false);
  co_await StaticObjects::waitOneSecond;
  FlyBy();
  co_await StaticObjects::waitOneSecond;
  co_await StaticObjects::waitOneSecond;
  MissionComplete();
}

// ---- fire and deliveries ----

void GameManager::CarFire() {
  PlayClickSound();
  SetShown(carfire, false);
  StartSequence(CarFireSequence());
}

Sequence GameManager::CarFireSequence() {
  if (carController) SetShown(carController->pipe, true);
  co_await StartSequence(FillLoop(waterBar));
  // One second after the bar has filled, the fire, the pipe and the cut scene all go off, and only
  // then does the ending start.
  co_await StaticObjects::waitOneSecond;
  SetShown(ParentOf(waterBar), false);
  if (levelInfo) SetShown(levelInfo->FirePatricles, false);
  SetShown(gameplayPanel, true);
  if (carController) SetShown(carController->pipe, false);
  if (CutSceneManager* scenes = CutSceneManager::Instance()) SetShown(scenes->fireCs, false);
  // The fire's cut scene switched the gameplay camera off.
  if (chaseCamera) chaseCamera->gameObject().SetActive(true);
  FlyBy();
  co_await StaticObjects::waitOneSecond;
  MissionComplete();
}

void GameManager::Fooddilvery() {
  PlayClickSound();
  SetShown(fooddilvery, false);
  StartSequence(DeliverySequence());
}

Sequence GameManager::DeliverySequence() {
  if (carController) SetShown(carController->woodbox, true);
  co_await StaticObjects::waitOneSecond;
  co_await StaticObjects::waitOneSecond;
  ++currentLevelTarget;
  // Without levelInfo the target is 0, so the branch below is not entered and may use levelInfo
  // unchecked. With a target of 3, the first delivery raises the count to 1, hands control back
  // and shows checkPoints[1]; the third falls through to completion.
  const std::int32_t targets = levelInfo ? levelInfo->levelTarget : 0;
  if (currentLevelTarget < targets) {
    // On to the next delivery: its checkpoint leads the way.
    HandBackControl();
    if (carController) SetShown(carController->woodbox, false);
    const auto& points = levelInfo->checkPoints;
    if (static_cast<std::size_t>(currentLevelTarget) < points.size())
      SetShown(points[static_cast<std::size_t>(currentLevelTarget)], true);
    else
      log::Error("Level index {} has no checkpoint {} for its next delivery", currentLevel,
                 currentLevelTarget);
    co_return;
  }
  FlyBy();
  co_await StaticObjects::waitOneSecond;
  co_await StaticObjects::waitOneSecond;
  MissionComplete();
}

// ---- forklift ----

void GameManager::LifterUpButtonDown() {
  SetShown(ParentOf(lifterFillBar), true);
  // The handle is kept so that letting go can stop the motion; the next press continues from the
  // fork's current position, as LiftSequence stores no progress.
  lifterUpHandle = StartSequence(LiftSequence(true));
}

void GameManager::LifterUpButtonUp() {
  lifterUpHandle.Stop();
}

void GameManager::LifterDownButtonDown() {
  SetShown(ParentOf(lifterFillBar), true);
  lifterDownHandle = StartSequence(LiftSequence(false));
}

void GameManager::LifterDownButtonUp() {
  lifterDownHandle.Stop();
}

Sequence GameManager::LiftSequence(bool up) {
  M_CarController* truck = carController.get();
  const Ref<Transform> fork = truck ? truck->lifterObj : Ref<Transform>();
  const Ref<Transform> target = truck ? (up ? truck->lifterUpPos : truck->lifterDownPos) : Ref<Transform>();
  if (!fork || !target) {
    log::Error("Level index {}: the vehicle has no fork or fork end position to lift to", currentLevel);
    co_return;
  }
  const float total = truck->lifterTotalDistance;
  // Exact comparison can end the loop because the last step sets the target position itself. Both
  // positions are read anew each frame, in case the vehicle carrying them moves, and both
  // references are tested again after the wait.
  while (fork && target && fork->position() != target->position()) {
    const glm::vec3 from = fork->position(), to = target->position();
    const float step = kForkSpeed * Time::deltaTime();
    const float left = glm::distance(from, to);
    // Moves at constant speed: in a 0.02 s frame the step is 0.01, so with 0.4 left the fork
    // covers 1/40 of the way; a step as long as the rest lands exactly on the target.
    fork->SetPosition(left <= step ? to : from + (to - from) * (step / left));
    co_await nextFrame;
    // With a total of 2 and 0.5 left the bar stands at 0.75; a total of 0 would divide by zero.
    if (lifterFillBar && fork && target && total > 0)
      lifterFillBar->fillAmount = 1.0f - glm::distance(fork->position(), target->position()) / total;
  }
  // Raising the load is an intermediate step that returns control to the player; lowering it ends
  // the mission.
  if (up) {
    SetShown(lifterUpButton, false);
    co_await StaticObjects::waitOneSecond;
    SetShown(ParentOf(lifterFillBar), false);
    HandBackControl();
  } else {
    SetShown(lifterDownButton, false);
    MissionComplete();
  }
}

// ---- pick-up ----

void GameManager::ParkedAtPickPoint() {
  // Stopped first, since a following camera would leave the end pose given to it below.
  if (chaseCamera) chaseCamera->SetFollowing(false);
  if (levelInfo && levelInfo->endExactpos && vehicleObj) {
    vehicleObj->transform().SetPositionAndRotation(levelInfo->endExactpos->position(),
                                                   levelInfo->endExactpos->rotation());
    // Kinematic, the truck holds the exact pose until a later step such as HandBackControl makes
    // it dynamic.
    if (auto* body = vehicleObj->GetComponent<Rigidbody>()) body->SetIsKinematic(true);
  }
  if (levelInfo && levelInfo->endPos && chaseCamera)
    chaseCamera->transform().SetPositionAndRotation(levelInfo->endPos->position(),
                                                    levelInfo->endPos->rotation());
}

}  // namespace truck
