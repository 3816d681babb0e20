/*
 * Keeps the coin balance in the stored preferences and routes every payout through SetBalance,
 * which then tells the wallet's listeners. A watched video is offered to the mission handler, then
 * to the store handler, and otherwise pays a flat sum; both handlers are shared by the whole
 * program, not held by the wallet object.
 */
#include "core/CoinWallet.h"

#include "core/DailyRewardTable.h"
#include "core/ProgressKeys.h"
#include "core/ProgressStore.h"
#include "platform/log/Log.h"
#include "platform/object/Registry.h"
#include "platform/store/Prefs.h"

namespace truck {
namespace {

std::function<void()>& MissionRewardHandler() {
  static std::function<void()> handler;
  return handler;
}

std::function<bool(int)>& StoreRewardHandler() {
  static std::function<bool(int)> handler;
  return handler;
}

}  // namespace

void CoinWallet::Start() {
  DontDestroyOnLoad(gameObject());
}

int CoinWallet::Balance() {
  return Prefs::GetInt(keys::Coins);
}

// Stored before the event is raised, so a listener that reads Balance sees the new amount. Without
// a wallet only the event is left out.
void CoinWallet::SetBalance(int coins) {
  Prefs::SetInt(keys::Coins, coins);
  if (CoinWallet* wallet = Instance()) wallet->balanceChanged.Invoke();
}

void CoinWallet::Add(int coins) {
  SetBalance(Balance() + coins);
}

void CoinWallet::SetMissionRewardHandler(std::function<void()> handler) {
  MissionRewardHandler() = std::move(handler);
}

void CoinWallet::SetStoreRewardHandler(std::function<bool(int)> handler) {
  StoreRewardHandler() = std::move(handler);
}

// A mission handler ends the matter whatever it does, while the store handler must answer true to
// hold back the flat 1000.
void CoinWallet::RewardedAdWatched() {
  log::Info("Reward Received");
  if (MissionRewardHandler()) {
    MissionRewardHandler()();
    return;
  }
  if (StoreRewardHandler() && StoreRewardHandler()(rewardedAdNumber)) return;
  Add(1000);
}

// Truck -1 means none, so day 0 only adds 5000 coins; a day outside the calendar changes nothing.
void CoinWallet::PayDailyReward(int day) {
  const DailyReward reward = DailyRewardFor(day);
  if (reward.truck >= 0) ProgressStore::SetTruckOwned(reward.truck);
  if (reward.coins > 0) Add(reward.coins);
}

void CoinWallet::PayTimedReward(int index) {
  log::Error("Claimed Time Reward With Index : {}", index);
}

TRUCK_COMPONENT(CoinWallet) {
  type.Field("dontDestroyOnLoad", &CoinWallet::dontDestroyOnLoad)
      .Field("balanceChanged", &CoinWallet::balanceChanged)
      .Op("RewardedAdWatched", &CoinWallet::RewardedAdWatched);
}

}  // namespace truck
