// Fuel stop: the truck drives into the station's stop zone and is taken from the player; it glides
// onto the pump's marker under the stop's fixed view, the pump comes on and the fill button shows. The
// button sets the attendant working and fills the fuel bar; a fly-by follows and the mission is
// complete.
#include "core/Shown.h"
#include "mission/MissionController.h"
#include "mission/StepSupport.h"
#include "mission/TruckController.h"
#include "platform/animation/Animator.h"

namespace truck {

namespace {
constexpr std::string_view kStep = "Fuel stop";
}

void TruckController::EnterFuelStop(GameObject& zone) {
  zone.SetActive(false);
  StartSequence(FuelStopSequence());
}

Sequence TruckController::FuelStopSequence() {
  const LevelDefinition* level = Level();
  TakeOver(body(), Mission(), Needed(level ? level->stopCamera : Ref<Transform>(), kStep, "stopCamera"));
  PutTrailerAtRest();
  for (Glide glide(Needed(level ? level->endPos : Ref<Transform>(), kStep, "endPos"));
       glide.Advance(transform());)
    co_await nextFrame;
  if (const LevelDefinition* now = Level()) ShowNeeded(now->fuelPump, true, kStep, "fuelPump");
  co_await waits::oneSecond;
  if (MissionController* now = Mission()) ShowNeeded(now->fillFuelButton, true, kStep, "fill fuel button");
}

void MissionController::FillFuel() {
  PlayClickSound();
  SetShown(fillFuelButton, false);
  StartSequence(FillFuelSequence());
}

Sequence MissionController::FillFuelSequence() {
  if (level && Needed(level->fuelAttendant, kStep, "fuelAttendant")) level->fuelAttendant->SetEnabled(true);
  co_await StartSequence(FillBar(Needed(fuelBar, kStep, "fuel bar"), PanelOf(fuelBar), 2));
  co_await waits::oneSecond;
  SetShown(PanelOf(fuelBar), false);
  FlyBy();
  co_await waits::oneSecond;
  co_await waits::oneSecond;
  MissionComplete();
}

}  // namespace truck
