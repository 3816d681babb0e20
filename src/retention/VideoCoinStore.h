#pragma once
// The rewarded-video coin store: a panel of slots, each asking for a number of videos and paying coins.
// A slot's WATCH button asks the ad entry point for a rewarded video while the network is reachable, and
// shows the error panel without asking when it is not. A watched video pays through the coin wallet's
// rewarded-video payout (1000 coins outside a mission). Any button in any scene can open the store
// (OpenVideoStoreButton); the store itself lives as long as the scene that holds it, or the whole run
// with dontDestroyOnLoad.
//
// Every slot's count of watched videos is stored; CountWatchedVideo counts one towards a slot and pays
// the slot's reward once the count reaches the slot's number of videos.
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

  void Start() override;

  // A slot's WATCH button: asks for a video when the network is reachable, else shows the error panel.
  void WatchVideo(int slot);
  // Records the slot as the current rewarded-ad number and asks for a video; nothing without network.
  void RequestVideo(int slot);
  void Open();
  void Close();
  // One more video watched for the slot: at the slot's number of videos it pays the slot's coins and
  // starts the count again.
  void CountWatchedVideo(int slot);
};

}  // namespace truck
