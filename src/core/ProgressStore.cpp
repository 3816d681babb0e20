/*
 * Maps the game's questions about progress and settings to Prefs reads and writes under the names
 * from ProgressKeys.h. The class holds no state, so its static calls need no instance and a read
 * reflects the last write under that name. Yes-or-no entries are stored as integers and a non-zero
 * value reads as true, except for the privacy policy, where presence decides.
 */
#include "core/ProgressStore.h"

#include "core/ProgressKeys.h"
#include "platform/store/Prefs.h"

namespace truck {

// The parameter is a copy, edited in place and returned. Only bytes from 'a' to 'z' shift: 'b' is
// 98, and 98 - 97 + 65 gives 66, which is 'B'.
std::string ToUpper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

int ProgressStore::LevelsUnlocked() {
  return Prefs::GetInt(keys::LevelsUnlocked);
}
void ProgressStore::SetLevelsUnlocked(int levels) {
  Prefs::SetInt(keys::LevelsUnlocked, levels);
}
int ProgressStore::CurrentLevel() {
  return Prefs::GetInt(keys::CurrentLevel);
}
void ProgressStore::SetCurrentLevel(int level) {
  Prefs::SetInt(keys::CurrentLevel, level);
}
int ProgressStore::Mode() {
  return Prefs::GetInt(keys::Mode);
}
void ProgressStore::SetMode(int mode) {
  Prefs::SetInt(keys::Mode, mode);
}
// Any non-zero flag counts as owned, whereas TruckOwnedFlag passes the stored number through.
bool ProgressStore::OwnsTruck(int truck) {
  return Prefs::GetInt(keys::Vehicle(truck)) != 0;
}
int ProgressStore::TruckOwnedFlag(int truck) {
  return Prefs::GetInt(keys::Vehicle(truck));
}
void ProgressStore::SetTruckOwned(int truck) {
  Prefs::SetInt(keys::Vehicle(truck), 1);
}
int ProgressStore::CurrentTruck() {
  return Prefs::GetInt(keys::CurrentVehicle);
}
void ProgressStore::SetCurrentTruck(int truck) {
  Prefs::SetInt(keys::CurrentVehicle, truck);
}
int ProgressStore::CurrentTrailer() {
  return Prefs::GetInt(keys::CurrentTrailer);
}
void ProgressStore::SetCurrentTrailer(int trailer) {
  Prefs::SetInt(keys::CurrentTrailer, trailer);
}

int ProgressStore::GameEarnings() {
  return Prefs::GetInt(keys::GameEarnings);
}
// Takes the latest gain, not a running total, which would count earlier gains again: with 500
// stored, 250 leaves 750.
void ProgressStore::AddGameEarnings(int coins) {
  Prefs::SetInt(keys::GameEarnings, GameEarnings() + coins);
}
float ProgressStore::DistanceTravelled() {
  return Prefs::GetFloat(keys::DistanceTravelled);
}
void ProgressStore::AddDistanceTravelled(float metres) {
  Prefs::SetFloat(keys::DistanceTravelled, DistanceTravelled() + metres);
}
int ProgressStore::GameTime() {
  return Prefs::GetInt(keys::GameTime);
}
void ProgressStore::AddGameTime(int seconds) {
  Prefs::SetInt(keys::GameTime, GameTime() + seconds);
}

// The claim is checked first so that a claimed achievement is not offered again. Repeated offers
// before the claim just write the same 1.
void ProgressStore::OfferAchievement(int n) {
  if (!AchievementClaimed(n)) Prefs::SetInt(keys::AchievementAvailable(n), 1);
}
bool ProgressStore::AchievementClaimed(int n) {
  return Prefs::GetInt(keys::AchievementClaimed(n)) != 0;
}

int ProgressStore::WatchedVideos(int slot) {
  return Prefs::GetInt(keys::GetWatchVideo(slot));
}
// Overwrites the count, so the caller adds the new video itself: read 2, store 3.
void ProgressStore::SetWatchedVideos(int slot, int count) {
  Prefs::SetInt(keys::GetWatchVideo(slot), count);
}

std::string ProgressStore::PlayerName() {
  return Prefs::GetString(keys::PlayerName);
}
void ProgressStore::SetPlayerName(const std::string& name) {
  Prefs::SetString(keys::PlayerName, ToUpper(name));
}
int ProgressStore::PlayerImage() {
  return Prefs::GetInt(keys::PlayerImage);
}
void ProgressStore::SetPlayerImage(int image) {
  Prefs::SetInt(keys::PlayerImage, image);
}
std::string ProgressStore::CompanyName() {
  return Prefs::GetString(keys::CompanyName);
}
void ProgressStore::SetCompanyName(const std::string& name) {
  Prefs::SetString(keys::CompanyName, ToUpper(name));
}
int ProgressStore::CompanyImage() {
  return Prefs::GetInt(keys::CompanyImage);
}
void ProgressStore::SetCompanyImage(int image) {
  Prefs::SetInt(keys::CompanyImage, image);
}
bool ProgressStore::IsUserInfoSet() {
  return Prefs::GetInt(keys::UserInfoSet) != 0;
}
void ProgressStore::MarkUserInfoSet() {
  Prefs::SetInt(keys::UserInfoSet, 1);
}

bool ProgressStore::TutorialSeen() {
  return Prefs::GetInt(keys::Tutorial) != 0;
}
void ProgressStore::MarkTutorialSeen() {
  Prefs::SetInt(keys::Tutorial, 1);
}
bool ProgressStore::PrivacyPolicyAccepted() {
  return Prefs::HasKey(keys::PrivacyPolicy);
}
void ProgressStore::AcceptPrivacyPolicy() {
  Prefs::SetInt(keys::PrivacyPolicy, 1);
}
bool ProgressStore::ConsentAsked() {
  return Prefs::GetInt(keys::IsConsentSetted) != 0;
}
// Either answer marks the question as asked, so ConsentAsked is true after a refusal too:
// StoreConsent(false) leaves 1 and 0.
void ProgressStore::StoreConsent(bool agreed) {
  Prefs::SetInt(keys::IsConsentSetted, 1);
  Prefs::SetInt(keys::ConsentValue, agreed ? 1 : 0);
}
// Tells a player who muted the sound, with 0 stored, from one who has no volume stored at all.
bool ProgressStore::HasSoundVolume() {
  return Prefs::HasKey(keys::Sound);
}
float ProgressStore::SoundVolume() {
  return Prefs::GetFloat(keys::Sound);
}
void ProgressStore::SetSoundVolume(float volume) {
  Prefs::SetFloat(keys::Sound, volume);
}
// Needed because 0 is a real choice, the buttons, so the value alone cannot show whether the
// player has chosen.
bool ProgressStore::HasControls() {
  return Prefs::HasKey(keys::Controls);
}
int ProgressStore::Controls() {
  return Prefs::GetInt(keys::Controls);
}
void ProgressStore::SetControls(int controls) {
  Prefs::SetInt(keys::Controls, controls);
}
bool ProgressStore::HasQualityLevel() {
  return Prefs::HasKey(keys::QualityLevel);
}
// The default fallback of 0 lies outside the levels 1 to 3, so it can stand for "not chosen yet".
int ProgressStore::QualityLevel(int fallback) {
  return Prefs::GetInt(keys::QualityLevel, fallback);
}
void ProgressStore::SetQualityLevel(int level) {
  Prefs::SetInt(keys::QualityLevel, level);
}

}  // namespace truck
