/*
 * Copies progress from ProgressStore and the balance from CoinWallet into text labels when the
 * panel opens. The values are taken at that moment, and opening again is what refreshes them;
 * closing leaves the texts in place.
 */
#include "menus/StatsManager.h"

#include <fmt/format.h>

#include "core/CoinWallet.h"
#include "core/ProgressStore.h"
#include "menus/MainMenu.h"
#include "platform/object/Registry.h"

namespace truck {
namespace {

// A label that is not set is skipped, so the other figures still appear.
void SetText(const Ref<Text>& label, std::string text) {
  if (label) label->text = std::move(text);
}

// Counts the flags equal to 1 on top of a starting 1, so with no flag set the result is 1 and
// reads 01.
int TrucksOwned() {
  int owned = 1;
  for (int truck = 0; truck < StatsManager::kCountedTrucks; ++truck) {
    if (ProgressStore::TruckOwnedFlag(truck) == 1) ++owned;
  }
  return owned;
}

}  // namespace

void StatsManager::OpenStatsPanel() {
  SetShown(statsPanel, true);
  const int levels = ProgressStore::LevelsUnlocked();
  const float metres = ProgressStore::DistanceTravelled();
  const int earned = ProgressStore::GameEarnings();
  const int worth = CoinWallet::Balance();

  SetText(trucksOwnedText, fmt::format("{:02d}", TrucksOwned()));
  SetText(levelsCompletedText, fmt::format("{:02d}", levels + 1));
  // metres is a float, so the division keeps the fraction: 2750 becomes 2.75 KM.
  SetText(distanceTravelledText, fmt::format("{:.2f} KM", metres / 1000));
  SetText(totalMoneyEarnedText, std::to_string(earned));
  SetText(companyWorthText, std::to_string(worth));
}

void StatsManager::CloseStatsPanel() {
  SetShown(statsPanel, false);
}

TRUCK_COMPONENT(StatsManager) {
  type.Field("statsPanel", &StatsManager::statsPanel)
      .Field("trucksOwnedText", &StatsManager::trucksOwnedText)
      .Field("levelsCompletedText", &StatsManager::levelsCompletedText)
      .Field("totalMoneyEarnedText", &StatsManager::totalMoneyEarnedText)
      .Field("distanceTravelledText", &StatsManager::distanceTravelledText)
      .Field("companyWorthText", &StatsManager::companyWorthText)
      .Op("OpenStatsPanel", &StatsManager::OpenStatsPanel)
      .Op("CloseStatsPanel", &StatsManager::CloseStatsPanel);
}

}  // namespace truck
