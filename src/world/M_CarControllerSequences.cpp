// The truck's own timed steps: the zones start them (and the crane buttons the crane ones). Most take
// the truck from the player, glide it onto the level's marker, cut the camera to a fixed view and show
// the button of the next mission step; that step, or the end of the mission, hands control back.
// The controller and the level are looked up again after every wait: either may be gone by then.
#include <cstddef>
#include <vector>

#include "core/Shown.h"
#include "core/SoundManager.h"
#include "core/StaticObjects.h"
#include "gameplay/CameraFly.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelInfo.h"
#include "platform/animation/Animator.h"
#include "platform/log/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Widgets.h"
#include "platform/vehicle/ChaseCamera.h"
#include "world/M_CarController.h"
#include "world/TruckMotion.h"

namespace truck {

namespace {

// The passes of one glide: t runs from 0 in single-precision steps while under 1 (101 passes), each
// closing that fraction of what is left, so the truck eases in and ends on the target whatever the
// distance. A target that goes away ends the glide where the truck is.
class Glide {
 public:
  explicit Glide(Ref<Transform> target) : target_(std::move(target)) {}
  // One pass; false once the glide is over.
  bool Pass(Transform& mover) {
    if (!target_ || t_ >= 1) return false;
    GlideStep(mover, *target_, t_);
    t_ += kGlideStep;
    return true;
  }

 private:
  Ref<Transform> target_;
  float t_ = 0;
};

// A fixed view: the chase camera stops following the truck and takes the view's pose.
void CutCameraTo(const GameManager* gm, const Ref<Transform>& view) {
  if (!gm || !gm->chaseCamera || !view) return;
  gm->chaseCamera->SetFollowing(false);
  gm->chaseCamera->transform().SetPositionAndRotation(view->position(), view->rotation());
}

void SetKinematic(Rigidbody* body, bool kinematic) {
  if (body) body->SetIsKinematic(kinematic);
}

// The opening of every stop: the truck leaves the player's hands, the HUD goes and the camera takes the
// stop's fixed view.
void TakeOver(Rigidbody* body, GameManager* gm, const Ref<Transform>& view) {
  SetKinematic(body, true);
  if (gm) SetShown(gm->gameplayPanel, false);
  CutCameraTo(gm, view);
}

Ref<Transform> EntryOf(const std::vector<Ref<Transform>>& list, std::size_t index) {
  return index < list.size() ? list[index] : Ref<Transform>();
}

}  // namespace

Ref<Transform> M_CarController::Needed(const Ref<Transform>& marker, std::string_view step,
                                       std::string_view what) const {
  if (!marker) log::Error("{} on '{}': the level has no {}", step, gameObject().path(), what);
  return marker;
}

Sequence M_CarController::ParkingSequence() {
  SetKinematic(body(), true);
  if (trailer) {
    trailer->transform().SetLocalPosition(startPos);
    trailer->transform().SetLocalRotation(startRot);
  }
  const LevelInfo* level = Level();
  // The chase camera keeps following: the fly-by takes over once the truck stands.
  for (Glide glide(Needed(level ? level->endPos : nullptr, "ParkingSequence", "endPos"));
       glide.Pass(transform());)
    co_await nextFrame;
  co_await StaticObjects::waitOneSecond;
  isParked = true;
  if (SoundManager::instance) SoundManager::instance->PlayOneShotClip(SoundManager::instance->routeFinished);
  GameManager* gm = Mission();
  if (gm && gm->cameraFly) gm->cameraFly->SetEnabled(true);
  if (gm) gm->MissionComplete();
  parkingSequence = {};
}

// The truck stays in the player's hands while the bar fills: leaving the zone does not undo the pick-up.
Sequence M_CarController::PickPointSequence() {
  if (GameManager* gm = Mission(); gm && gm->parkingFillBar) gm->parkingFillBar->gameObject().SetActive(true);
  while (true) {
    GameManager* gm = Mission();
    if (!gm || !gm->parkingFillBar || gm->parkingFillBar->fillAmount >= 0.99f) break;
    gm->parkingFillBar->fillAmount += 0.01f;
    co_await nextFrame;
  }
  isPicked = true;
  parkingSequence = {};
  ShowTrailer();
  if (GameManager* gm = Mission()) gm->ParkedAtPickPoint();
}

Sequence M_CarController::FuelParkingSequence() {
  const LevelInfo* level = Level();
  TakeOver(body(), Mission(), Needed(level ? level->camPos : nullptr, "FuelParkingSequence", "camPos"));
  SetTrailerDefaultPos();
  for (Glide glide(Needed(level ? level->endPos : nullptr, "FuelParkingSequence", "endPos"));
       glide.Pass(transform());)
    co_await nextFrame;
  if (const LevelInfo* now = Level()) SetShown(now->FuelPump, true);
  co_await StaticObjects::waitOneSecond;
  if (GameManager* now = Mission()) SetShown(now->fuelButton, true);
}

Sequence M_CarController::RefuelTankerSequence() {
  SetTrailerDefaultPos();
  const LevelInfo* level = Level();
  TakeOver(body(), Mission(), Needed(level ? level->camPos : nullptr, "RefuelTankerSequence", "camPos"));
  for (Glide glide(Needed(level ? level->endPos : nullptr, "RefuelTankerSequence", "endPos"));
       glide.Pass(transform());)
    co_await nextFrame;
  if (GameManager* now = Mission()) SetShown(now->refuelTankerButton, true);
}

Sequence M_CarController::LifterUpSequence() {
  // Measured here, as the lift's progress bar divides by it.
  if (lifterUpPos && lifterDownPos)
    lifterTotalDistance = glm::distance(lifterUpPos->position(), lifterDownPos->position());
  else
    log::Error("LifterUpSequence on '{}': the truck has no lifterUpPos or lifterDownPos",
               gameObject().path());
  const LevelInfo* level = Level();
  TakeOver(body(), Mission(),
           Needed(level ? EntryOf(level->cameraPositions, 0) : nullptr, "LifterUpSequence",
                  "cameraPositions entry 0"));
  for (Glide glide(Needed(level ? EntryOf(level->vehiclePositions, 0) : nullptr, "LifterUpSequence",
                          "vehiclePositions entry 0"));
       glide.Pass(transform());)
    co_await nextFrame;
  if (GameManager* now = Mission()) SetShown(now->lifterUpButton, true);
  const LevelInfo* now = Level();
  if (!now) co_return;
  SetShown(now->pickUpObj, false);
  // The load standing in the level now rides on the forks; an unknown kind shows none.
  switch (now->forkLifterPickObj) {
    case ForkLifterPickObj::Box:
      SetShown(forklifterBox, true);
      break;
    case ForkLifterPickObj::BurningCar:
      SetShown(forklifterCar, true);
      break;
    case ForkLifterPickObj::CarSecond:
      SetShown(forklifterCarSecond, true);
      break;
  }
}

Sequence M_CarController::LifterDownSequence() {
  const LevelInfo* level = Level();
  TakeOver(body(), Mission(),
           Needed(level ? EntryOf(level->cameraPositions, 1) : nullptr, "LifterDownSequence",
                  "cameraPositions entry 1"));
  for (Glide glide(Needed(level ? EntryOf(level->vehiclePositions, 1) : nullptr, "LifterDownSequence",
                          "vehiclePositions entry 1"));
       glide.Pass(transform());)
    co_await nextFrame;
  if (GameManager* now = Mission()) SetShown(now->lifterDownButton, true);
}

// A hard brake for a moment; afterwards the truck rolls almost freely, whatever its drag was before.
Sequence M_CarController::cameraOff() {
  SetShown(trailer, false);
  if (Rigidbody* rb = body()) rb->SetDrag(20);
  co_await WaitForSeconds{3};
  if (Rigidbody* rb = body()) rb->SetDrag(0.01f);
}

// The camera rides on the level's view for two seconds while the truck stands, then follows again.
Sequence M_CarController::CarainDelay() {
  const LevelInfo* level = Level();
  const Ref<Transform> view = Needed(level ? level->camPos : nullptr, "CarainDelay", "camPos");
  GameManager* gm = Mission();
  CutCameraTo(gm, view);
  log::Info("setting parent");
  if (gm && gm->chaseCamera && view) gm->chaseCamera->transform().SetParent(view.get(), true);
  SetKinematic(body(), true);
  co_await WaitForSeconds{2};
  if (GameManager* now = Mission(); now && now->chaseCamera) {
    now->chaseCamera->SetFollowing(true);
    now->chaseCamera->transform().SetParent(nullptr, true);
  }
  SetKinematic(body(), false);
}

Sequence M_CarController::CraneDelayDown() {
  co_await StaticObjects::waitOneSecond;
  const GameManager* gm = Mission();
  Animator* crane = gm && gm->CarainRef ? gm->CarainRef->GetComponent<Animator>() : nullptr;
  if (crane)
    crane->SetBool("rotate", true);
  else
    log::Error("CraneDelayDown on '{}': the level has no crane animator (CarainRef)", gameObject().path());
}

Sequence M_CarController::CraneParkingCutScene() {
  if (loaderTrailer) loaderTrailer->transform().SetPosition({0, 0, 0});
  SetKinematic(body(), true);
  const LevelInfo* level = Level();
  if (const Ref<Transform> spot = Needed(level ? level->point : nullptr, "CraneParkingCutScene", "point"))
    transform().SetPositionAndRotation(spot->position(), spot->rotation());
  co_await nextFrame;
  // Only a loader trailer is loaded by the crane; other trucks just stand where they were put.
  level = Level();
  if (!level || level->trailerType != TrailerType::Loader) co_return;
  GameManager* gm = Mission();
  CutCameraTo(gm, Needed(level->craneLoadingCamera, "CraneParkingCutScene", "craneLoadingCamera"));
  if (gm) SetShown(gm->gameplayPanel, false);
  co_await StaticObjects::waitOneSecond;
  SetTrailerDefaultPos();
  co_await StaticObjects::waitOneSecond;
  if (GameManager* now = Mission()) {
    SetShown(now->craneLowerButton, true);
    SetShown(now->craneRotateButton, false);
  }
}

Sequence M_CarController::PlayCrane() {
  return CraneLoading(false);
}

Sequence M_CarController::PlayRotate() {
  return CraneLoading(true);
}

void M_CarController::PlayCraneAnimation() {
  StartSequence(PlayCrane());
}

void M_CarController::PlayRotateAnimation() {
  StartSequence(PlayRotate());
}

// The crane's animation puts the container on the truck. Started from the rotate button the driving HUD
// stays up while the crane works.
Sequence M_CarController::CraneLoading(bool fromRotateButton) {
  if (const LevelInfo* level = Level(); level && level->craneAnimator) level->craneAnimator->SetEnabled(true);
  co_await StaticObjects::waitOneSecond;
  if (GameManager* gm = Mission()) {
    if (fromRotateButton) {
      SetShown(gm->craneRotateButton, false);
    } else {
      SetShown(gm->craneLowerButton, false);
      SetShown(gm->gameplayPanel, false);
    }
  }
  co_await WaitForSeconds{3};
  if (GameManager* gm = Mission()) {
    SetShown(gm->gameplayPanel, true);
    if (gm->chaseCamera) gm->chaseCamera->SetFollowing(true);
  }
  SetShown(containerObj, true);
  if (const LevelInfo* level = Level()) SetShown(level->craneLoaderObj, false);
  SetKinematic(body(), false);
}

Sequence M_CarController::RotateTyres() {
  constexpr int kSteps = 150;
  for (int step = 0; step < kSteps; ++step) {
    for (const Ref<Transform>& tyre : tyres)
      if (tyre) tyre->Rotate({-3.0f, 0.0f, 0.0f});
    co_await StaticObjects::wait_02Seconds;
  }
}

}  // namespace truck
