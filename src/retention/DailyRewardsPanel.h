#pragma once
// The menu's daily-reward panel: the seven days of the reward calendar with what each pays (read from
// the payout table, so a truck day shows the truck it would give now), a tick on the days claimed, a
// highlight on the next one, a CLAIM button that takes input only while a claim is due, and a message:
// the day's reward after a claim, "COME BACK TOMORROW" when nothing is due.
//
// The panel is the game's listener of the calendar from the time it first wakes: a claimed day d
// (counted from 1) is paid as CoinWallet::PayDailyReward(d - 1). While shown it looks at the calendar
// once a second, so a panel left open over midnight offers the next claim.
#include <string>
#include <vector>

#include "platform/object/Component.h"
#include "platform/ui/Widgets.h"
#include "retention/DailyRewardTile.h"

namespace truck {

class DailyRewardsPanel : public Component {
 public:
  static constexpr double kCalendarCheckSeconds = 1;
  static constexpr const char* kComeBackTomorrow = "COME BACK TOMORROW";

  std::vector<DailyRewardTile> tiles;  // day 1 first
  Ref<Button> claimButton;
  Ref<Text> messageText;
  std::vector<std::string> truckNames;  // by truck number, for truck days and their message

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

  // Claims today's reward when one is due (the CLAIM button).
  void Claim();

 private:
  void OnClaimed(int day);
  void CheckCalendar();
  // Tiles and the claim button as the calendar stands.
  void ShowCalendar();
  void ShowMessage(std::string message);
  // The truck's name, or empty when the panel has none for it.
  std::string TruckName(int truck) const;

  int claimListener_ = 0;
  bool showsClaimDue_ = false;
};

}  // namespace truck
