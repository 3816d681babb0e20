/*
 * Connects the reward calendar, the payout table and the coin wallet to the menu panel. A click
 * goes through Claim to the calendar, whose listener OnClaimed pays the day and shows the reward;
 * Claim writes a message itself only when the calendar refuses. ShowCalendar redraws the tiles and
 * records the due state in showsClaimDue_, which later checks compare against. Days count from 1
 * in the calendar but from 0 in the payout table and the tiles.
 */
#include "retention/DailyRewardsPanel.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/CoinWallet.h"
#include "core/DailyRewardTable.h"
#include "core/Shown.h"
#include "platform/engine/Engine.h"
#include "platform/object/Registry.h"
#include "platform/sdk/DailyRewardCalendar.h"

namespace truck {
namespace {

void SetText(const Ref<Text>& label, std::string text) {
  if (label) label->text = std::move(text);
}

std::string ReadyMessage(int day) {
  return fmt::format("YOUR DAY {} REWARD IS READY", day);
}

}  // namespace

void DailyRewardsPanel::Awake() {
  claimListener_ = DailyRewardCalendar::Current().AddClaimListener([this](int day) { OnClaimed(day); });
  ScheduleRepeating(kCalendarCheckSeconds, kCalendarCheckSeconds, [this] { CheckCalendar(); });
}

void DailyRewardsPanel::OnDestroy() {
  // The listener captures this panel, so it must be removed before the panel is gone. The null
  // test covers a calendar that no longer exists.
  if (auto* calendar = Engine::Current().GetSystem<DailyRewardCalendar>())
    calendar->RemoveClaimListener(claimListener_);
}

void DailyRewardsPanel::OnEnable() {
  // Must come before the message is chosen, because it sets showsClaimDue_.
  ShowCalendar();
  DailyRewardCalendar& calendar = DailyRewardCalendar::Current();
  ShowMessage(showsClaimDue_ ? ReadyMessage(calendar.nextDay()) : kComeBackTomorrow);
}

void DailyRewardsPanel::Claim() {
  PlayClickSound();
  if (DailyRewardCalendar::Current().Claim()) return;  // OnClaimed has shown the reward
  ShowCalendar();
  ShowMessage(kComeBackTomorrow);
}

void DailyRewardsPanel::OnClaimed(int day) {
  // Read before paying: a truck day names the truck it would give now, and after the payment that
  // could be the next one.
  const DailyReward reward = DailyRewardFor(day - 1);
  CoinWallet::PayDailyReward(day - 1);
  ShowCalendar();
  if (reward.truck < 0) {
    ShowMessage(fmt::format("+{} COINS", reward.coins));
    return;
  }
  const std::string name = TruckName(reward.truck);
  ShowMessage(name.empty() ? "NEW TRUCK" : "NEW TRUCK: " + name);
}

void DailyRewardsPanel::CheckCalendar() {
  DailyRewardCalendar& calendar = DailyRewardCalendar::Current();
  // Redraws only when the due state has flipped since the last drawing, so a reward message is not
  // overwritten by the repeated checks.
  if (calendar.claimDue() == showsClaimDue_) return;
  ShowCalendar();
  if (showsClaimDue_) ShowMessage(ReadyMessage(calendar.nextDay()));
}

void DailyRewardsPanel::ShowCalendar() {
  DailyRewardCalendar& calendar = DailyRewardCalendar::Current();
  showsClaimDue_ = calendar.claimDue();
  const int claimed = calendar.claimedDays();
  const int next = calendar.nextDay() - 1;
  // The smaller count limits the loop, so surplus tiles stay untouched and missing ones are not
  // indexed.
  const int shownDays = static_cast<int>(std::min(tiles.size(), kDailyRewardDays.size()));
  for (int i = 0; i < shownDays; ++i) {
    const DailyRewardTile& tile = tiles[static_cast<std::size_t>(i)];
    const bool truckDay = kDailyRewardDays[static_cast<std::size_t>(i)].prize == DailyPrize::Truck;
    if (i < claimed && truckDay) {
      // A truck day already claimed: which truck it gave is history, the next truck is not its prize.
      SetText(tile.amountText, "TRUCK");
      SetText(tile.unitText, "");
    } else {
      const DailyReward reward = DailyRewardFor(i);
      SetText(tile.amountText, reward.truck >= 0 ? "TRUCK" : std::to_string(reward.coins));
      SetText(tile.unitText, reward.truck < 0 ? "COINS" : TruckName(reward.truck));
    }
    SetShown(tile.claimedMark, i < claimed);
    // With 3 days claimed and nextDay() at 4, next is 3: tiles 0 to 2 get the tick and tile 3 the
    // highlight. The second test keeps the highlight off a ticked tile.
    SetShown(tile.nextHighlight, i == next && i >= claimed);
  }
  if (claimButton) claimButton->interactable = showsClaimDue_;
}

void DailyRewardsPanel::ShowMessage(std::string message) {
  SetText(messageText, std::move(message));
}

std::string DailyRewardsPanel::TruckName(int truck) const {
  if (truck < 0 || truck >= static_cast<int>(truckNames.size())) return {};
  return truckNames[static_cast<std::size_t>(truck)];
}

TRUCK_COMPONENT(DailyRewardsPanel) {
  type.Field("tiles", &DailyRewardsPanel::tiles)
      .Field("claimButton", &DailyRewardsPanel::claimButton)
      .Field("messageText", &DailyRewardsPanel::messageText)
      .Field("truckNames", &DailyRewardsPanel::truckNames)
      .Op("Claim", &DailyRewardsPanel::Claim);
}

}  // namespace truck
