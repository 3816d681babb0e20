/*
 * Fills a set of text labels with the player's stored progress and coin balance, and shows or
 * hides the panel that holds them. Open reads the figures afresh and writes them once, so they
 * stand still while the panel is up; Close changes nothing but the visibility.
 */
#include "menus/StatisticsPanel.h"

#include <fmt/format.h>

#include "core/CoinWallet.h"
#include "core/ProgressStore.h"
#include "core/Shown.h"
#include "platform/object/Registry.h"

namespace truck {
namespace {

void SetText(const Ref<Text>& label, std::string text) {
  if (label) label->text = std::move(text);
}

// Starts at 1 for the truck owned without a stored flag, then adds one for each flag equal to 1:
// flags on trucks 2 and 5 give 3, shown as 03.
int TrucksOwned() {
  int owned = 1;
  for (int truck = 0; truck < StatisticsPanel::kCountedTrucks; ++truck) {
    if (ProgressStore::TruckOwnedFlag(truck) == 1) ++owned;
  }
  return owned;
}

}  // namespace

void StatisticsPanel::Open() {
  SetShown(panel, true);
  const int levels = ProgressStore::LevelsUnlocked();
  const float metres = ProgressStore::DistanceTravelled();
  const int earned = ProgressStore::GameEarnings();
  const int worth = CoinWallet::Balance();

  SetText(trucksOwnedText, fmt::format("{:02d}", TrucksOwned()));
  // The stored number is shown one higher: 4 reads 05.
  SetText(levelsCompletedText, fmt::format("{:02d}", levels + 1));
  SetText(distanceTravelledText, fmt::format("{:.2f} KM", metres / 1000));
  SetText(totalMoneyEarnedText, std::to_string(earned));
  SetText(companyWorthText, std::to_string(worth));
}

void StatisticsPanel::Close() {
  SetShown(panel, false);
}

TRUCK_COMPONENT(StatisticsPanel) {
  type.Field("panel", &StatisticsPanel::panel)
      .Field("trucksOwnedText", &StatisticsPanel::trucksOwnedText)
      .Field("levelsCompletedText", &StatisticsPanel::levelsCompletedText)
      .Field("totalMoneyEarnedText", &StatisticsPanel::totalMoneyEarnedText)
      .Field("distanceTravelledText", &StatisticsPanel::distanceTravelledText)
      .Field("companyWorthText", &StatisticsPanel::companyWorthText)
      .Op("Open", &StatisticsPanel::Open)
      .Op("Close", &StatisticsPanel::Close);
}

}  // namespace truck
