// Every trigger zone the shipped content tags is a zone the truck (or a carried car) reacts to, so a
// misspelled or renamed tag cannot leave a zone silently dead; and the zone table answers each tag once.
#include <gmock/gmock.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "mission/CarriedVehicle.h"
#include "mission/ZoneTable.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

using Json = nlohmann::json;

// Tags of trigger objects that are not zones of the truck.
const std::set<std::string> kOtherTriggerTags = {"", "Untagged", "Player"};

void CollectTriggerTags(const Json& object, const std::string& path,
                        std::vector<std::pair<std::string, std::string>>& out) {
  if (!object.is_object()) return;
  const std::string name = path + "/" + object.value("name", std::string("?"));
  bool trigger = false;
  for (const Json& c : object.value("components", Json::array()))
    if (c.is_object() && c.value("isTrigger", false)) trigger = true;
  if (trigger) out.emplace_back(name, object.value("tag", std::string()));
  for (const Json& child : object.value("children", Json::array())) CollectTriggerTags(child, name, out);
  for (const Json& child : object.value("objects", Json::array())) CollectTriggerTags(child, name, out);
}

TEST(ZoneTags, EveryTriggerZoneInTheContentHasARowInTheZoneTable) {
  std::vector<std::pair<std::string, std::string>> zones;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(GameAssets())) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    const Json file = Json::parse(in, nullptr, false);
    ASSERT_FALSE(file.is_discarded()) << entry.path();
    CollectTriggerTags(file, entry.path().filename().string(), zones);
  }
  ASSERT_FALSE(zones.empty());
  int reacting = 0;
  for (const auto& [path, tag] : zones) {
    if (kOtherTriggerTags.count(tag)) continue;
    EXPECT_TRUE(FindZoneReaction(tag) || CarriedVehicle::ReactsTo(tag))
        << path << " is tagged \"" << tag << "\", which no zone reacts to";
    ++reacting;
  }
  EXPECT_GT(reacting, 20) << "the levels' zones were found";
}

TEST(ZoneTags, TheTableAnswersEachTagOnce) {
  std::set<std::string_view> seen;
  for (const ZoneReaction& row : ZoneTable()) {
    EXPECT_TRUE(seen.insert(row.tag).second) << row.tag << " has two rows";
    EXPECT_EQ(FindZoneReaction(row.tag), &row);
    EXPECT_NE(row.react, nullptr);
  }
  EXPECT_EQ(FindZoneReaction("water"), nullptr) << "tags compare exactly, case included";
  EXPECT_EQ(FindZoneReaction("Player"), nullptr);
}

}  // namespace
}  // namespace truck::testing
