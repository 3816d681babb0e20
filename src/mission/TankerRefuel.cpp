// Tanker refuel: the tanker drives into the depot's refuel zone and is taken from the player; it glides
// onto the filling point under the stop's fixed view and the refuel button shows. The button starts the
// fuel stream and fills the tanker bar; a fly-by follows and the mission is complete.
#include "core/Shown.h"
#include "mission/MissionController.h"
#include "mission/StepSupport.h"
#include "mission/TruckController.h"

namespace truck {

namespace {
constexpr std::string_view kStep = "Tanker refuel";
}

// The zone stays: driving in again starts the stop again.
void TruckController::EnterRefuelTanker(GameObject&) {
  StartSequence(RefuelTankerSequence());
}

Sequence TruckController::RefuelTankerSequence() {
  PutTrailerAtRest();
  const LevelDefinition* level = Level();
  TakeOver(body(), Mission(), Needed(level ? level->stopCamera : Ref<Transform>(), kStep, "stopCamera"));
  for (Glide glide(Needed(level ? level->endPos : Ref<Transform>(), kStep, "endPos"));
       glide.Advance(transform());)
    co_await nextFrame;
  if (MissionController* now = Mission()) ShowNeeded(now->refuelTankerButton, true, kStep, "refuel button");
}

void MissionController::RefuelTanker() {
  PlayClickSound();
  StartSequence(TankerFillSequence());
}

Sequence MissionController::TankerFillSequence() {
  SetShown(refuelTankerButton, false);
  co_await waits::oneSecond;
  if (level) ShowNeeded(level->fuelStream, true, kStep, "fuelStream");
  co_await StartSequence(FillBar(Needed(tankerBar, kStep, "tanker bar"), PanelOf(tankerBar), 2));
  co_await waits::oneSecond;
  SetShown(PanelOf(tankerBar), false);
  if (level) SetShown(level->fuelStream, false);
  co_await waits::oneSecond;
  FlyBy();
  co_await waits::oneSecond;
  co_await waits::oneSecond;
  MissionComplete();
}

}  // namespace truck
