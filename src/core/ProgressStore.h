#pragma once
// The player's progress and settings as the game reads and writes them: the one route from game code
// to the store. Each accessor names one stored entry (the entry names are in ProgressKeys.h and stay as
// they are on players' disks); every write is committed before the call returns. The coin balance is
// the coin wallet's (CoinWallet.h), because every change of it is announced.
#include <string>

namespace truck {

class ProgressStore {
 public:
  // ---- campaign ----
  static int LevelsUnlocked();
  static void SetLevelsUnlocked(int levels);
  static int CurrentLevel();
  static void SetCurrentLevel(int level);
  static int Mode();
  static void SetMode(int mode);
  static bool OwnsTruck(int truck);      // truck 0 is owned without an entry: callers decide
  static int TruckOwnedFlag(int truck);  // the stored flag as it is: 1 when bought
  static void SetTruckOwned(int truck);
  static int CurrentTruck();
  static void SetCurrentTruck(int truck);
  static int CurrentTrailer();
  static void SetCurrentTrailer(int trailer);

  // ---- lifetime statistics ----
  static int GameEarnings();
  static void AddGameEarnings(int coins);
  static float DistanceTravelled();  // metres
  static void AddDistanceTravelled(float metres);
  static int GameTime();  // whole seconds of missions played
  static void AddGameTime(int seconds);

  // ---- achievements: "Achievement<n>Available" is written only while "Achievement<n>Claimed" is 0 ----
  static void OfferAchievement(int n);
  static bool AchievementClaimed(int n);

  // ---- rewarded-video store: videos watched towards each slot's payout ----
  static int WatchedVideos(int slot);
  static void SetWatchedVideos(int slot, int count);

  // ---- profile ----
  static std::string PlayerName();
  static void SetPlayerName(const std::string& name);  // stored in upper case
  static int PlayerImage();
  static void SetPlayerImage(int image);
  static std::string CompanyName();
  static void SetCompanyName(const std::string& name);  // stored in upper case
  static int CompanyImage();
  static void SetCompanyImage(int image);
  static bool IsUserInfoSet();
  static void MarkUserInfoSet();

  // ---- first-launch state and settings ----
  static bool TutorialSeen();
  static void MarkTutorialSeen();
  static bool PrivacyPolicyAccepted();
  static void AcceptPrivacyPolicy();
  static bool ConsentAsked();
  static void StoreConsent(bool agreed);
  static bool HasSoundVolume();
  static float SoundVolume();  // 0..1
  static void SetSoundVolume(float volume);
  static bool HasControls();
  static int Controls();  // 0 buttons, 1 tilt, 2 steering wheel
  static void SetControls(int controls);
  static bool HasQualityLevel();
  static int QualityLevel(int fallback = 0);  // 1 low, 2 medium, 3 high
  static void SetQualityLevel(int level);
};

// Upper case of ASCII letters; other bytes (UTF-8 included) pass unchanged.
std::string ToUpper(std::string text);

}  // namespace truck
