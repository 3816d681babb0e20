/*
 * Supplies the store names that DatabaseManager and ProgressStore share, so that both reach the
 * same entry. Fixed names are constants, and indexed ones are built on each call. Changing a
 * string here cuts the game off from values saved under the old one, while renaming a constant
 * does not.
 */
#pragma once
// The names of the player's progress entries in the store. Indexed keys are the prefix followed by the
// index in decimal ("Vehicle10").
#include <string>

namespace truck::keys {

inline constexpr const char* Coins = "Coins";
inline constexpr const char* LevelsUnlocked = "LevelsUnlocked";
inline constexpr const char* CurrentLevel = "CurrentLevel";
inline constexpr const char* CurrentVehicle = "CurrentVehicle";
inline constexpr const char* CurrentTrailer = "CurrentTrailer";
inline constexpr const char* Mode = "Mode";
inline constexpr const char* GameEarnings = "GameEarnings";
inline constexpr const char* DistanceTravelled = "DistanceTravelled";
inline constexpr const char* GameTime = "GameTime";
inline constexpr const char* PlayerName = "PlayerName";
inline constexpr const char* PlayerImage = "PlayerImage";
inline constexpr const char* CompanyName = "CompanyName";
inline constexpr const char* CompanyImage = "CompanyImage";
inline constexpr const char* UserInfoSet = "UserInfoSet";
inline constexpr const char* Tutorial = "Tutorial";
// Counts by its presence: ProgressStore tests it with HasKey, so any stored value means accepted.
inline constexpr const char* PrivacyPolicy = "PrivacyPolicy";
inline constexpr const char* Sound = "Sound";
inline constexpr const char* Controls = "Controls";
inline constexpr const char* QualityLevel = "QualityLevel";
// Written together with ConsentValue: this entry says that an answer exists, the other holds the
// answer.
inline constexpr const char* IsConsentSetted = "IsConsentSetted";
inline constexpr const char* ConsentValue = "ConsentValue";
inline constexpr const char* ssNo = "ssNo";
inline constexpr const char* MyRewardKey = "MY_REWARD_KEY";

inline std::string Vehicle(int truck) {
  return "Vehicle" + std::to_string(truck);
}
// Returns the entry's name, not the count stored there: slot 2 gives "GetWatchVideo2".
inline std::string GetWatchVideo(int slot) {
  return "GetWatchVideo" + std::to_string(slot);
}
inline std::string IsUnlocked(int id) {
  return "isUnlocked" + std::to_string(id);
}
// A different entry from AchievementClaimed: 3 gives "isAchievementClaimed3" here and
// "Achievement3Claimed" there.
inline std::string IsAchievementClaimed(int id) {
  return "isAchievementClaimed" + std::to_string(id);
}
inline std::string Progress(int id) {
  return "Progress" + std::to_string(id);
}

// Achievement flags written by gameplay and the showroom while the matching claim flag reads 0.
inline std::string AchievementAvailable(int n) {
  // The index sits between two words, so 4 gives "Achievement4Available".
  return "Achievement" + std::to_string(n) + "Available";
}
inline std::string AchievementClaimed(int n) {
  return "Achievement" + std::to_string(n) + "Claimed";
}

}  // namespace truck::keys
