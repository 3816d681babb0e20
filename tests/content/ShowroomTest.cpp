// The showroom shows each truck with the price, ratings and first camera angle of the roster table, and
// offers every truck of the roster in order.
#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

#include "menus/VehicleSelection.h"
#include "platform/object/ContentLoader.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

struct Row {
  std::string prefab;
  int price;
  float race, brake, handling, orbit;
};

// The rows of the roster table in docs/trucks.md: | # | Prefab | Wheels | ... | Price | Race | Brake |
// Handling | Orbit |
std::vector<Row> RosterTable() {
  std::ifstream in(SourceDir() / "docs" / "trucks.md");
  std::vector<Row> rows;
  for (std::string line; std::getline(in, line);) {
    if (line.size() < 3 || line[0] != '|' || !std::isdigit(static_cast<unsigned char>(line[2]))) continue;
    std::vector<std::string> cells;
    std::stringstream ss(line.substr(1));
    for (std::string cell; std::getline(ss, cell, '|');) cells.push_back(cell);
    if (cells.size() < 14) continue;
    rows.push_back({std::string(cells[1].substr(1, cells[1].size() - 2)), std::stoi(cells[9]),
                    std::stof(cells[10]), std::stof(cells[11]), std::stof(cells[12]), std::stof(cells[13])});
  }
  return rows;
}

using ShowroomTest = EngineTest;

TEST_F(ShowroomTest, OffersTheRosterWithItsPricesRatingsAndAngles) {
  const std::vector<Row> roster = RosterTable();
  ASSERT_EQ(roster.size(), 10u);
  Scene& staged = world().CreateScene("MainMenu", false);
  ContentLoader loader(world(), engine().resources());
  ASSERT_TRUE(loader.BuildScene(staged, engine().resources().ScenePath("MainMenu")));
  VehicleSelection* vs = nullptr;
  for (GameObject* root : staged.GetRootGameObjects())
    for (VehicleSelection* v : root->GetComponentsInChildren<VehicleSelection>(true)) vs = v;
  ASSERT_NE(vs, nullptr);
  ASSERT_EQ(vs->vehicles.size(), roster.size());
  ASSERT_EQ(vs->prices.size(), roster.size());
  for (std::size_t i = 0; i < roster.size(); ++i) {
    ASSERT_TRUE(vs->vehicles[i]) << i;
    EXPECT_EQ(vs->vehicles[i]->name(), roster[i].prefab) << "truck " << i << " stands in its place";
    EXPECT_EQ(vs->prices[i], roster[i].price) << i;
    EXPECT_FLOAT_EQ(vs->race[i], roster[i].race) << i;
    EXPECT_FLOAT_EQ(vs->brake[i], roster[i].brake) << i;
    EXPECT_FLOAT_EQ(vs->handling[i], roster[i].handling) << i;
    EXPECT_FLOAT_EQ(vs->camRotation[i], roster[i].orbit) << i;
  }
}

}  // namespace
}  // namespace truck::testing
