#pragma once
// Typed access to every progress key of the player. One instance lives for the whole run, reached
// through DatabaseManager::instance.
#include <string>

#include "platform/object/Component.h"

namespace truck {

class DatabaseManager : public Component {
 public:
  static inline Ref<DatabaseManager> instance;

  std::string moreGamesURL;
  std::string privacyPolicyURL;

  void Awake() override;

  int GetVehicleUnlocked(int truck) const;
  void SetVehicleUnlocked(int truck);
  int GetCurrentVehicle() const;
  void SetCurrentVehicle(int truck);
  int GetCurrentTrailer() const;
  void SetCurrentTrailer(int trailer);
  int GetLevelsUnlocked() const;
  void SetLevelsUnlocked(int levels);
  int GetCurrentLevel() const;
  void SetCurrentLevel(int level);
  int GetCurrentMode() const;
  void SetCurrentMode(int mode);
  int GetGameEarning() const;
  void SetGameEarning(int add);  // adds to the stored total
  float GetDistanceTravelled() const;
  void SetDistanceTravelled(float add);  // adds to the stored total
  int GetGenericInt(const std::string& key) const;
  void SetGenericInt(const std::string& key, int value);
  float GetGenericFloat(const std::string& key) const;
  void SetGenericFloat(const std::string& key, float value);
  std::string GetGenericString(const std::string& key) const;
  void SetGenericString(const std::string& key, const std::string& value);
  void SetPlayerName(const std::string& name);  // stored in upper case
  std::string GetPlayerName() const;
  void SetPlayerImage(int image);
  int GetPlayerImage() const;
  void SetCompanyName(const std::string& name);  // stored in upper case
  std::string GetCompanyName() const;
  void SetCompanyImage(int image);
  int GetCompanyImage() const;
  bool IsUserInfoSet() const;
  void SetUserInfo();
  int GetTutorialValue() const;
  void SetTutorialValue();
};

// Upper case of ASCII letters; other bytes (UTF-8 included) pass unchanged.
std::string ToUpper(std::string text);

}  // namespace truck
