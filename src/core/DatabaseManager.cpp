/*
 * Reads and writes the player's progress as entries of the Prefs store, under the names from
 * ProgressKeys.h. The accessors keep no copy, so a getter goes to Prefs on each call and sees what
 * other code, ProgressStore included, last stored under that name. Setters replace an entry,
 * except that the earnings and distance ones add to it. Awake has to run before other code goes
 * through the static reference.
 */
#include "core/DatabaseManager.h"

#include "core/ProgressKeys.h"
#include "platform/object/Instantiate.h"
#include "platform/object/Registry.h"
#include "platform/store/Prefs.h"

namespace truck {

// Edits its own copy, so the caller's string is untouched. The test is a plain byte range, not a
// locale lookup, and the bytes of multi-byte UTF-8 letters fall outside it. "Ann-7" becomes
// "ANN-7".
std::string ToUpper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// The first instance to wake claims the reference. A later one loses its whole object, not just
// this component. The comparison with this keeps the holder from destroying itself should it wake
// again.
void DatabaseManager::Awake() {
  if (!instance)
    instance = Ref<DatabaseManager>(this);
  else if (instance.get() != this)
    Destroy(&gameObject());
  DontDestroyOnLoad(gameObject());
}

int DatabaseManager::GetVehicleUnlocked(int truck) const {
  return Prefs::GetInt(keys::Vehicle(truck));
}
void DatabaseManager::SetVehicleUnlocked(int truck) {
  Prefs::SetInt(keys::Vehicle(truck), 1);
}
int DatabaseManager::GetCurrentVehicle() const {
  return Prefs::GetInt(keys::CurrentVehicle);
}
void DatabaseManager::SetCurrentVehicle(int truck) {
  Prefs::SetInt(keys::CurrentVehicle, truck);
}
int DatabaseManager::GetCurrentTrailer() const {
  return Prefs::GetInt(keys::CurrentTrailer);
}
void DatabaseManager::SetCurrentTrailer(int trailer) {
  Prefs::SetInt(keys::CurrentTrailer, trailer);
}
int DatabaseManager::GetLevelsUnlocked() const {
  return Prefs::GetInt(keys::LevelsUnlocked);
}
void DatabaseManager::SetLevelsUnlocked(int levels) {
  Prefs::SetInt(keys::LevelsUnlocked, levels);
}
int DatabaseManager::GetCurrentLevel() const {
  return Prefs::GetInt(keys::CurrentLevel);
}
void DatabaseManager::SetCurrentLevel(int level) {
  Prefs::SetInt(keys::CurrentLevel, level);
}
int DatabaseManager::GetCurrentMode() const {
  return Prefs::GetInt(keys::Mode);
}
void DatabaseManager::SetCurrentMode(int mode) {
  Prefs::SetInt(keys::Mode, mode);
}
int DatabaseManager::GetGameEarning() const {
  return Prefs::GetInt(keys::GameEarnings);
}
// Reads the total and writes back the sum: 500 stored and 250 passed leaves 750. A repeated call
// counts twice.
void DatabaseManager::SetGameEarning(int add) {
  Prefs::SetInt(keys::GameEarnings, Prefs::GetInt(keys::GameEarnings) + add);
}
float DatabaseManager::GetDistanceTravelled() const {
  return Prefs::GetFloat(keys::DistanceTravelled);
}
void DatabaseManager::SetDistanceTravelled(float add) {
  Prefs::SetFloat(keys::DistanceTravelled, Prefs::GetFloat(keys::DistanceTravelled) + add);
}
int DatabaseManager::GetGenericInt(const std::string& key) const {
  return Prefs::GetInt(key);
}
// The key is used as given, so it can reach an entry that has its own accessor: after
// SetGenericInt("Mode", 2), GetCurrentMode() returns 2.
void DatabaseManager::SetGenericInt(const std::string& key, int value) {
  Prefs::SetInt(key, value);
}
float DatabaseManager::GetGenericFloat(const std::string& key) const {
  return Prefs::GetFloat(key);
}
void DatabaseManager::SetGenericFloat(const std::string& key, float value) {
  Prefs::SetFloat(key, value);
}
std::string DatabaseManager::GetGenericString(const std::string& key) const {
  return Prefs::GetString(key);
}
// Stores the text as given; writing "PlayerName" through here skips the upper case that
// SetPlayerName applies.
void DatabaseManager::SetGenericString(const std::string& key, const std::string& value) {
  Prefs::SetString(key, value);
}
void DatabaseManager::SetPlayerName(const std::string& name) {
  Prefs::SetString(keys::PlayerName, ToUpper(name));
}
std::string DatabaseManager::GetPlayerName() const {
  return Prefs::GetString(keys::PlayerName);
}
void DatabaseManager::SetPlayerImage(int image) {
  Prefs::SetInt(keys::PlayerImage, image);
}
int DatabaseManager::GetPlayerImage() const {
  return Prefs::GetInt(keys::PlayerImage);
}
void DatabaseManager::SetCompanyName(const std::string& name) {
  Prefs::SetString(keys::CompanyName, ToUpper(name));
}
std::string DatabaseManager::GetCompanyName() const {
  return Prefs::GetString(keys::CompanyName);
}
void DatabaseManager::SetCompanyImage(int image) {
  Prefs::SetInt(keys::CompanyImage, image);
}
int DatabaseManager::GetCompanyImage() const {
  return Prefs::GetInt(keys::CompanyImage);
}
bool DatabaseManager::IsUserInfoSet() const {
  return Prefs::GetInt(keys::UserInfoSet) != 0;
}
void DatabaseManager::SetUserInfo() {
  Prefs::SetInt(keys::UserInfoSet, 1);
}
// Hands out the raw number, where IsUserInfoSet turns its entry into a bool.
int DatabaseManager::GetTutorialValue() const {
  return Prefs::GetInt(keys::Tutorial);
}
void DatabaseManager::SetTutorialValue() {
  Prefs::SetInt(keys::Tutorial, 1);
}

TRUCK_COMPONENT(DatabaseManager) {
  type.Field("moreGamesURL", &DatabaseManager::moreGamesURL)
      .Field("privacyPolicyURL", &DatabaseManager::privacyPolicyURL);
}

}  // namespace truck
