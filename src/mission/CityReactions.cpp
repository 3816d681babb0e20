// What the mission does when the city around it raises one of its events: a police officer run over
// fails the mission with its caption (once: a second officer during the delayed fail changes nothing),
// and a toll taken shows the coins-deducted animation for 1.5 s. The city never sees the mission; the
// controller listens from its creation to its end.
#include "core/Shown.h"
#include "mission/MissionController.h"
#include "world/CityEvents.h"

namespace truck {

namespace {
constexpr WaitForSeconds kCoinsDeductedShown{1.5f};
}

void MissionController::ListenToTheCity() {
  officerListener_ = CityEvents::OfficerRunOver().AddListener([] {
    if (MissionController* mission = instance.get()) mission->FailForOfficerRunOver();
  });
  tollListener_ = CityEvents::TollCharged().AddListener([] {
    if (MissionController* mission = instance.get()) mission->StartSequence(mission->ShowCoinsDeducted());
  });
}

void MissionController::StopListeningToTheCity() {
  CityEvents::OfficerRunOver().RemoveListener(officerListener_);
  CityEvents::TollCharged().RemoveListener(tollListener_);
  officerListener_ = tollListener_ = 0;
}

Sequence MissionController::ShowCoinsDeducted() {
  SetShown(coinsDeductedAnimation, true);
  co_await kCoinsDeductedShown;
  SetShown(coinsDeductedAnimation, false);
}

}  // namespace truck
