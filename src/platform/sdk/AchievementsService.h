#pragma once
// Stand-in for the achievements package: the list of achievements (id, title, pictures, target, reward)
// and the player's state of each one (unlocked, claimed, counted progress), with an event when one is
// unlocked and one when its progress grows.
//
// The list comes from `achievements/achievements.json` under the asset roots:
//   {"achievements": [
//     {"id": 4, "title": "First Delivery", "description": "Complete your first level",
//      "lockedIcon": "achievements/icons/first-delivery-locked.png",
//      "unlockedIcon": "achievements/icons/first-delivery.png", "target": 1, "reward": 250}, ...]}
// The list keeps the file's order. A value of the wrong kind is logged with the file and its JSON path
// ("achievements[2].reward") and the field keeps its default; unknown fields are logged too. A record
// without a whole-number id, or with an id already taken, is logged and left out. A file that cannot be
// read or parsed gives an empty list (logged).
//
// The state lives in the key-value store under each id, written before the call returns:
//   "isUnlocked<id>"            1 once unlocked
//   "isAchievementClaimed<id>"  1 once its reward has been claimed
//   "Progress<id>"              the count of a counting achievement
// A counting achievement (target above 0) unlocks when its progress reaches the target; progress stops
// at the target. Any achievement can be unlocked directly. Main thread only.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/ui/UiEvent.h"

namespace truck {

class Engine;
class KeyValueStore;

struct AchievementRecord {
  int id = 0;
  std::string title;
  std::string description;
  std::string lockedIcon;    // asset path of the picture shown while locked
  std::string unlockedIcon;  // asset path of the picture shown once unlocked
  int target = 0;            // progress that unlocks it; 0: not counted, unlocked directly
  int reward = 0;            // paid by the game when the player claims it

  bool counting() const { return target > 0; }
};

class AchievementsService final : public EngineSystem {
 public:
  static constexpr const char* kListFile = "achievements/achievements.json";

  // The list from the engine's asset roots.
  explicit AchievementsService(Engine& engine);
  AchievementsService(Engine& engine, std::vector<AchievementRecord> achievements);
  AchievementsService(const AchievementsService&) = delete;
  AchievementsService& operator=(const AchievementsService&) = delete;

  // The running engine's service, made from the list file on first use.
  static AchievementsService& Current();
  // Makes the engine's service with this list; when one exists already it is kept (logged).
  static AchievementsService& Install(Engine& engine, std::vector<AchievementRecord> achievements);

  // Reads a list file; problems are logged as described above.
  static std::vector<AchievementRecord> LoadList(const std::filesystem::path& file);

  const std::vector<AchievementRecord>& achievements() const { return achievements_; }
  const AchievementRecord* Find(int id) const;
  const AchievementRecord* FindByTitle(std::string_view title) const;

  bool IsUnlocked(int id) const;
  bool IsClaimed(int id) const;
  int Progress(int id) const;
  // Progress over the target, 0..1; 1 for an unlocked achievement that is not counted, else 0.
  float ProgressFraction(int id) const;

  // Stores it unlocked and raises `unlocked` the first time. False for an unknown id (logged).
  bool Unlock(int id);
  // Adds count (above 0) to a counting achievement's progress, up to its target, raises `progressed`,
  // and unlocks it at the target. False, with the reason logged, for an unknown id, an achievement that
  // is not counted, or a count below 1.
  bool AddProgress(int id, int count);
  // Stores the flag as given. Locking again raises nothing; unlocking goes through Unlock.
  void SetUnlocked(int id, bool value);
  void SetClaimed(int id, bool value);

  UiEvent<const AchievementRecord&> unlocked;
  UiEvent<const AchievementRecord&, int> progressed;  // the new count

 private:
  KeyValueStore& store() const;

  Engine& engine_;
  std::vector<AchievementRecord> achievements_;
};

}  // namespace truck
