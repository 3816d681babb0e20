/*
 * Reads and writes the coin count in the stored preferences and raises onCoinsUpdate after a write
 * through SetCoins. A watched video goes to the mission handler while one is set, otherwise it
 * adds 1000 coins. Daily rewards either add coins or mark a truck as owned.
 */
#include "core/Data_Container.h"

#include "core/DatabaseManager.h"
#include "core/ProgressKeys.h"
#include "platform/log/Log.h"
#include "platform/object/Registry.h"
#include "platform/store/Prefs.h"

namespace truck {
namespace {

std::function<void()>& MissionRewardHandler() {
  static std::function<void()> handler;
  return handler;
}

// Goes through SetCoins when a container exists, so that listeners hear of it; without one the
// stored count is changed directly and no event is raised.
void AddCoins(int amount) {
  if (Data_Container* dc = Data_Container::Instance())
    dc->SetCoins(dc->Coins() + amount);
  else
    Prefs::SetInt(keys::Coins, Prefs::GetInt(keys::Coins) + amount);
}

}  // namespace

void Data_Container::Start() {
  DontDestroyOnLoad(gameObject());
}

int Data_Container::Coins() const {
  return Prefs::GetInt(keys::Coins);
}

// The write comes first, so listeners that read Coins get the new count.
void Data_Container::SetCoins(int coins) {
  Prefs::SetInt(keys::Coins, coins);
  onCoinsUpdate.Invoke();
}

void Data_Container::SetMissionRewardHandler(std::function<void()> handler) {
  MissionRewardHandler() = std::move(handler);
}

void Data_Container::RewardedAdWatched() {
  log::Info("Reward Received");
  if (MissionRewardHandler()) {
    MissionRewardHandler()();
    return;
  }
  SetCoins(Coins() + 1000);
}

void Data_Container::DailyRewardCallBack(int day, int /*reward*/) {
  // Indexed by day; the zeros at 2 and 5 only hold the places of the truck days, which return
  // before the table is read.
  constexpr int kCoins[] = {5000, 10000, 0, 20000, 25000, 0, 30000};
  if (day < 0 || day > 6) return;
  if (day == 2 || day == 5) {
    // A truck day gives the first of trucks 1 to 4 not yet owned; with all four owned it gives nothing.
    DatabaseManager* db = DatabaseManager::instance.get();
    for (int truck = 1; truck <= 4; ++truck) {
      // Ownership comes from the database manager when one is loaded, otherwise from the stored
      // value. With only truck 1 owned, the loop skips it, stores truck 2 and returns.
      const bool owned = db ? db->GetVehicleUnlocked(truck) != 0 : Prefs::GetInt(keys::Vehicle(truck)) != 0;
      if (owned) continue;
      Prefs::SetInt(keys::Vehicle(truck), 1);
      return;
    }
    return;
  }
  AddCoins(kCoins[day]);
}

void Data_Container::TimeRewardCallBack(int index) {
  log::Error("Claimed Time Reward With Index : {}", index);
}

void Data_Container::OnAchievementCallBack(int /*id*/) {}

void Data_Container::AchievementAddProgress(int /*id*/, int /*count*/) {}

TRUCK_COMPONENT(Data_Container) {
  type.Field("dontDestroyOnLoad", &Data_Container::dontDestroyOnLoad)
      .Field("onCoinsUpdate", &Data_Container::onCoinsUpdate)
      .Op("RewardedAdWatched", &Data_Container::RewardedAdWatched);
}

}  // namespace truck
