#pragma once
// The game's analytics facade: formats the level progression events (and two design events nothing in
// the game sends yet) and hands them to the analytics SDK. One instance is registered; a second one
// removes its whole object. Errors of the SDK are logged and never reach the game.
#include <string>

#include "platform/object/Component.h"

namespace truck {

class ProgressionAnalytics : public Component {
 public:
  static inline Ref<ProgressionAnalytics> instance;

  // The registered instance, searched for in the loaded scenes when there is none; null when none.
  static ProgressionAnalytics* Instance();

  // The gameplay side's one entry: the progression event of status 1 (start), 2 (complete) or 3 (fail)
  // for the level. Nothing for any other status, nor when no instance is loaded.
  static void SendProgression(int status, int level);

  void Awake() override;
  void OnDestroy() override;

  void LevelStartEvent(int levelNo);
  void LevelCompleteEvent(int levelNo);
  void LevelFailEvent(int levelNo);
  // False when the SDK could not take the event (the reason is logged).
  bool SendPurchaseEvent(int completedLevelCount, int currentCoins, int playerNo);
  void SendTestEvent();
};

}  // namespace truck
