// The showroom shows each truck with the price, ratings and first camera angle of the roster table, and
// offers every truck of the roster in order.
#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

#include "menus/TruckShowroom.h"
#include "platform/object/ContentLoader.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

struct Row {
  std::string prefab;
  int price;
  float speed, brake, handling, orbit;  // speed: the table's Race column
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
  TruckShowroom* showroom = nullptr;
  for (GameObject* root : staged.GetRootGameObjects())
    for (TruckShowroom* s : root->GetComponentsInChildren<TruckShowroom>(true)) showroom = s;
  ASSERT_NE(showroom, nullptr);
  ASSERT_EQ(showroom->trucks.size(), roster.size());
  for (std::size_t i = 0; i < roster.size(); ++i) {
    const ShowroomTruck& truck = showroom->trucks[i];
    ASSERT_TRUE(truck.truck) << i;
    EXPECT_EQ(truck.truck->name(), roster[i].prefab) << "truck " << i << " stands in its place";
    EXPECT_EQ(truck.price, roster[i].price) << i;
    EXPECT_FLOAT_EQ(truck.speed, roster[i].speed) << i;
    EXPECT_FLOAT_EQ(truck.brake, roster[i].brake) << i;
    EXPECT_FLOAT_EQ(truck.handling, roster[i].handling) << i;
    EXPECT_FLOAT_EQ(truck.orbitYaw, roster[i].orbit) << i;
  }
}

}  // namespace
}  // namespace truck::testing
