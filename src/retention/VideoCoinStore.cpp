/*
 * Carries a store slot from the request for a video to its payout. RequestVideo notes the slot
 * both in askedSlot_ and in the wallet's shared rewarded-ad number. When the wallet reports a
 * watched video through the handler set in Awake, TakeWatchedVideo matches the two and
 * CountWatchedVideo advances the slot's count. The counts live in ProgressStore; the texts only
 * display them.
 */
#include "retention/VideoCoinStore.h"

#include <cstddef>
#include <string>

#include "ads/AdController.h"
#include "core/CoinWallet.h"
#include "core/ProgressStore.h"
#include "core/Shown.h"
#include "platform/app/Application.h"
#include "platform/engine/Engine.h"
#include "platform/object/Registry.h"

namespace truck {
namespace {

bool NetworkReachable() {
  return Engine::Current().app().IsReachable();
}

// Null for a negative slot or one past the end. The per-slot lists are filled separately and can
// differ in length, so each is checked by itself.
template <class T>
const T* SlotOf(const std::vector<T>& list, int slot) {
  if (slot < 0 || static_cast<std::size_t>(slot) >= list.size()) return nullptr;
  return &list[static_cast<std::size_t>(slot)];
}

void SetText(const std::vector<Ref<Text>>& texts, std::size_t i, std::string text) {
  if (i < texts.size() && texts[i]) texts[i]->text = std::move(text);
}

}  // namespace

int VideoCoinStore::WatchedVideos(int slot) {
  return ProgressStore::WatchedVideos(slot);
}

void VideoCoinStore::SetWatchedVideos(int slot, int count) {
  ProgressStore::SetWatchedVideos(slot, count);
}

void VideoCoinStore::Awake() {
  Singleton::Awake();
  if (Instance() != this) return;
  // The handler looks the store up at each call instead of capturing this, so it never holds a
  // pointer to a destroyed store. With no store it answers false.
  CoinWallet::SetStoreRewardHandler([](int number) {
    VideoCoinStore* store = Instance();
    return store && store->TakeWatchedVideo(number);
  });
}

void VideoCoinStore::OnDestroy() {
  // Tested before the base's OnDestroy, while Instance() can still tell this store from a
  // duplicate, which must not remove the handler in use.
  if (Instance() == this) CoinWallet::SetStoreRewardHandler(nullptr);
  Singleton::OnDestroy();
}

bool VideoCoinStore::TakeWatchedVideo(int rewardedAdNumber) {
  if (askedSlot_ < 0 || rewardedAdNumber != askedSlot_) return false;
  // The request is spent before the slot is checked, so one request counts at most once: a second
  // report of the same number finds -1 and gets false.
  askedSlot_ = -1;
  if (!SlotOf(videosPerSlot, rewardedAdNumber) || !SlotOf(rewardPerSlot, rewardedAdNumber)) return false;
  CountWatchedVideo(rewardedAdNumber);
  return true;
}

void VideoCoinStore::Start() {
  for (std::size_t i = 0; i < watchedTexts.size(); ++i)
    SetText(watchedTexts, i, std::to_string(WatchedVideos(static_cast<int>(i))));
  for (std::size_t i = 0; i < requiredTexts.size() && i < videosPerSlot.size(); ++i)
    SetText(requiredTexts, i, std::to_string(videosPerSlot[i]));
  for (std::size_t i = 0; i < rewardTexts.size() && i < rewardPerSlot.size(); ++i)
    SetText(rewardTexts, i, std::to_string(rewardPerSlot[i]) + " Coins");
}

void VideoCoinStore::WatchVideo(int slot) {
  if (NetworkReachable())
    RequestVideo(slot);
  else
    SetShown(errorPanel, true);
}

void VideoCoinStore::RequestVideo(int slot) {
  // Checked here too, because content can call this operation without going through WatchVideo.
  if (!NetworkReachable()) return;
  CoinWallet::rewardedAdNumber = slot;
  // Both numbers are set before the ad is asked for, so they are in place whenever the reward
  // arrives. A later request replaces the slot still waiting.
  askedSlot_ = slot;
  if (AdController* ads = AdController::Instance()) ads->ShowRewardedAd();
}

void VideoCoinStore::Open() {
  SetShown(storePanel, true);
}

void VideoCoinStore::Close() {
  SetShown(storePanel, false);
}

void VideoCoinStore::CountWatchedVideo(int slot) {
  const int* videos = SlotOf(videosPerSlot, slot);
  const int* reward = SlotOf(rewardPerSlot, slot);
  if (!videos || !reward) return;
  int watched = WatchedVideos(slot) + 1;
  SetWatchedVideos(slot, watched);
  // For a slot of 3 videos and 3500 coins, the first two videos store 1 and 2; the third reaches
  // 3, adds 3500 and stores 0. A stored count already above the slot's number also pays at the
  // next video.
  if (watched >= *videos) {
    CoinWallet::Add(*reward);
    watched = 0;
    SetWatchedVideos(slot, watched);
  }
  SetText(watchedTexts, static_cast<std::size_t>(slot), std::to_string(watched));
}

TRUCK_COMPONENT(VideoCoinStore) {
  type.Field("dontDestroyOnLoad", &VideoCoinStore::dontDestroyOnLoad)
      .Field("videosPerSlot", &VideoCoinStore::videosPerSlot)
      .Field("rewardPerSlot", &VideoCoinStore::rewardPerSlot)
      .Field("watchedTexts", &VideoCoinStore::watchedTexts)
      .Field("requiredTexts", &VideoCoinStore::requiredTexts)
      .Field("rewardTexts", &VideoCoinStore::rewardTexts)
      .Field("storePanel", &VideoCoinStore::storePanel)
      .Field("errorPanel", &VideoCoinStore::errorPanel)
      .Op("WatchVideo", &VideoCoinStore::WatchVideo)
      .Op("RequestVideo", &VideoCoinStore::RequestVideo)
      .Op("Open", &VideoCoinStore::Open)
      .Op("Close", &VideoCoinStore::Close)
      .Op("CountWatchedVideo", &VideoCoinStore::CountWatchedVideo);
}

}  // namespace truck
