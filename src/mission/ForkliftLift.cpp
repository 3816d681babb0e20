// Forklift: the lift stop glides the forklift onto its first stop under its view, the level's load
// leaves the floor for the forks and the lift button shows; holding it raises the fork (letting go
// stops it where it is) until the fork is at the top, when the forklift goes back to the player. The
// lowering stop does the same at the second stop; lowering the fork to the bottom completes the
// mission. The fork bar shows how far the fork has come.
#include <glm/glm.hpp>

#include "core/Shown.h"
#include "mission/MissionController.h"
#include "mission/StepSupport.h"
#include "mission/TruckController.h"
#include "platform/time/Clock.h"
#include "platform/ui/Widgets.h"

namespace truck {

namespace {
constexpr std::string_view kStep = "Forklift";
}

// ---- the stops ----

void TruckController::EnterForkLiftStop(GameObject&) {
  StartSequence(ForkLiftStopSequence());
}

void TruckController::EnterForkLowerStop(GameObject&) {
  StartSequence(ForkLowerStopSequence());
}

Sequence TruckController::ForkLiftStopSequence() {
  // Measured here, as the fork bar divides by it.
  if (Needed(forkTop, kStep, "fork top (forkTop on the vehicle)") &&
      Needed(forkBottom, kStep, "fork bottom (forkBottom on the vehicle)"))
    forkTravel = glm::distance(forkTop->position(), forkBottom->position());
  const LevelDefinition* level = Level();
  TakeOver(body(), Mission(),
           Needed(level ? EntryOf(level->stepCameras, 0) : Ref<Transform>(), kStep, "stepCameras entry 0"));
  for (Glide glide(
           Needed(level ? EntryOf(level->stepStops, 0) : Ref<Transform>(), kStep, "stepStops entry 0"));
       glide.Advance(transform());)
    co_await nextFrame;
  if (MissionController* now = Mission()) ShowNeeded(now->liftForkButton, true, kStep, "lift button");
  const LevelDefinition* now = Level();
  if (!now) co_return;
  SetShown(now->forkPickUp, false);
  // The load standing in the level now rides on the forks; an unknown kind shows none.
  switch (now->forkLoad) {
    case ForkLoad::Box:
      SetShown(forkBox, true);
      break;
    case ForkLoad::BurningCar:
      SetShown(forkBurningCar, true);
      break;
    case ForkLoad::SecondCar:
      SetShown(forkSecondCar, true);
      break;
  }
}

Sequence TruckController::ForkLowerStopSequence() {
  const LevelDefinition* level = Level();
  TakeOver(body(), Mission(),
           Needed(level ? EntryOf(level->stepCameras, 1) : Ref<Transform>(), kStep, "stepCameras entry 1"));
  for (Glide glide(
           Needed(level ? EntryOf(level->stepStops, 1) : Ref<Transform>(), kStep, "stepStops entry 1"));
       glide.Advance(transform());)
    co_await nextFrame;
  if (MissionController* now = Mission()) ShowNeeded(now->lowerForkButton, true, kStep, "lower button");
}

// ---- the held buttons ----

void MissionController::LiftForkPressed() {
  SetShown(PanelOf(forkBar), true);
  forkLiftSequence = StartSequence(ForkSequence(true));
}

void MissionController::LiftForkReleased() {
  forkLiftSequence.Stop();
}

void MissionController::LowerForkPressed() {
  SetShown(PanelOf(forkBar), true);
  forkLowerSequence = StartSequence(ForkSequence(false));
}

void MissionController::LowerForkReleased() {
  forkLowerSequence.Stop();
}

Sequence MissionController::ForkSequence(bool up) {
  TruckController* truck = playerTruck.get();
  const Ref<Transform> fork = truck ? truck->fork : Ref<Transform>();
  const Ref<Transform> target = truck ? (up ? truck->forkTop : truck->forkBottom) : Ref<Transform>();
  if (!fork || !target) {
    log::Error("{}: the vehicle has no fork or fork end position to move to", kStep);
    co_return;
  }
  const float total = truck->forkTravel;
  while (fork && target && fork->position() != target->position()) {
    const glm::vec3 from = fork->position(), to = target->position();
    const float step = kForkSpeed * Time::deltaTime();
    const float left = glm::distance(from, to);
    fork->SetPosition(left <= step ? to : from + (to - from) * (step / left));
    co_await nextFrame;
    if (forkBar && fork && target && total > 0)
      forkBar->fillAmount = 1.0f - glm::distance(fork->position(), target->position()) / total;
  }
  if (up) {
    SetShown(liftForkButton, false);
    co_await waits::oneSecond;
    SetShown(PanelOf(forkBar), false);
    HandBackControl();
  } else {
    SetShown(lowerForkButton, false);
    MissionComplete();
  }
}

}  // namespace truck
