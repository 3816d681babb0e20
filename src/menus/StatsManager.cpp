#include "menus/StatsManager.h"

#include <fmt/format.h>

#include "core/Data_Container.h"
#include "core/DatabaseManager.h"
#include "core/ProgressKeys.h"
#include "menus/MainMenu.h"
#include "platform/object/Registry.h"
#include "platform/store/Prefs.h"

namespace truck {
namespace {

void SetText(const Ref<Text>& label, std::string text) {
  if (label) label->text = std::move(text);
}

int TrucksOwned() {
  int owned = 1;
  for (int truck = 0; truck < StatsManager::kCountedTrucks; ++truck) {
    const int value = DatabaseManager::instance ? DatabaseManager::instance->GetVehicleUnlocked(truck)
                                                : Prefs::GetInt(keys::Vehicle(truck));
    if (value == 1) ++owned;
  }
  return owned;
}

}  // namespace

void StatsManager::OpenStatsPanel() {
  SetShown(statsPanel, true);
  const DatabaseManager* db = DatabaseManager::instance.get();
  const int levels = db ? db->GetLevelsUnlocked() : Prefs::GetInt(keys::LevelsUnlocked);
  const float metres = db ? db->GetDistanceTravelled() : Prefs::GetFloat(keys::DistanceTravelled);
  const int earned = db ? db->GetGameEarning() : Prefs::GetInt(keys::GameEarnings);
  const Data_Container* data = Data_Container::Instance();
  const int worth = data ? data->Coins() : Prefs::GetInt(keys::Coins);

  SetText(trucksOwnedText, fmt::format("{:02d}", TrucksOwned()));
  SetText(levelsCompletedText, fmt::format("{:02d}", levels + 1));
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
