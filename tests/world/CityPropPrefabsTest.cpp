// The city's props and characters as content designers place them: the officer stands for the truck
// and tips over when it runs him over, a toll lane swings its barrier arm up about the post and charges
// the toll, a shop door swings out for the truck and back, a traffic cone flies and comes back.
#include <glm/gtc/quaternion.hpp>

#include "core/CoinWallet.h"
#include "world/CityEvents.h"
#include "world/CityFixture.h"
#include "world/KnockOverProp.h"
#include "world/PoliceOfficer.h"
#include "world/ProximityDoor.h"
#include "world/TollPlaza.h"

namespace truck::testing {
namespace {

// The distance must be strictly below the limit, 2 cm by default; the message prints both points,
// since a distance alone would not show the direction of the error.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float within = 0.02f) {
  EXPECT_LT(glm::distance(actual, expected), within)
      << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") instead of (" << expected.x << ", "
      << expected.y << ", " << expected.z << ")";
}

class CityPropPrefabsTest : public CityTest {
 public:
  // A copy of the prefab placed there, before its first frame.
  GameObject& Spawn(const std::string& prefab, const glm::vec3& at) {
    const GameObject* original = engine().resources().Load(prefab);
    EXPECT_NE(original, nullptr) << prefab;
    GameObject& o = *Instantiate(*original);
    o.transform().SetPosition(at);
    return o;
  }
  static Transform& Child(GameObject& o, const std::string& path) {
    Transform* t = o.transform().Find(path);
    EXPECT_NE(t, nullptr) << path;
    return *t;
  }

  // Constructed after the CityTest base, so it covers the test's own body, spawning included, but
  // not the setup in the base constructor.
  LogCapture log;
};

TEST_F(CityPropPrefabsTest, TheOfficerStandsForTheTruckAndTipsOverWhenRunOver) {
  EventCount runOver(CityEvents::OfficerRunOver());
  GameObject& officer = Spawn("City/PoliceOfficer", {0, 0, 0});
  auto& mover = *officer.GetComponent<PathMover>();
  // The single point lies straight ahead along z, so progress on the beat can be read from z
  // alone.
  mover.points = {{0, 0, 40}};
  auto& animator = *officer.GetComponent<Animator>();
  Transform& body = Child(officer, "Body");
  Seconds(1);
  EXPECT_GT(officer.transform().position().z, 1.0f) << "on his beat";
  EXPECT_EQ(animator.currentStateName(), "Walk");

  GameObject& truck = Truck();
  // The chassis is the nearer part: its centre is at 5 - 1.5 = 3.5 and its near face at 2.5, so
  // the truck is close without touching the officer.
  MoveTo(truck, officer.transform().position() + glm::vec3(0, 0, 5));
  // Read after the three frames of MoveTo, so he must already have stopped by then; the later
  // comparison allows no drift.
  const float stoodAt = officer.transform().position().z;
  Seconds(1);
  EXPECT_EQ(animator.currentStateName(), "Idle");
  EXPECT_FLOAT_EQ(officer.transform().position().z, stoodAt);
  MoveTo(truck, kAway);
  Seconds(1);
  EXPECT_EQ(animator.currentStateName(), "Walk");
  EXPECT_GT(officer.transform().position().z, stoodAt + 0.5f);

  // Now the chassis reaches from 1 - 1.5 - 1 = -1.5 to 0.5 around the officer's position, so it
  // overlaps him.
  MoveTo(truck, officer.transform().position() + glm::vec3(0, 0, 1));
  EXPECT_TRUE(officer.GetComponent<PoliceOfficer>()->dead());
  Seconds(1);
  EXPECT_EQ(animator.currentStateName(), "Dead");
  // The up axis of the body tells how it lies: y near 0 means level, and z near -1 means the head
  // points against the +z direction he walked in.
  const glm::vec3 up = body.rotation() * glm::vec3(0, 1, 0);
  EXPECT_LT(std::abs(up.y), 0.05f) << "lying on the ground";
  EXPECT_LT(up.z, -0.95f) << "on his back, head away from where he faced";
  // The truck has stayed on top of him for over a second with two colliders, so a count of one
  // also shows that a dead officer is not run over again.
  EXPECT_EQ(runOver.count(), 1);
  EXPECT_EQ(Sounding("whistle"), 1);
  EXPECT_THAT(log.Errors(), ::testing::IsEmpty());
}

TEST_F(CityPropPrefabsTest, ATollLaneLiftsItsArmAboutThePostAndChargesTheToll) {
  // The wallet is reached through static calls, so the test sets its own starting balance. One
  // toll of 50 leaves 70; charging twice would leave 20.
  CoinWallet::SetBalance(120);
  GameObject& lane = Spawn("City/TollLane", {0, 0, 0});
  Transform& arm = Child(lane, "Barrier/Arm");
  auto* plaza = lane.GetComponent<TollPlaza>();
  ASSERT_NE(plaza, nullptr);
  ASSERT_TRUE(plaza->barrier);
  EXPECT_EQ(&plaza->barrier->gameObject(), &Child(lane, "Barrier").gameObject());
  // Both ends of the arm are recorded in world space while it is down, 2.8 to either side of its
  // centre, as the reference for the checks after the swing.
  const glm::vec3 post = arm.TransformPoint({0, 0, -2.8f}), tip = arm.TransformPoint({0, 0, 2.8f});
  ExpectNear(arm.localPosition(), {0, 0.45f, 3.0f});  // down, as authored

  GameObject& truck = Truck();
  MoveTo(truck, {-6, 0, 3.7f});  // in the lane, ahead of the barrier
  EXPECT_EQ(CoinWallet::Balance(), 70);
  EXPECT_EQ(Sounding("cash"), 1);
  Seconds(1.2);
  // The post end must stay put while the tip rises. An arm turning about its centre, or lifted as
  // a whole, would raise the tip too but fail here.
  ExpectNear(arm.TransformPoint({0, 0, -2.8f}), post);
  EXPECT_GT(arm.TransformPoint({0, 0, 2.8f}).y, tip.y + 2.5f) << "the tip swings up";

  MoveTo(truck, kAway);
  Seconds(1.2);
  ExpectNear(arm.TransformPoint({0, 0, 2.8f}), tip);
  EXPECT_THAT(log.Errors(), ::testing::IsEmpty());
}

TEST_F(CityPropPrefabsTest, AShopDoorSwingsOutForTheTruckAndShutsAfterIt) {
  GameObject& door = Spawn("City/ShopDoor", {0, 0, 0});
  ASSERT_NE(door.GetComponent<ProximityDoor>(), nullptr);
  Transform& leaf = Child(door, "Leaf");
  GameObject& truck = Truck();
  // The cab's front face is at -5 + 1.5 + 1 = -2.5, which leaves room for the open leaf, whose
  // edge reaches z = -1.6.
  MoveTo(truck, {0.8f, 0, -5});  // in front of the door
  EXPECT_EQ(Sounding("door"), 1);
  Seconds(1);
  ExpectNear(leaf.TransformPoint({-0.8f, 0, 0}), {0, 1.2f, 0});  // still on its hinge
  // The leaf is 1.6 wide with its hinge at x = 0, so a quarter turn takes its free edge from (1.6,
  // 1.2, 0) to (0, 1.2, -1.6).
  ExpectNear(leaf.TransformPoint({0.8f, 0, 0}), {0, 1.2f, -1.6f});
  MoveTo(truck, kAway);
  Seconds(1);
  ExpectNear(leaf.localPosition(), {0.8f, 1.2f, 0});
  // A quaternion and its negative are the same rotation, so the absolute dot product with the
  // identity is compared to 1.
  EXPECT_NEAR(std::abs(glm::dot(leaf.localRotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-4f);
  EXPECT_THAT(log.Errors(), ::testing::IsEmpty());
}

TEST_F(CityPropPrefabsTest, ATrafficConeFliesAndComesBack) {
  GameObject& cone = Spawn("City/TrafficCone", {5, 0, 0});
  GameObject& truck = Truck();
  // The chassis covers z from -1.5 to 0.5 here, across the cone's place at z = 0.
  MoveTo(truck, {5, 0, 1});
  EXPECT_TRUE(cone.GetComponent<KnockOverProp>()->knocked());
  EXPECT_EQ(Sounding("hit"), 1);
  MoveTo(truck, kAway);
  // The frames run by the two moves since the hit come on top of this wait.
  Seconds(KnockOverProp::kResetSeconds);
  EXPECT_FALSE(cone.GetComponent<KnockOverProp>()->knocked());
  // Much tighter than the default tolerance: the cone has to be put back in its place, not merely
  // come to rest near it.
  ExpectNear(cone.transform().position(), {5, 0, 0}, 1e-4f);
  EXPECT_THAT(log.Errors(), ::testing::IsEmpty());
}

}  // namespace
}  // namespace truck::testing
