// A district zone streams its district with the truck: made from its template on the first entry, shown
// and hidden afterwards, never made twice; the truck is inside while any collider of it is; other
// objects and a broken template change nothing.
#include <gmock/gmock.h>

#include "platform/object/Instantiate.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "support/EngineFixture.h"
#include "world/DistrictZone.h"

namespace truck::testing {
namespace {

constexpr glm::vec3 kAway{500, 0, 500};

// The content the engine is started on: one district template and a city scene without any
// district, so a root named North can only come from a zone.
struct DistrictDir {
  DistrictDir() {
    dir.Write("prefabs/Districts/North.json",
              R"({"name": "North", "transform": {"position": [0, 0, 80]}, "children": [{"name": "House"}]})");
    dir.Write("scenes/City.json", R"({"objects": [{"name": "Ground"}]})");
  }
  TempDir dir;
};

// The order of the bases matters. DistrictDir comes first, so its files are written before
// EngineTest receives the path, and the folder is removed only after the engine is destroyed.
class DistrictZoneTest : public DistrictDir, public EngineTest {
 public:
  DistrictZoneTest() : EngineTest(dir.path()) { EXPECT_TRUE(engine().scenes().LoadSceneNow("City")); }

  DistrictZone& Zone(const std::string& templatePath) {
    GameObject& o = Make("Zone");
    auto& box = o.AddComponent<BoxCollider>();
    box.SetSize({20, 6, 20});
    box.SetIsTrigger(true);
    auto& zone = o.AddComponent<DistrictZone>();
    zone.templatePath = templatePath;
    return zone;
  }
  // A kinematic body of two colliders with this tag, away from the zone.
  GameObject& Mover(const std::string& tag) {
    // The root keeps its default tag and only the two pieces carry the given one, on the objects
    // that hold the colliders. Neither piece is given an offset, so both enter and leave a zone
    // together.
    GameObject& root = Make("Mover_" + tag);
    root.AddComponent<Rigidbody>().SetIsKinematic(true);
    for (const char* part : {"Cab", "Chassis"}) {
      GameObject& piece = CreateGameObject(part, &root.transform());
      piece.SetTag(tag);
      piece.AddComponent<BoxCollider>().SetSize({2, 1, 2});
    }
    root.transform().SetPosition(kAway);
    Frames(2);
    return root;
  }
  void MoveTo(GameObject& o, const glm::vec3& at) {
    o.transform().SetPosition(at);
    // Setting the transform does not by itself report an overlap; the frames let physics find it,
    // so checks belong after this call.
    Frames(2);
  }
  // Counts roots of the active scene by name, so a second copy shows up as 2, and a district made
  // below another object or in another scene as 0.
  int Districts() {
    int n = 0;
    for (GameObject* root : engine().world().activeScene()->GetRootGameObjects())
      if (root->name() == "North") ++n;
    return n;
  }
};

TEST_F(DistrictZoneTest, ShowsOnEntryHidesOnExitAndMakesItsDistrictOnce) {
  DistrictZone& zone = Zone("Districts/North");
  GameObject& truck = Mover("Player");
  EXPECT_FALSE(zone.district) << "nothing is made before the truck comes";
  // The first round makes the district, the second has to show the same one again.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    MoveTo(truck, {0, 0, 0});
    ASSERT_TRUE(zone.district);
    EXPECT_TRUE(zone.showing());
    EXPECT_EQ(Districts(), 1) << "made once, in the city's scene";
    EXPECT_EQ(zone.district->transform().position(), glm::vec3(0, 0, 80)) << "where its template puts it";
    MoveTo(truck, kAway);
    EXPECT_FALSE(zone.showing());
  }
}

TEST_F(DistrictZoneTest, TheTruckIsInsideWhileAnyOfItsPartsIs) {
  DistrictZone& zone = Zone("Districts/North");
  GameObject& truck = Mover("Player");
  GameObject& trailer = Mover("Player");
  MoveTo(truck, {0, 0, 0});
  // The trailer's pieces span z from 3 to 5, well inside the zone, which reaches 10 from its
  // centre. Four tagged colliders are now in it.
  MoveTo(trailer, {0, 0, 4});
  // Two of the four colliders leave. A zone that hid its district on any exit would fail the next
  // check.
  MoveTo(truck, kAway);
  EXPECT_TRUE(zone.showing()) << "the trailer is still in the district";
  MoveTo(trailer, kAway);
  EXPECT_FALSE(zone.showing());
  // Coming back after both have left shows that the exits were counted down fully and the district
  // is reused.
  MoveTo(truck, {0, 0, 0});
  EXPECT_TRUE(zone.showing());
  EXPECT_EQ(Districts(), 1);
}

TEST_F(DistrictZoneTest, OtherObjectsAndBrokenTemplatesChangeNothing) {
  DistrictZone& zone = Zone("Districts/North");
  GameObject& car = Mover("Traffic");
  MoveTo(car, {0, 0, 0});
  EXPECT_FALSE(zone.district) << "only the player's truck streams the city";

  DistrictZone& broken = Zone("Districts/Missing");
  // This zone spans x from 90 to 110 and the first one -10 to 10, so the truck enters only the
  // broken one.
  broken.transform().SetPosition({100, 0, 0});
  GameObject& truck = Mover("Player");
  // Capturing starts after the truck's first frames, so the error found below comes from the
  // entry.
  LogCapture log;
  MoveTo(truck, {100, 0, 0});
  EXPECT_FALSE(broken.district);
  EXPECT_FALSE(broken.showing());
  EXPECT_FALSE(log.Errors().empty()) << "the loader says which template is missing";
  // Leaving after a failed entry has to work with no district to hide.
  MoveTo(truck, kAway);
  EXPECT_FALSE(broken.showing());
}

}  // namespace
}  // namespace truck::testing
