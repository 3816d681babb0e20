#pragma once
// The rewarded-video coin store: a panel of slots, each asking for a number of videos and paying coins.
// A slot's WATCH button asks the ad entry point for a rewarded video while the network is reachable, and
// shows the error panel without asking when it is not. Any button in any scene can open the store
// (OpenVideoStoreButton); the store itself lives as long as the scene that holds it, or the whole run
// with dontDestroyOnLoad.
//
// Every slot's count of watched videos is stored. A video the store asked for and that was watched to
// the end counts towards its slot (CountWatchedVideo), which pays the slot's reward once the count
// reaches the slot's number of videos: the slots promise "3 videos, 3500 coins", so a store video goes
// through its slot rather than the flat 1000 coins of other rewarded videos (a one-video slot of 1000
// pays the same either way). Videos asked for elsewhere keep their own payout.
#include <vector>

#include "core/Singleton.h"
#include "platform/object/GameObject.h"
#include "platform/ui/Widgets.h"

namespace truck {

class VideoCoinStore : public Singleton<VideoCoinStore> {
 public:
  // Per slot, all in the same order.
  std::vector<int> videosPerSlot;        // videos the slot asks for
  std::vector<int> rewardPerSlot;        // coins the slot pays
  std::vector<Ref<Text>> watchedTexts;   // videos watched so far
  std::vector<Ref<Text>> requiredTexts;  // videos the slot asks for
  std::vector<Ref<Text>> rewardTexts;    // "<coins> Coins"
  Ref<GameObject> storePanel;
  Ref<GameObject> errorPanel;  // shown when a video is asked for without network

  static int WatchedVideos(int slot);
  static void SetWatchedVideos(int slot, int count);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // A slot's WATCH button: asks for a video when the network is reachable, else shows the error panel.
  void WatchVideo(int slot);
  // Records the slot as the current rewarded-ad number and asks for a video; nothing without network.
  void RequestVideo(int slot);
  void Open();
  void Close();
  // One more video watched for the slot: at the slot's number of videos it pays the slot's coins and
  // starts the count again.
  void CountWatchedVideo(int slot);

 private:
  // The wallet's payout of a watched video: counts it when this store asked for it.
  bool TakeWatchedVideo(int rewardedAdNumber);

  int askedSlot_ = -1;  // the slot of the video this store asked for last; -1: none waiting
};

}  // namespace truck
