// Transport: after the loading scene has parked the truck, the player drives the cars (or vehicles) to
// be carried one after another onto its trailer, and between cars works the trailer's decks with the
// HUD's buttons. Two trailers: the car carrier (lower the upper deck, raise it loaded, open the bottom
// ramp, final position) and the truck loader (lower its bed, raise it loaded). The carried vehicles park
// themselves and hand over to the next one (CarriedVehicle). Each button hides itself on press and
// starts one timed sequence; a press while that sequence runs starts nothing.
#include "core/Shown.h"
#include "mission/CutSceneDirector.h"
#include "mission/MissionController.h"
#include "mission/StepSupport.h"
#include "platform/log/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/vehicle/DrivingInput.h"

namespace truck {

namespace {

constexpr std::string_view kCarCarrier = "Car carrier";
constexpr std::string_view kTruckLoader = "Truck loader";
constexpr WaitForSeconds kLoaderRise{2.0f};

CutSceneDirector* Director(std::string_view step) {
  CutSceneDirector* director = CutSceneDirector::Instance();
  if (!director) log::Error("{}: the level has no cut-scene director", step);
  return director;
}

// Once its sequence has begun, a button's operation starts nothing until that sequence is over.
bool Busy(const SequenceHandle& step) {
  return step.running();
}

}  // namespace

void MissionController::DriveVehicle(GameObject& vehicle) {
  auto* hudInput = drivingHud ? drivingHud->GetComponent<DrivingInput>() : nullptr;
  auto* next = vehicle.GetComponent<VehicleController>();
  if (drivenVehicle && drivenVehicle.get() != next) drivenVehicle->SetCanControl(false);
  // A finger still on a button must not launch the next vehicle.
  if (hudInput) hudInput->ReleaseAll();
  if (next) {
    if (hudInput) next->input = hudInput;
    next->SetCanControl(true);
    drivenVehicle = next;
  }
  if (chaseCamera) chaseCamera->SetTarget(&vehicle.transform());
}

// ---- the car carrier ----

void MissionController::LowerCarDeck() {
  if (Busy(lowerDeckStep)) return;
  PlayClickSound();
  CutSceneDirector* director = Director(kCarCarrier);
  lowerDeckStep = StartSequence(
      LowerDeckSequence(carLowerButton, director ? director->carLoading : Ref<Animator>(), kCarCarrier));
}

// The deck comes down; 2 s later the first vehicle shows and the camera turns to it; 2 s after that the
// player drives it.
Sequence MissionController::LowerDeckSequence(Ref<GameObject> button, Ref<Animator> deck,
                                              std::string_view step) {
  SetShown(button, false);
  if (Needed(deck, step, "loading animation")) deck->SetEnabled(true);
  co_await waits::oneSecond;
  co_await waits::oneSecond;
  const Ref<GameObject> first = level ? Needed(level->loadingCar, step, "loadingCar") : Ref<GameObject>();
  SetShown(first, true);
  if (first && chaseCamera) chaseCamera->SetTarget(&first->transform());
  co_await waits::oneSecond;
  co_await waits::oneSecond;
  if (first) DriveVehicle(*first);
  if (chaseCamera) chaseCamera->SetFollowing(true);
  SetShown(drivingHud, true);
  if (CutSceneDirector* director = CutSceneDirector::Instance()) SetShown(director->trigger, false);
}

void MissionController::UpperDeckLoaded() {
  PlayClickSound();
  CutSceneDirector* director = Director(kCarCarrier);
  if (chaseCamera) chaseCamera->SetFollowing(false);
  if (director) CutCameraTo(this, Needed(director->camera, kCarCarrier, "camera"));
  SetShown(drivingHud, false);
  ShowNeeded(carUpperButton, true, kCarCarrier, "car up button");
}

void MissionController::RaiseCarDeck() {
  if (Busy(raiseDeckStep)) return;
  PlayClickSound();
  raiseDeckStep = StartSequence(RaiseCarDeckSequence());
}

Sequence MissionController::RaiseCarDeckSequence() {
  SetShown(carUpperButton, false);
  SetShown(drivingHud, true);
  if (level && Needed(level->trailerAnimator, kCarCarrier, "trailerAnimator"))
    level->trailerAnimator->SetInteger("state", 1);
  co_await waits::oneSecond;
  co_await waits::oneSecond;
  SetShown(drivingHud, false);
  ShowNeeded(openBottomRampButton, true, kCarCarrier, "open bottom ramp button");
}

void MissionController::OpenBottomRamp() {
  if (Busy(bottomRampStep)) return;
  PlayClickSound();
  bottomRampStep = StartSequence(OpenBottomRampSequence());
}

// The player drives on with the car handed over when the upper deck was full.
Sequence MissionController::OpenBottomRampSequence() {
  SetShown(openBottomRampButton, false);
  SetShown(drivingHud, true);
  if (level && Needed(level->trailerAnimator, kCarCarrier, "trailerAnimator"))
    level->trailerAnimator->SetInteger("state", 2);
  for (int i = 0; i < 3; ++i) co_await waits::oneSecond;
  if (chaseCamera) chaseCamera->SetFollowing(true);
}

void MissionController::CarDeckFinalPosition() {
  if (Busy(finalPositionStep)) return;
  PlayClickSound();
  finalPositionStep = StartSequence(CarDeckFinalPositionSequence());
}

Sequence MissionController::CarDeckFinalPositionSequence() {
  if (CutSceneDirector* director = Director(kCarCarrier);
      director && Needed(director->carLoading, kCarCarrier, "loading animation"))
    director->carLoading->SetInteger("state", 2);
  SetShown(carFinalPositionButton, false);
  co_await nextFrame;
}

// ---- the truck loader ----

void MissionController::LowerTruckLoader() {
  if (Busy(lowerDeckStep)) return;
  PlayClickSound();
  CutSceneDirector* director = Director(kTruckLoader);
  lowerDeckStep = StartSequence(
      LowerDeckSequence(truckLowerButton, director ? director->truckLoading : Ref<Animator>(), kTruckLoader));
}

void MissionController::RaiseTruckLoader() {
  if (Busy(raiseDeckStep)) return;
  PlayClickSound();
  raiseDeckStep = StartSequence(RaiseTruckLoaderSequence());
}

// The bed goes up with the vehicles on it and stays there; the mission is complete 2 s after the press.
Sequence MissionController::RaiseTruckLoaderSequence() {
  SetShown(truckUpperButton, false);
  CutSceneDirector* director = Director(kTruckLoader);
  if (director && Needed(director->truckLoading, kTruckLoader, "loading animation")) {
    director->truckLoading->SetBool("lower", false);
    SetKinematic(director->truckLoading->GetComponent<Rigidbody>(), true);
  }
  co_await kLoaderRise;
  MissionComplete();
}

}  // namespace truck
