/*
 * Loads the list of achievements from JSON and keeps the player's state of each one in the
 * engine's key-value store. ListReader turns the file into records, dropping those without a
 * usable id, and the list then stays fixed for the service's life. State is read from the store at
 * each query, so no second copy has to be kept in step. AddProgress and Unlock write the store
 * before they raise their events, so a listener that queries the service sees the new state.
 */
#include "platform/sdk/AchievementsService.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"

namespace truck {
namespace {

using Json = nlohmann::json;

// These keys name the player's saved state: changing a prefix, or an achievement's id in the list,
// leaves the state stored so far unread. Id 4 gives "isUnlocked4".
std::string UnlockedKey(int id) {
  return "isUnlocked" + std::to_string(id);
}
std::string ClaimedKey(int id) {
  return "isAchievementClaimed" + std::to_string(id);
}
std::string ProgressKey(int id) {
  return "Progress" + std::to_string(id);
}

// Reads one list file, reporting each problem with the file and the JSON path of the value.
class ListReader {
 public:
  explicit ListReader(std::string file) : file_(std::move(file)) {}

  void Report(const std::string& path, std::string_view problem) const {
    log::Error("{}: {}: {}", file_, path, problem);
  }

  std::vector<AchievementRecord> Read(const Json& json) const {
    std::vector<AchievementRecord> records;
    if (!json.is_object()) {
      Report("$", fmt::format("expected an object, got {}; no achievements", json.type_name()));
      return records;
    }
    const auto list = json.find("achievements");
    if (list == json.end() || !list->is_array()) {
      Report("achievements", "expected a list of achievements; no achievements");
      return records;
    }
    for (const auto& [key, value] : json.items())
      if (key != "achievements") Report(key, "unknown field");
    std::set<int> ids;
    for (std::size_t i = 0; i < list->size(); ++i) {
      const std::string path = fmt::format("achievements[{}]", i);
      AchievementRecord record;
      if (!ReadRecord((*list)[i], path, record)) continue;
      if (!ids.insert(record.id).second) {
        Report(path + ".id",
               fmt::format("the id {} is taken by an earlier achievement; left out", record.id));
        continue;
      }
      records.push_back(std::move(record));
    }
    return records;
  }

 private:
  bool ReadRecord(const Json& json, const std::string& path, AchievementRecord& record) const {
    if (!json.is_object()) {
      Report(path, fmt::format("expected an object, got {}; left out", json.type_name()));
      return false;
    }
    const auto id = json.find("id");
    if (id == json.end()) {
      Report(path + ".id", "missing; left out");
      return false;
    }
    // The id is read ahead of the other fields because a record cannot be kept without it; a bad
    // value in the others only leaves that field's default.
    if (!ReadWholeNumber(*id, path + ".id", record.id, "; left out")) return false;
    for (const auto& [key, value] : json.items()) {
      const std::string at = path + "." + key;
      if (key == "id") continue;
      if (key == "title")
        ReadText(value, at, record.title);
      else if (key == "description")
        ReadText(value, at, record.description);
      else if (key == "lockedIcon")
        ReadText(value, at, record.lockedIcon);
      else if (key == "unlockedIcon")
        ReadText(value, at, record.unlockedIcon);
      else if (key == "target")
        ReadCount(value, at, record.target);
      else if (key == "reward")
        ReadCount(value, at, record.reward);
      else
        Report(at, "unknown field");
    }
    return true;
  }

  bool ReadWholeNumber(const Json& value, const std::string& path, int& out,
                       std::string_view consequence = "") const {
    if (!value.is_number_integer()) {
      Report(path, fmt::format("expected a whole number, got {}{}", value.type_name(), consequence));
      return false;
    }
    // Read as a 64-bit number first, so that 3000000000 is reported as out of range and not cut
    // down to fit an int.
    const auto number = value.get<long long>();
    if (number < INT_MIN || number > INT_MAX) {
      Report(path, fmt::format("out of range{}", consequence));
      return false;
    }
    out = static_cast<int>(number);
    return true;
  }

  // The number goes to `out` only after both checks, so a rejected value leaves the default in
  // place.
  void ReadCount(const Json& value, const std::string& path, int& out) const {
    int number = 0;
    if (!ReadWholeNumber(value, path, number)) return;
    if (number < 0) {
      Report(path, "must not be negative");
      return;
    }
    out = number;
  }

  void ReadText(const Json& value, const std::string& path, std::string& out) const {
    if (!value.is_string()) {
      Report(path, fmt::format("expected a string, got {}", value.type_name()));
      return;
    }
    out = value.get<std::string>();
  }

  std::string file_;
};

}  // namespace

AchievementsService::AchievementsService(Engine& engine)
    : AchievementsService(engine, [&engine] {
        const std::filesystem::path file = engine.resources().FindAsset(kListFile);
        if (file.empty()) {
          log::Error("achievements: no list at {} under the asset folders; no achievements", kListFile);
          return std::vector<AchievementRecord>{};
        }
        return LoadList(file);
      }()) {}

AchievementsService::AchievementsService(Engine& engine, std::vector<AchievementRecord> achievements)
    : engine_(engine), achievements_(std::move(achievements)) {}

AchievementsService& AchievementsService::Current() {
  return Engine::Current().System<AchievementsService>();
}

// Has to run before the first Current() to take effect, since that makes the service from the list
// file.
AchievementsService& AchievementsService::Install(Engine& engine,
                                                  std::vector<AchievementRecord> achievements) {
  if (auto* existing = engine.GetSystem<AchievementsService>()) {
    log::Error("achievements: the service was made already; its list stays");
    return *existing;
  }
  return engine.AddSystem<AchievementsService>(engine, std::move(achievements));
}

std::vector<AchievementRecord> AchievementsService::LoadList(const std::filesystem::path& file) {
  const ListReader reader(file.string());
  std::ifstream in(file);
  if (!in) {
    reader.Report("$", "cannot be read; no achievements");
    return {};
  }
  Json json;
  try {
    json = Json::parse(in);
  } catch (const Json::parse_error& e) {
    reader.Report("$", fmt::format("not valid JSON ({}); no achievements", e.what()));
    return {};
  }
  return reader.Read(json);
}

// The pointer leads into achievements_, which does not change after construction, so it stays
// valid as long as the service. LoadList gives unique ids; in a list handed to Install the first
// match wins.
const AchievementRecord* AchievementsService::Find(int id) const {
  const auto it = std::find_if(achievements_.begin(), achievements_.end(),
                               [id](const AchievementRecord& a) { return a.id == id; });
  return it == achievements_.end() ? nullptr : &*it;
}

const AchievementRecord* AchievementsService::FindByTitle(std::string_view title) const {
  const auto it = std::find_if(achievements_.begin(), achievements_.end(),
                               [title](const AchievementRecord& a) { return a.title == title; });
  return it == achievements_.end() ? nullptr : &*it;
}

KeyValueStore& AchievementsService::store() const {
  return engine_.store();
}

bool AchievementsService::IsUnlocked(int id) const {
  return store().GetInt(UnlockedKey(id)) != 0;
}

bool AchievementsService::IsClaimed(int id) const {
  return store().GetInt(ClaimedKey(id)) != 0;
}

int AchievementsService::Progress(int id) const {
  return store().GetInt(ProgressKey(id));
}

// For a counting achievement the count alone decides, so one unlocked directly at 3 of 10 still
// gives 0.3.
float AchievementsService::ProgressFraction(int id) const {
  const AchievementRecord* record = Find(id);
  if (!record) return 0;
  if (!record->counting()) return IsUnlocked(id) ? 1.0f : 0.0f;
  // The casts keep the division from dropping the fraction: 3 of 10 gives 0.3, not 0. The clamp
  // covers a stored count above the target, which can happen when the list's target is lowered.
  const float fraction = static_cast<float>(Progress(id)) / static_cast<float>(record->target);
  return std::clamp(fraction, 0.0f, 1.0f);
}

bool AchievementsService::Unlock(int id) {
  const AchievementRecord* record = Find(id);
  if (!record) {
    log::Error("achievements: no achievement {} to unlock", id);
    return false;
  }
  // Already unlocked counts as success but raises nothing, so listeners hear of an unlock once
  // until it is locked again.
  if (IsUnlocked(id)) return true;
  store().SetInt(UnlockedKey(id), 1);
  log::Info("achievements: {} ({}) unlocked", id, record->title);
  unlocked.Invoke(*record);
  return true;
}

bool AchievementsService::AddProgress(int id, int count) {
  const AchievementRecord* record = Find(id);
  if (!record) {
    log::Error("achievements: no achievement {} to add progress to", id);
    return false;
  }
  if (!record->counting()) {
    log::Error("achievements: {} ({}) is not counted; progress ignored", id, record->title);
    return false;
  }
  if (count < 1) {
    log::Error("achievements: progress of {} for {} ignored", count, id);
    return false;
  }
  // A stored count outside 0..target is pulled in first, so the room left, target - before, is
  // never negative.
  const int before = std::clamp(Progress(id), 0, record->target);
  // Limiting the step rather than the sum avoids overflow for a huge count. With target 10, before
  // 8 and count 5, the step is 2 and now is 10.
  const int now = before + std::min(count, record->target - before);
  if (now != before) {
    store().SetInt(ProgressKey(id), now);
    progressed.Invoke(*record, now);
  }
  // Tested even when the count did not move: a full achievement that was locked again by
  // SetUnlocked is unlocked by the next AddProgress. For one already unlocked, Unlock changes
  // nothing.
  if (now >= record->target) Unlock(id);
  return true;
}

// Locking writes the flag without looking the id up, and leaves the progress and the claimed flag
// as they are.
void AchievementsService::SetUnlocked(int id, bool value) {
  if (value)
    Unlock(id);
  else
    store().SetInt(UnlockedKey(id), 0);
}

void AchievementsService::SetClaimed(int id, bool value) {
  store().SetInt(ClaimedKey(id), value ? 1 : 0);
}

}  // namespace truck
