// The shipped cities stream their districts with the truck: at load only the always-present city is
// there; a district is made, from its template, when the truck drives into its zone, hidden when it
// leaves and never made twice; each zone covers its district with a margin so the district shows before
// the truck gets near; and with every district shown the city keeps its object budget.
#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "content/CityScene.h"
#include "platform/object/SceneManager.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "support/DistrictStandIns.h"
#include "support/EngineFixture.h"
#include "world/DistrictZone.h"

namespace truck::testing {
namespace {

constexpr float kZoneMargin = 60;  // how far a zone reaches past the outermost objects of its district

struct District {
  std::string zone;   // the zone's name under DistrictZones, the district's name after the city's prefix
  glm::vec3 street;   // a street point inside this zone only
  std::string moved;  // an object's path in the scene before the split: the district holds it below itself
};

struct City {
  std::string scene, prefix;
  std::vector<District> districts;
  std::string kept;  // a street piece that stays in the scene
  int budget;        // objects with every district shown
};

const City kCities[] = {
    {"City_1",
     "City1_",
     {{"NorthEast", {130, 0, 83}, "District_NE/Block_2_2/Building_41"},
      {"NorthWest", {-120, 0, 83}, "District_NW/Block_0_3/Building_10"},
      {"SouthEast", {120, 0, -77}, "District_SE/Block_2_0/Building_32"},
      {"SouthWest", {-120, 0, -77}, "District_SW/Block_0_0/Building_1"}},
     "District_NE/Block_2_2/WalkS0",
     1200},  // the traffic network's empty nodes and the street life (docs/city1.md, Budget)
    {"City_2",
     "City2_",
     {{"ContainerYard", {-75, 0, -87}, "ContainerYard/LampPost_1"},
      {"PortEast", {75, 0, -93}, "PortEast/Workshop"},
      {"Warehouse", {-75, 0, 127}, "Warehouse/Pallets"},
      {"TankerDepot", {100, 0, 133}, "TankerDepot/Office"}},
     "TankerDepot/Island_0",
     900},
};

class CityDistricts : public CitySceneTest, public ::testing::WithParamInterface<City> {
 public:
  CityDistricts() : CitySceneTest(GetParam().scene) {}
  DistrictZone* Zone(const std::string& name) {
    GameObject* zone = Named("DistrictZones/" + name);
    return zone ? zone->GetComponent<DistrictZone>() : nullptr;
  }
};

TEST_P(CityDistricts, EachIsMadeWhenTheTruckDrivesInAndHiddenWhenItLeaves) {
  const City& c = GetParam();
  for (const District& d : c.districts) {
    SCOPED_TRACE(d.zone);
    ASSERT_NE(Zone(d.zone), nullptr);
    EXPECT_FALSE(Zone(d.zone)->district) << "nothing is made before the truck comes";
    EXPECT_EQ(Named(d.moved), nullptr) << "moved into the district";
  }
  EXPECT_NE(Named(c.kept), nullptr) << "the streets stay";

  GameObject& truck = StandIn(c.districts.front().street);
  for (int round = 0; round < 2; ++round)
    for (const District& d : c.districts) {
      SCOPED_TRACE(::testing::Message() << d.zone << ", round " << round);
      truck.transform().SetPosition(d.street + glm::vec3(0, 1, 0));
      Frames(2);
      for (const District& other : c.districts)
        EXPECT_EQ(Zone(other.zone)->showing(), &other == &d) << other.zone;
      ASSERT_TRUE(Zone(d.zone)->district);
      EXPECT_EQ(Zone(d.zone)->district->name(), c.prefix + d.zone);
      const GameObject* moved = Named(c.prefix + d.zone + "/" + d.moved);
      ASSERT_NE(moved, nullptr);
      EXPECT_TRUE(moved->activeInHierarchy());
      EXPECT_EQ(moved->scene(), city()) << "made in the city's scene, so it goes with the city";
    }
  int made = 0;
  for (GameObject* root : city()->GetRootGameObjects()) made += root->name().starts_with(c.prefix);
  EXPECT_EQ(made, static_cast<int>(c.districts.size())) << "each made once";
  EXPECT_THAT(log.Errors(), ::testing::IsEmpty());
}

TEST_P(CityDistricts, EveryZoneCoversItsDistrictWithAMargin) {
  const City& c = GetParam();
  for (const District& d : c.districts) {
    SCOPED_TRACE(d.zone);
    const DistrictZone* zone = Zone(d.zone);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->templatePath, "Districts/" + c.prefix + d.zone);
    EXPECT_EQ(zone->gameObject().layer(), kStandInLayer) << "rays pass through";
    const auto* box = zone->gameObject().GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger());
    const glm::vec3 centre = zone->transform().TransformPoint(box->center()), half = 0.5f * box->size();
    GameObject* original = engine().resources().Load(zone->templatePath);
    ASSERT_NE(original, nullptr);
    int drawn = 0;
    Visit(*original, [&](GameObject& o) {
      if (!o.GetComponent<MeshRenderer>()) return;
      ++drawn;
      const glm::vec3 p = o.transform().position();
      EXPECT_LE(std::abs(p.x - centre.x), half.x - kZoneMargin) << o.path();
      EXPECT_LE(std::abs(p.z - centre.z), half.z - kZoneMargin) << o.path();
    });
    EXPECT_GT(drawn, 10);
  }
}

TEST_P(CityDistricts, WithEveryDistrictShownTheCityKeepsItsBudget) {
  StandInEveryDistrict();
  Frames(2);
  for (const District& d : GetParam().districts) EXPECT_TRUE(Zone(d.zone)->showing()) << d.zone;
  int objects = 0;
  for (GameObject* root : city()->GetRootGameObjects()) Visit(*root, [&](GameObject&) { ++objects; });
  EXPECT_LE(objects, GetParam().budget);
  EXPECT_THAT(log.Errors(), ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Shipped, CityDistricts, ::testing::ValuesIn(kCities),
                         [](const auto& info) { return info.param.scene; });

}  // namespace
}  // namespace truck::testing
