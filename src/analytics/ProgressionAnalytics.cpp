/*
 * Builds event names from level numbers and coin counts and sends them through IntoSdk, where a
 * standard exception becomes a log line and a false result. Gameplay code enters by the static
 * SendProgression, which needs a registered component to forward to. That component sits in a
 * shared slot, filled by Awake or by a search in Instance and emptied by OnDestroy.
 */
#include "analytics/ProgressionAnalytics.h"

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

// Level 12 gives "LevelNo12", the same text for start, complete and fail, so the three events of a
// level share one name.
std::string LevelText(int levelNo) {
  return "LevelNo" + std::to_string(levelNo);
}

void Progression(ProgressionStatus status, int levelNo) {
  IntoSdk([&](AnalyticsService& sdk) { return sdk.AddProgressionEvent(status, LevelText(levelNo)); });
}

}  // namespace

// The search runs only while the slot is empty; its result is kept, so later calls skip it, but a
// failed search is repeated on the next call.
ProgressionAnalytics* ProgressionAnalytics::Instance() {
  if (!instance) instance = Ref<ProgressionAnalytics>(FindObjectOfType<ProgressionAnalytics>());
  return instance.get();
}

void ProgressionAnalytics::SendProgression(int status, int level) {
  ProgressionAnalytics* analytics = Instance();
  if (!analytics) return;
  switch (status) {
    case 1:
      analytics->LevelStartEvent(level);
      break;
    case 2:
      analytics->LevelCompleteEvent(level);
      break;
    case 3:
      analytics->LevelFailEvent(level);
      break;
    default:
      break;
  }
}

// Finding itself in the slot is normal here, as Instance can run before this Awake; only another
// holder makes this object the surplus one.
void ProgressionAnalytics::Awake() {
  if (!instance)
    instance = Ref<ProgressionAnalytics>(this);
  else if (instance.get() != this)
    Destroy(&gameObject());
}

// The check keeps a surplus object's destruction from emptying the slot of the registered one.
void ProgressionAnalytics::OnDestroy() {
  if (instance.get() == this) instance.Reset();
}

void ProgressionAnalytics::LevelStartEvent(int levelNo) {
  Progression(ProgressionStatus::Start, levelNo);
}

void ProgressionAnalytics::LevelCompleteEvent(int levelNo) {
  Progression(ProgressionStatus::Complete, levelNo);
}

void ProgressionAnalytics::LevelFailEvent(int levelNo) {
  Progression(ProgressionStatus::Fail, levelNo);
}

// Levels and coins are part of the name, playerNo is the value: 4, 1200 and 1 send
// "playerpurchaselevel:4:coins:1200" with 1.0.
bool ProgressionAnalytics::SendPurchaseEvent(int completedLevelCount, int currentCoins, int playerNo) {
  const std::string name =
      "playerpurchaselevel:" + std::to_string(completedLevelCount) + ":coins:" + std::to_string(currentCoins);
  return IntoSdk(
      [&](AnalyticsService& sdk) { return sdk.AddDesignEvent(name, static_cast<float>(playerNo)); });
}

void ProgressionAnalytics::SendTestEvent() {
  IntoSdk([](AnalyticsService& sdk) { return sdk.AddDesignEvent("world1:kill:robot:laser", 0.0f); });
}

TRUCK_COMPONENT(ProgressionAnalytics) {
  type.Op("LevelStartEvent", &ProgressionAnalytics::LevelStartEvent)
      .Op("LevelCompleteEvent", &ProgressionAnalytics::LevelCompleteEvent)
      .Op("LevelFailEvent", &ProgressionAnalytics::LevelFailEvent)
      .Op("SendTestEvent", &ProgressionAnalytics::SendTestEvent);
}

}  // namespace truck
