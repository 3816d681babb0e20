/*
 * Turns level numbers and purchases into named analytics events and passes them to the SDK through
 * IntoSdk, which answers false after a logged exception. The static SendProgression finds the one
 * registered component and picks a level event by status. Awake or a search by Instance fills the
 * shared slot, and OnDestroy empties it.
 */
#include "analytics/GameAnalyticsController.h"

#include <exception>

#include "platform/log/Log.h"
#include "platform/object/Instantiate.h"
#include "platform/object/Registry.h"
#include "platform/sdk/AnalyticsService.h"

namespace truck {
namespace {

// A call into the SDK: whatever it throws is logged and stops there.
template <class Call>
bool IntoSdk(Call&& call) {
  try {
    return call(AnalyticsService::Current());
  } catch (const std::exception& error) {
    log::Error("{}", error.what());
    return false;
  }
}

// Level 7 gives "LevelNo7"; the number is not padded.
std::string LevelText(int levelNo) {
  return "LevelNo" + std::to_string(levelNo);
}

void Progression(ProgressionStatus status, int levelNo) {
  IntoSdk([&](AnalyticsService& sdk) { return sdk.AddProgressionEvent(status, LevelText(levelNo)); });
}

}  // namespace

GameAnalyticsController* GameAnalyticsController::Instance() {
  if (!instance) instance = Ref<GameAnalyticsController>(FindObjectOfType<GameAnalyticsController>());
  return instance.get();
}

// Status 1 is start, 2 complete and 3 fail; with another status, or no controller found, nothing
// is sent.
void GameAnalyticsController::SendProgression(int status, int level) {
  GameAnalyticsController* controller = Instance();
  if (!controller) return;
  switch (status) {
    case 1:
      controller->LevelStartEvent(level);
      break;
    case 2:
      controller->LevelCompleteEvent(level);
      break;
    case 3:
      controller->LevelFailEvent(level);
      break;
    default:
      break;
  }
}

// Instance may have registered this component before its Awake ran, so only a different holder
// marks this one as the duplicate, whose whole object is then destroyed.
void GameAnalyticsController::Awake() {
  if (!instance)
    instance = Ref<GameAnalyticsController>(this);
  else if (instance.get() != this)
    Destroy(&gameObject());
}

// A duplicate being destroyed must leave the slot alone, or the registered controller would be
// forgotten.
void GameAnalyticsController::OnDestroy() {
  if (instance.get() == this) instance.Reset();
}

void GameAnalyticsController::LevelStartEvent(int levelNo) {
  Progression(ProgressionStatus::Start, levelNo);
}

void GameAnalyticsController::LevelCompleteEvent(int levelNo) {
  Progression(ProgressionStatus::Complete, levelNo);
}

void GameAnalyticsController::LevelFailEvent(int levelNo) {
  Progression(ProgressionStatus::Fail, levelNo);
}

// The counts go into the event's name and playerNo becomes its value: 3 levels, 500 coins and
// playerNo 2 send "playerpurchaselevel:3:coins:500" with 2.0.
bool GameAnalyticsController::UnlockOneWeaponOrVehicleOrPlayer(int completedLevelCount, int currentCoins,
                                                               int playerNo) {
  const std::string name =
      "playerpurchaselevel:" + std::to_string(completedLevelCount) + ":coins:" + std::to_string(currentCoins);
  return IntoSdk(
      [&](AnalyticsService& sdk) { return sdk.AddDesignEvent(name, static_cast<float>(playerNo)); });
}

void GameAnalyticsController::ShowCustomEvent() {
  IntoSdk([](AnalyticsService& sdk) { return sdk.AddDesignEvent("world1:kill:robot:laser", 0.0f); });
}

TRUCK_COMPONENT(GameAnalyticsController) {
  type.Op("LevelStartEvent", &GameAnalyticsController::LevelStartEvent)
      .Op("LevelCompleteEvent", &GameAnalyticsController::LevelCompleteEvent)
      .Op("LevelFailEvent", &GameAnalyticsController::LevelFailEvent)
      .Op("ShowCustomEvent", &GameAnalyticsController::ShowCustomEvent);
}

}  // namespace truck
