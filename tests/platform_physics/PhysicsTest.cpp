/*
 * Runs the physics engine through the object layer: tests place objects with colliders and bodies,
 * advance the world in frames, and compare where things end up and which events arrived.
 * PhysicsTest builds the common objects; ContactLog components append event lines to one shared
 * list, which tests read through Log(). Frames last 1/60 s while physics advances in fixed steps
 * of 0.02 s, so a frame may hold no step, and the tests run enough frames for what they expect.
 * The later sections cover ray and overlap queries, joints, callbacks before a step, and bodies
 * built from JSON.
 */
#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/object/ContentLoader.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/EngineFixture.h"
#include "support/PoseGolden.h"

namespace truck::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Writes "<object>:<Hook>:<other object>[:<other tag>]" for every physics event it receives.
class ContactLog : public Component {
 public:
  // One list for all ContactLog components, so the order of lines across objects can be checked as
  // well. It outlives a test, and the PhysicsTest constructor empties it.
  static std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
  }
  void OnTriggerEnter(Collider& other) override { Note("TriggerEnter", other.name()); }
  void OnTriggerExit(Collider& other) override { Note("TriggerExit", other.name()); }
  void OnCollisionEnter(const Collision& c) override {
    Note("CollisionEnter", c.gameObject().name() + ":" + c.tag());
    lastEnter = c;
  }
  void OnCollisionExit(const Collision& c) override { Note("CollisionExit", c.gameObject().name()); }
  // A copy of the latest enter event, kept so a test can look at contact details after the frames
  // have run. A further enter overwrites it.
  Collision lastEnter;

 private:
  void Note(const char* hook, const std::string& other) {
    Lines().push_back(gameObject().name() + ":" + hook + ":" + other);
  }
};

class PhysicsTest : public EngineTest {
 protected:
  PhysicsTest() { ContactLog::Lines().clear(); }

  PhysicsWorld& physics() { return engine().System<PhysicsWorld>(); }
  // Converts to whole frames at 60 a second; adding 0.5 before the cast rounds to the nearest
  // frame, so 1.5 s gives 90. This holds for values of s that are not negative, as the cast cuts
  // towards zero.
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }

  GameObject& Ground(const std::string& tag = "Untagged") {
    GameObject& g = Make("Ground");
    g.SetTag(tag);
    // Half the height of 1 below zero, which puts the top face at y = 0. A unit box at rest on it
    // therefore has its centre at y = 0.5, the height several checks below look for.
    g.transform().SetPosition({0, -0.5f, 0});
    g.AddComponent<BoxCollider>().SetSize({40, 1, 40});
    return g;
  }
  GameObject& Box(const std::string& name, const glm::vec3& at, bool body = true) {
    GameObject& o = Make(name);
    o.transform().SetPosition(at);
    o.AddComponent<BoxCollider>();
    if (body) o.AddComponent<Rigidbody>();
    return o;
  }
  GameObject& Trigger(const std::string& name, const glm::vec3& at, const glm::vec3& size) {
    GameObject& o = Make(name);
    o.transform().SetPosition(at);
    auto& box = o.AddComponent<BoxCollider>();
    box.SetSize(size);
    box.SetIsTrigger(true);
    return o;
  }
  static const std::vector<std::string>& Log() { return ContactLog::Lines(); }
};

// ---- triggers ----

struct TriggerCase {
  const char* name;
  std::function<void(PhysicsTest&, GameObject& zone)> act;
  std::vector<std::string> log;
};

class Triggers : public PhysicsTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(Triggers, EnterAndExitAreDeliveredToBothSides) {
  // The zone spans -1 to 1 on each axis and has no Rigidbody, so a case must bring in an object
  // with a body for events to occur.
  GameObject& zone = Trigger("Zone", {0, 0, 0}, {2, 2, 2});
  zone.AddComponent<ContactLog>();
  GetParam().act(*this, zone);
  EXPECT_THAT(Log(), ElementsAreArray(GetParam().log));
}

// A kinematic sphere, moved by its transform and not by gravity. With a radius of 0.25 it lies
// well inside the zone at x = 0.5 and clear of it at x = 5. It logs its own events, so both sides
// show up in the lists.
GameObject& Mover(PhysicsTest& t, const glm::vec3& at) {
  GameObject& o = t.world().CreateGameObject("Mover");
  o.transform().SetPosition(at);
  o.AddComponent<SphereCollider>().SetRadius(0.25f);
  o.AddComponent<Rigidbody>().SetIsKinematic(true);
  o.AddComponent<ContactLog>();
  return o;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Triggers,
    ::testing::Values(
        TriggerCase{"KinematicMovedByItsTransform",
                    [](PhysicsTest& t, GameObject&) {
                      GameObject& m = Mover(t, {5, 0, 0});
                      t.Frames(3);
                      // The transform jumps in one go, without passing through the space between.
                      // The three frames after it last 0.05 s and so give physics at least one
                      // step in which to notice the overlap; likewise for the jump out.
                      m.transform().SetPosition({0.5f, 0, 0});
                      t.Frames(3);
                      m.transform().SetPosition({-5, 0, 0});
                      t.Frames(3);
                    },
                    {"Zone:TriggerEnter:Mover", "Mover:TriggerEnter:Zone", "Zone:TriggerExit:Mover",
                     "Mover:TriggerExit:Zone"}},
        TriggerCase{"DynamicBodyFallsThrough",
                    [](PhysicsTest& t, GameObject&) {
                      GameObject& b = t.world().CreateGameObject("Ball");
                      b.transform().SetPosition({0, 2, 0});
                      b.AddComponent<SphereCollider>().SetRadius(0.25f);
                      b.AddComponent<Rigidbody>();
                      t.Frames(180);
                    },
                    {"Zone:TriggerEnter:Ball", "Zone:TriggerExit:Ball"}},
        TriggerCase{"DeactivatedInsideTellsTheOtherSide",
                    [](PhysicsTest& t, GameObject&) {
                      GameObject& m = Mover(t, {0, 0, 0});
                      t.Frames(3);
                      // The mover is inactive when the exit is reported, so the zone hears of it
                      // and the mover does not.
                      m.SetActive(false);
                      t.Frames(3);
                    },
                    {"Zone:TriggerEnter:Mover", "Mover:TriggerEnter:Zone", "Zone:TriggerExit:Mover"}},
        TriggerCase{"TriggerDeactivatedAroundABody",
                    [](PhysicsTest& t, GameObject& zone) {
                      Mover(t, {0, 0, 0});
                      t.Frames(3);
                      zone.SetActive(false);
                      t.Frames(3);
                      // The mover has not moved, yet the overlap counts as new once the zone is
                      // back, and both sides get an enter again. The zone got no exit line while
                      // it was inactive.
                      zone.SetActive(true);
                      t.Frames(3);
                    },
                    {"Zone:TriggerEnter:Mover", "Mover:TriggerEnter:Zone", "Mover:TriggerExit:Zone",
                     "Zone:TriggerEnter:Mover", "Mover:TriggerEnter:Zone"}},
        TriggerCase{"DestroyedInsideTellsTheOtherSide",
                    [](PhysicsTest& t, GameObject&) {
                      GameObject& m = Mover(t, {0, 0, 0});
                      t.Frames(3);
                      Destroy(&m);
                      t.Frames(3);
                    },
                    {"Zone:TriggerEnter:Mover", "Mover:TriggerEnter:Zone", "Zone:TriggerExit:Mover"}},
        TriggerCase{"StaticColliderNeverTriggers",
                    [](PhysicsTest& t, GameObject&) {
                      GameObject& s = t.world().CreateGameObject("Wall");
                      // Overlaps the zone, but neither side has a Rigidbody, so no event comes.
                      s.AddComponent<BoxCollider>();
                      t.Frames(3);
                    },
                    {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, TriggerOnAChildOfABodyReportsToTheChildAndTheBody) {
  Trigger("Zone", {0, 0, 0}, {2, 2, 2}).AddComponent<ContactLog>();
  GameObject& truck = Make("Carrier");
  truck.transform().SetPosition({5, 0, 0});
  truck.AddComponent<Rigidbody>().SetIsKinematic(true);
  truck.AddComponent<ContactLog>();
  // The sensor carries the collider and belongs to the body of its parent. The zone is told the
  // collider's object, Sensor, while on this side both the sensor and the body's object receive
  // the event.
  GameObject& sensor = world().CreateGameObject("Sensor", nullptr, &truck.transform());
  sensor.AddComponent<SphereCollider>().SetIsTrigger(true);
  sensor.AddComponent<ContactLog>();
  Frames(2);
  truck.transform().SetPosition({0, 0, 0});
  Frames(2);
  EXPECT_THAT(Log(), ElementsAre("Zone:TriggerEnter:Sensor", "Sensor:TriggerEnter:Zone",
                                 "Carrier:TriggerEnter:Zone"));
}

// ---- contacts ----

TEST_F(PhysicsTest, ContactEventsCarryTheOtherObjectAndItsTag) {
  Ground("Road").AddComponent<ContactLog>();
  GameObject& crate = Box("Crate", {0, 1, 0});
  crate.SetTag("Cargo");
  auto& log = crate.AddComponent<ContactLog>();
  // The crate starts 0.5 m above the road already moving at 5 m/s, so the impact is brisk enough
  // for the relative velocity check, and one second leaves time to settle.
  crate.GetComponent<Rigidbody>()->SetVelocity({0, -5, 0});
  Seconds(1);
  ASSERT_THAT(Log(), ElementsAre("Ground:CollisionEnter:Crate:Cargo", "Crate:CollisionEnter:Ground:Road"));
  EXPECT_EQ(log.lastEnter.rigidbody, nullptr);
  // An assertion, not an expectation, because the lines below read contacts[0] and must not run
  // without a contact.
  ASSERT_GT(log.lastEnter.contactCount, 0);
  EXPECT_NEAR(log.lastEnter.contacts[0].point.y, 0.0f, 0.05f);
  EXPECT_GT(log.lastEnter.contacts[0].normal.y, 0.9f);  // from the ground towards the crate
  EXPECT_GT(log.lastEnter.relativeVelocity.y, 4.0f);    // the ground rises at the falling crate
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);

  ContactLog::Lines().clear();
  // Lifted clear by its transform; two frames are 0.033 s and so contain at least one physics
  // step, which is when the exit is found.
  crate.transform().SetPosition({0, 5, 0});
  Frames(2);
  EXPECT_THAT(Log(), ElementsAre("Ground:CollisionExit:Crate", "Crate:CollisionExit:Ground"));
}

TEST_F(PhysicsTest, CompoundBodyReportsThroughTheTouchingChildAndTheBody) {
  Ground("Road").AddComponent<ContactLog>();
  GameObject& cart = Make("Cart");
  cart.transform().SetPosition({0, 2, 0});
  cart.AddComponent<Rigidbody>();
  cart.AddComponent<ContactLog>();
  GameObject& wheel = world().CreateGameObject("Wheel", nullptr, &cart.transform());
  wheel.transform().SetLocalPosition({0, -1, 0});
  wheel.AddComponent<SphereCollider>().SetRadius(0.3f);
  wheel.AddComponent<ContactLog>();
  GameObject& roof = world().CreateGameObject("Roof", nullptr, &cart.transform());
  roof.AddComponent<BoxCollider>().SetSize({0.4f, 0.2f, 0.4f});
  EXPECT_EQ(wheel.GetComponent<Collider>()->attachedRigidbody(), cart.GetComponent<Rigidbody>());
  Frames(45);
  // Only the wheel touches the road; the roof is a metre above it.
  EXPECT_THAT(Log(), ElementsAre("Ground:CollisionEnter:Wheel:Untagged", "Wheel:CollisionEnter:Ground:Road",
                                 "Cart:CollisionEnter:Ground:Road"));
}

TEST_F(PhysicsTest, IgnoredLayersPassThrough) {
  Ground();
  GameObject& ghost = Box("Ghost", {0, 1, 0});
  ghost.SetLayer(9);
  GameObject& solid = Box("Solid", {3, 1, 0});
  // Layer 0 holds the objects that set none, the ground among them. The pair has no order: it is
  // set as (0, 9) and read back as (9, 0).
  physics().IgnoreLayerCollision(0, 9);
  Seconds(1);
  EXPECT_LT(ghost.transform().position().y, -1.0f);
  EXPECT_NEAR(solid.transform().position().y, 0.5f, 0.05f);
  EXPECT_TRUE(physics().GetIgnoreLayerCollision(9, 0));
}

// ---- bodies ----

TEST_F(PhysicsTest, PropGainsABodyWhenHitAndLosesItLater) {
  Ground();
  GameObject& prop = Box("Cone", {0, 3, 0}, false);
  auto* collider = prop.GetComponent<BoxCollider>();
  Seconds(0.5);
  EXPECT_FLOAT_EQ(prop.transform().position().y, 3.0f);  // static
  EXPECT_EQ(collider->attachedRigidbody(), nullptr);

  // The collider was there before the body, so adding the body must pick it up: attachedRigidbody
  // turns from null to rb without the collider being touched.
  auto& rb = prop.AddComponent<Rigidbody>();
  ASSERT_NE(rb.body(), nullptr);
  EXPECT_EQ(collider->attachedRigidbody(), &rb);
  // VelocityChange ignores mass and sets the prop off at 4 m/s. The fall of 2.5 m takes about 0.7
  // s, enough to carry it well past x = 1.
  rb.AddForce({4, 0, 0}, ForceMode::VelocityChange);
  Seconds(1.5);
  const glm::vec3 landed = prop.transform().position();
  EXPECT_NEAR(landed.y, 0.5f, 0.05f);
  EXPECT_GT(landed.x, 1.0f);

  // Removal waits for the end of the frame, so the Frames(1) is needed before the body count can
  // be zero. rb must not be used after that.
  Destroy(&rb);
  Frames(1);
  const glm::vec3 rest = prop.transform().position();
  EXPECT_EQ(collider->attachedRigidbody(), nullptr);
  EXPECT_EQ(physics().bodyCount(), 0u);
  // Static again: it holds up what lands on it.
  GameObject& top = Box("Top", rest + glm::vec3(0, 2, 0));
  Seconds(1.5);
  EXPECT_NEAR(top.transform().position().y, rest.y + 1.0f, 0.06f);
  EXPECT_EQ(prop.transform().position(), rest);
}

TEST_F(PhysicsTest, TransformMovedByCodeTeleportsTheBody) {
  GameObject& b = Box("Ball", {0, 10, 0});
  b.GetComponent<Rigidbody>()->SetUseGravity(false);
  b.GetComponent<Rigidbody>()->SetVelocity({1, 0, 0});
  Frames(6);
  b.transform().SetPosition({100, 0, 0});
  Frames(6);
  const glm::vec3 p = b.transform().position();
  // Six frames are 0.1 s, so 1 m/s carries the body about 0.1 m beyond the new position. A result
  // of just 100 would mean lost speed, one near 0 that the body ignored the transform.
  EXPECT_GT(p.x, 100.05f);
  EXPECT_LT(p.x, 100.2f);
  EXPECT_NEAR(p.y, 0, 1e-4f);
  EXPECT_NEAR(b.GetComponent<Rigidbody>()->velocity().x, 1.0f, 1e-4f);  // kept
}

struct FreezeCase {
  const char* name;
  int constraints;
  glm::vec3 expectMoved;  // per axis: 1 moves, 0 stays
  bool expectSpin;
};

class Freezing : public PhysicsTest, public ::testing::WithParamInterface<FreezeCase> {};

TEST_P(Freezing, FrozenAxesStayAndThawAgain) {
  GameObject& b = Box("Body", {0, 10, 0});
  auto& rb = *b.GetComponent<Rigidbody>();
  rb.SetConstraints(GetParam().constraints);
  // Gives the same kick in each case, independent of mass: 3 m/s along X and Z, and a spin about
  // Y. Movement along Y comes from gravity alone.
  auto push = [&] {
    rb.AddForce({3, 0, 3}, ForceMode::VelocityChange);
    rb.AddTorque({0, 5, 0}, ForceMode::VelocityChange);
  };
  push();
  Seconds(0.5);
  // In half a second a free axis covers about 1.5 m by the push or 1.2 m by gravity, so a limit of
  // 0.1 m separates moving from frozen clearly.
  const glm::vec3 moved = b.transform().position() - glm::vec3(0, 10, 0);
  for (int axis = 0; axis < 3; ++axis)
    EXPECT_EQ(std::abs(moved[axis]) > 0.1f, GetParam().expectMoved[axis] > 0) << "axis " << axis;
  EXPECT_EQ(std::abs(rb.angularVelocity().y) > 1.0f, GetParam().expectSpin);

  rb.SetConstraints(kFreezeNone);
  const glm::vec3 before = b.transform().position();
  push();
  Seconds(0.5);
  EXPECT_LT(b.transform().position().y, before.y - 0.5f);
  EXPECT_GT(b.transform().position().x, before.x + 0.5f);
  EXPECT_GT(std::abs(rb.angularVelocity().y), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, Freezing,
                         ::testing::Values(FreezeCase{"None", kFreezeNone, {1, 1, 1}, true},
                                           FreezeCase{"PositionY", kFreezePositionY, {1, 0, 1}, true},
                                           FreezeCase{"Rotation", kFreezeRotation, {1, 1, 1}, false},
                                           FreezeCase{"All", kFreezeAll, {0, 0, 0}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, DragSlowsAsConfigured) {
  GameObject& b = Box("Body", {0, 10, 0});
  auto& rb = *b.GetComponent<Rigidbody>();
  rb.SetUseGravity(false);
  rb.SetDrag(1.0f);
  rb.SetVelocity({10, 0, 0});
  Frames(3);  // 2 fixed steps at 1/60 s frames
  ASSERT_EQ(physics().stepCount(), 2u);
  // A step divides the speed by 1 + drag * 0.02 = 1.02. Three frames are 0.05 s, which holds two
  // whole steps of 0.02 s, so 10 becomes about 9.61.
  EXPECT_NEAR(rb.velocity().x, 10.0f / (1.02f * 1.02f), 1e-3f);
}

TEST_F(PhysicsTest, TimeScaleZeroStopsTheWorld) {
  GameObject& b = Box("Body", {0, 10, 0});
  Frames(5);
  const glm::vec3 p = b.transform().position();
  const auto steps = physics().stepCount();
  Time::SetTimeScale(0);
  Frames(30);
  EXPECT_EQ(b.transform().position(), p);
  EXPECT_EQ(physics().stepCount(), steps);
  Time::SetTimeScale(1);
  Frames(5);
  EXPECT_LT(b.transform().position().y, p.y);
}

TEST_F(PhysicsTest, SameInputsGiveTheSameRun) {
  auto run = [this] {
    // Starts the engine over for each run, so the second does not build on the first. The result
    // is a list of plain floats because the box pointers are of no use after the next restart.
    Restart(GameAssets());
    Ground();
    std::vector<GameObject*> boxes;
    for (int i = 0; i < 10; ++i) {
      boxes.push_back(
          &Box("B" + std::to_string(i), {0.3f * static_cast<float>(i % 3), 1.0f + 1.1f * i, 0.2f * i}));
      boxes.back()->transform().SetEulerAngles({7.0f * i, 13.0f * i, 0});
    }
    Seconds(3);
    std::vector<float> out;
    for (GameObject* b : boxes)
      for (int k = 0; k < 3; ++k) out.push_back(b->transform().position()[k]);
    return out;
  };
  const auto first = run();
  EXPECT_EQ(run(), first);
}

// A fixed scene stepped a fixed number of times ends where it ended when the golden values were
// recorded: every shape kind falling, tumbling and coming to rest on the others. The poses must match to
// 1e-4 and the hash of every pose exactly, in the release and the sanitizer build alike (Bullet is the
// same library in both; the engine's own arithmetic must not differ with optimisation). When physics
// changes on purpose, run the test: its failure messages print this run's poses and hash in the form
// written below; paste them in and check that both builds pass.
TEST_F(PhysicsTest, FixedSceneEndsAtItsRecordedPoses) {
  constexpr std::uint64_t kSteps = 150;
  // Paired by index with the bodies array below, so both must keep the same order. The heights
  // show how things lie: the Ball at its radius of 0.4, the Cylinder near its radius of 0.35 and
  // so on its side.
  const GoldenPose kPoses[] = {
      {{0.0569757f, 0.5000000f, 0.1145290f}, {0.9562057f, 0.0000000f, 0.2926956f, -0.0000000f}},   // Box
      {{2.4432523f, 0.3999996f, 3.2735991f}, {0.2472061f, 0.7201483f, -0.6058289f, -0.2307531f}},  // Ball
      {{-3.0803778f, 0.2943676f, 0.8367460f}, {-0.1810833f, 0.3469172f, 0.4221470f, 0.8177097f}},  // Capsule
      {{1.1691486f, 0.3450063f, -4.6034956f},
       {0.3780201f, -0.0637512f, 0.9232138f, -0.0266986f}},  // Cylinder
      {{-2.9531822f, 0.1499994f, -0.8135146f}, {0.5750126f, -0.0000002f, -0.8181446f, 0.0000002f}},  // Lid
  };
  constexpr std::uint64_t kHash = 0xba9b2baddbd1c1ccull;

  Ground();
  GameObject& box = Box("Box", {0, 1, 0});
  box.transform().SetEulerAngles({0, 30, 0});
  GameObject& ball = Make("Ball");
  ball.transform().SetPosition({0.3f, 2.5f, 0.1f});
  ball.AddComponent<SphereCollider>().SetRadius(0.4f);
  ball.AddComponent<Rigidbody>().SetMass(2);
  GameObject& capsule = Make("Capsule");
  capsule.transform().SetPositionAndRotation({-0.2f, 4, 0.3f}, QuatFromEuler({10, 0, 20}));
  auto& capsuleShape = capsule.AddComponent<CapsuleCollider>();
  capsuleShape.SetDirection(0);
  capsuleShape.SetRadius(0.3f);
  capsuleShape.SetHeight(1.6f);
  capsule.AddComponent<Rigidbody>();
  GameObject& cylinder = Make("Cylinder");
  cylinder.transform().SetPositionAndRotation({0.4f, 5.5f, -0.3f}, QuatFromEuler({0, 45, 15}));
  auto& cylinderShape = cylinder.AddComponent<CylinderCollider>();
  cylinderShape.SetDirection(2);
  cylinderShape.SetRadius(0.35f);
  cylinderShape.SetHeight(0.8f);
  cylinder.AddComponent<Rigidbody>().SetMass(3);
  GameObject& lid = Make("Lid");
  lid.transform().SetPositionAndRotation({0.1f, 7, 0}, QuatFromEuler({25, 0, 40}));
  lid.transform().SetLocalScale({1.5f, 0.3f, 1.5f});
  lid.AddComponent<BoxCollider>();
  lid.AddComponent<Rigidbody>();
  const GameObject* bodies[] = {&box, &ball, &capsule, &cylinder, &lid};

  while (physics().stepCount() < kSteps) Frames(1);
  // A frame is shorter than a step, so it adds at most one and the loop above cannot overshoot the
  // target. At 0.02 s a step, 150 steps are 3 s.
  ASSERT_EQ(physics().stepCount(), kSteps);

  PoseHash hash;
  for (std::size_t i = 0; i < std::size(bodies); ++i) {
    EXPECT_TRUE(PoseNear(bodies[i]->transform(), kPoses[i], 1e-4f));
    hash.Add(bodies[i]->transform());
  }
  EXPECT_EQ(hash.value(), kHash) << "this run: " << HashLiteral(hash.value());
}

// ---- isTrigger at run time ----

TEST_F(PhysicsTest, SwitchingIsTriggerAtRunTime) {
  GameObject& floor = Make("Floor");
  auto& floorBox = floor.AddComponent<BoxCollider>();
  // The top face is at y = 0.1, so a unit crate placed at y = 0.6 touches it from the start.
  floorBox.SetSize({4, 0.2f, 4});
  floor.AddComponent<ContactLog>();
  GameObject& crate = Box("Crate", {0, 0.6f, 0});
  Seconds(1);
  EXPECT_NEAR(crate.transform().position().y, 0.6f, 0.05f);
  ASSERT_THAT(Log(), ElementsAre("Floor:CollisionEnter:Crate:Untagged"));

  ContactLog::Lines().clear();
  // The same collider turns from solid to trigger under a resting crate: the contact ends first,
  // then the overlap begins, and the exit follows when the crate has dropped through.
  floorBox.SetIsTrigger(true);
  Seconds(1);
  EXPECT_LT(crate.transform().position().y, -1.0f);
  EXPECT_THAT(
      Log(), ElementsAre("Floor:CollisionExit:Crate", "Floor:TriggerEnter:Crate", "Floor:TriggerExit:Crate"));

  // Solid again: a new crate rests on it.
  floorBox.SetIsTrigger(false);
  GameObject& second = Box("Second", {0, 1.5f, 0});
  Seconds(1.5);
  EXPECT_NEAR(second.transform().position().y, 0.6f, 0.05f);
}

// ---- queries ----

TEST_F(PhysicsTest, RaycastHonoursLayerMasksAndTriggers) {
  GameObject& near = Box("Near", {0, 0, 5}, false);
  near.SetLayer(8);
  Box("Far", {0, 0, 10}, false);
  Trigger("Zone", {0, 0, 2}, {1, 1, 1});
  Frames(1);

  RaycastHit hit;
  // Along this ray the zone begins at 1.5, Near at 4.5 and Far at 9.5. Ignoring triggers skips the
  // zone, so Near's front face is the first hit, with a normal pointing back along -Z.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, Physics::kAllLayers, QueryTriggers::Ignore));
  EXPECT_EQ(hit.gameObject().name(), "Near");
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);

  // ~(1u << 8) is all layers but Near's, which lets the ray through to Far.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, ~(1u << 8), QueryTriggers::Ignore));
  EXPECT_EQ(hit.gameObject().name(), "Far");
  // The default arguments include triggers, so the zone in front is now the hit.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.gameObject().name(), "Zone");
  // With the zone and Near left out, Far's face at 9.5 lies beyond the 4.0 limit.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4.0f, ~(1u << 8), QueryTriggers::Ignore));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, hit));

  std::vector<std::string> names;
  for (const RaycastHit& h : Physics::RaycastAll({0, 0, 0}, {0, 0, 1}))
    names.push_back(h.gameObject().name());
  // Nearest first, and not the order of creation, which was Near, Far, Zone.
  EXPECT_THAT(names, ElementsAre("Zone", "Near", "Far"));
}

TEST_F(PhysicsTest, ABodyUnderAMovingBodyKeepsItsOwnMotion) {
  // A towed trailer is a child of its truck: each must end a step where the simulation put it, whatever
  // order the bodies are kept in (destroying a body reorders them).
  GameObject& first = Box("First", {20, 5, 0});
  GameObject& parent = Box("Parent", {0, 5, 0});
  GameObject& child = world().CreateGameObject("Child", nullptr, &parent.transform());
  child.transform().SetLocalPosition({3, 0, 0});
  child.AddComponent<BoxCollider>();
  child.AddComponent<Rigidbody>();
  Frames(1);
  Destroy(&first);
  Seconds(0.5);
  // Half a second of falling is about 1.2 m. Were the parent's movement added to the child's own,
  // the child would drop about twice as far.
  EXPECT_NEAR(child.transform().position().y, parent.transform().position().y, 1e-4f)
      << "both fall freely side by side";
  EXPECT_NEAR(child.transform().position().x - parent.transform().position().x, 3.0f, 1e-4f);
  EXPECT_LT(parent.transform().position().y, 4.0f) << "they did fall";
}

TEST_F(PhysicsTest, RaycastMeetsTheFaceOfALargeBoxExactly) {
  // A city's ground is one big box; a ray far from its centre must still land on its top face.
  GameObject& g = Make("Ground");
  g.transform().SetPosition({0, -0.5f, 0});
  g.AddComponent<BoxCollider>().SetSize({2000, 1, 2000});
  Frames(1);
  // The box reaches 1000 m from its centre, so the last point tests 10 m from two of its edges.
  for (const glm::vec3 at : {glm::vec3(0, 3, 0), glm::vec3(700, 3, -650), glm::vec3(-990, 3, 990)}) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(at, {0, -1, 0}, hit, 10));
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f) << at.x << "," << at.z;
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
  }
}

TEST_F(PhysicsTest, RaycastFindsTheChildColliderOfACompoundBody) {
  GameObject& body = Make("Body");
  body.transform().SetPosition({0, 0, 5});
  body.AddComponent<Rigidbody>().SetIsKinematic(true);
  body.AddComponent<BoxCollider>();
  GameObject& arm = world().CreateGameObject("Arm", nullptr, &body.transform());
  arm.transform().SetLocalPosition({3, 0, 0});
  arm.AddComponent<SphereCollider>();
  Frames(1);
  RaycastHit hit;
  // At x = 3 the ray misses the body's own box, which ends at 0.5, and meets the arm's sphere. The
  // hit names the child that holds the collider, but the rigidbody of the parent that owns it.
  ASSERT_TRUE(Physics::Raycast({3, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.gameObject().name(), "Arm");
  EXPECT_EQ(hit.rigidbody, body.GetComponent<Rigidbody>());
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

TEST_F(PhysicsTest, OverlapSphereFindsCollidersInRange) {
  Box("A", {1, 0, 0}, false);
  // Its centre is outside the radius of 2 but its near face is at 1.9, so touching the sphere is
  // enough to be found.
  Box("B", {0, 0, 2.4f}, false).SetLayer(3);
  Box("Out", {5, 0, 0}, false);
  Trigger("Zone", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
  Frames(1);
  auto names = [](const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (Collider* c : cs) out.push_back(c->name());
    return out;
  };
  EXPECT_THAT(names(Physics::OverlapSphere({0, 0, 0}, 2.0f)), ElementsAre("A", "B", "Zone"));
  EXPECT_THAT(names(Physics::OverlapSphere({0, 0, 0}, 2.0f, ~(1u << 3), QueryTriggers::Ignore)),
              ElementsAre("A"));
  EXPECT_THAT(names(Physics::OverlapSphere({0, 10, 0}, 1.0f)), IsEmpty());
}

TEST_F(PhysicsTest, BoundsFollowTheShapeAndScale) {
  GameObject& o = Make("Crate");
  o.transform().SetPosition({1, 2, 3});
  o.transform().SetLocalScale({2, 1, 1});
  auto& box = o.AddComponent<BoxCollider>();
  box.SetSize({1, 2, 3});
  // The centre offset scales with the object: 0.5 * 2 = 1 on top of the position 1 gives x = 2,
  // and the width is 1 * 2 = 2. Along Z the upper end is 3 + 3 / 2 = 4.5.
  box.SetCenter({0.5f, 0, 0});
  const Bounds b = box.bounds();
  EXPECT_NEAR(b.center.x, 2.0f, 1e-4f);
  EXPECT_NEAR(b.size().x, 2.0f, 1e-4f);
  EXPECT_NEAR(b.size().y, 2.0f, 1e-4f);
  EXPECT_NEAR(b.max().z, 4.5f, 1e-4f);
}

// Capsules and cylinders share their axis, radius and height rules: the radius scales with the larger of
// the two scales across the axis, the height with the scale along it, an unknown axis is Y, and a
// capsule too short for its caps is a sphere.
TEST_F(PhysicsTest, AxialShapesLieAlongTheirAxisAtTheirScale) {
  const struct {
    const char* name;
    bool capsule;
    int direction;
    float radius, height;
    glm::vec3 scale;
    // Expected world bounds. For the capsule along Z the radius becomes 0.5 * 3 = 1.5 and the
    // height stays 2, less than the 3 its two caps need, so the result is a sphere 3 across. The
    // last cylinder has 2 * 0.4 * 2 = 1.6 across its axis.
    glm::vec3 size;
  } cases[] = {
      {"capsule along Y", true, 1, 0.5f, 2, {1, 1, 1}, {1, 2, 1}},
      {"capsule along X, stretched", true, 0, 0.25f, 3, {2, 1, 1}, {6, 0.5f, 0.5f}},
      {"capsule along Z, too short for its caps", true, 2, 0.5f, 2, {1, 3, 1}, {3, 3, 3}},
      {"cylinder with an unknown axis", false, 7, 0.2f, 1, {1, 1, 1}, {0.4f, 1, 0.4f}},
      {"cylinder along X, scaled across", false, 0, 0.4f, 2, {1, 2, 0.5f}, {2, 1.6f, 1.6f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& o = Make(c.name);
    o.transform().SetLocalScale(c.scale);
    AxialCollider& shape = c.capsule ? static_cast<AxialCollider&>(o.AddComponent<CapsuleCollider>())
                                     : o.AddComponent<CylinderCollider>();
    shape.SetDirection(c.direction);
    shape.SetRadius(c.radius);
    shape.SetHeight(c.height);
    EXPECT_EQ(shape.direction(), c.direction > 2 ? 1 : c.direction);
    const glm::vec3 size = shape.bounds().size();
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(size[k], c.size[k], 1e-3f) << "axis " << k;
  }
}

// ---- joints ----

TEST_F(PhysicsTest, JointHoldsTwoBodiesUntilBroken) {
  GameObject& tractor = Box("Tractor", {0, 5, 0});
  tractor.GetComponent<Rigidbody>()->SetIsKinematic(true);
  GameObject& trailer = Box("Trailer", {0, 5, -2});
  auto& hitch = trailer.AddComponent<BallJoint>();
  // In the trailer's own space: from z = -2 this is the world point z = -1, halfway between the
  // two centres. The test sets no point on the tractor; it reads the joint's own result later
  // through connectedAnchor.
  hitch.SetAnchor({0, 0, 1});
  hitch.SetConnectedBody(tractor.GetComponent<Rigidbody>());
  ASSERT_TRUE(hitch.formed());

  // The tractor drives off along +X; the trailer follows, hanging from the hitch.
  for (int i = 0; i < 120; ++i) {
    // 0.05 m a frame is 3 m/s, or 6 m in all. Moving by small amounts gives the joint time to pull
    // the trailer along, which by then must be past x = 4.
    tractor.transform().Translate({0.05f, 0, 0}, true);
    Frames(1);
  }
  const glm::vec3 hitchPoint = trailer.transform().TransformPoint({0, 0, 1});
  const glm::vec3 tractorHitch = tractor.transform().TransformPoint(hitch.connectedAnchor());
  EXPECT_LT(glm::length(hitchPoint - tractorHitch), 0.05f);
  EXPECT_GT(trailer.transform().position().x, 4.0f);

  hitch.Break();
  // The joint is released at once, but the component goes later, so hitch may be read here and not
  // after the frames that follow.
  EXPECT_FALSE(hitch.formed());
  Seconds(1);
  EXPECT_LT(trailer.transform().position().y, 0.0f);
  EXPECT_EQ(trailer.GetComponent<BallJoint>(), nullptr);  // a broken joint goes
}

TEST_F(PhysicsTest, JointLetsGoWhenABodyGoes) {
  for (const bool destroyTractor : {true, false}) {
    GameObject& tractor = Box("Tractor", {0, 5, 0});
    tractor.GetComponent<Rigidbody>()->SetIsKinematic(true);
    GameObject& trailer = Box("Trailer", {0, 5, -2});
    auto& hitch = trailer.AddComponent<BallJoint>();
    hitch.SetConnectedBody(tractor.GetComponent<Rigidbody>());
    Frames(5);
    ASSERT_TRUE(hitch.formed());
    if (destroyTractor)
      Destroy(&tractor);
    else
      Destroy(trailer.GetComponent<Rigidbody>());
    Frames(30);
    EXPECT_FALSE(hitch.formed());
    // Without the tractor the trailer falls about 1.2 m. Without its own body it is a static
    // collider and stays near 5, so the bound merely rules out a rise.
    EXPECT_LT(trailer.transform().position().y, destroyTractor ? 4.0f : 5.01f);
    Destroy(&trailer);
    Frames(1);
  }
}

TEST_F(PhysicsTest, JointBreaksAboveItsBreakForce) {
  GameObject& trailer = Box("Load", {0, 5, 0});
  trailer.GetComponent<Rigidbody>()->SetMass(100);
  auto& hinge = trailer.AddComponent<HingeJoint>();  // to the world
  hinge.SetAnchor({0, 0.5f, 0});
  Seconds(0.5);
  EXPECT_NEAR(trailer.transform().position().y, 5.0f, 0.05f);
  // Lowered after the load hangs still, so the joint breaks under the plain weight of 100 kg and
  // not from a jolt at the start.
  hinge.SetBreakForce(500);  // the load weighs about 981 N
  Seconds(1);
  EXPECT_EQ(trailer.GetComponent<HingeJoint>(), nullptr);
  EXPECT_LT(trailer.transform().position().y, 2.0f);
}

TEST_F(PhysicsTest, PreStepRunsBeforeEveryStep) {
  GameObject& b = Box("Body", {0, 10, 0});
  auto& rb = *b.GetComponent<Rigidbody>();
  rb.SetUseGravity(false);
  int calls = 0;
  const int id = physics().AddPreStep([&](float dt) {
    ++calls;
    // With Acceleration the mass drops out: five steps of 0.02 s at 1 m/s per second add up to 0.1
    // m/s.
    rb.AddForce({1, 0, 0}, ForceMode::Acceleration);
    EXPECT_FLOAT_EQ(dt, 0.02f);
  });
  Frames(6);  // 5 fixed steps
  EXPECT_EQ(calls, 5);
  EXPECT_NEAR(rb.velocity().x, 5 * 0.02f, 1e-5f);
  // The callback holds references to locals of this test, so it must be removed before they go out
  // of scope; the frames after it show that it no longer runs.
  physics().RemovePreStep(id);
  Frames(6);
  EXPECT_EQ(calls, 5);
}

// ---- content ----

TEST_F(PhysicsTest, PrefabWithBodyCollidersAndJointLoads) {
  // The joint names Crate/Lid, an object that comes later in the same JSON, so the reference
  // cannot be resolved until the children have been built too.
  const Json prefab = Json::parse(R"({"objects": [
    {"name": "Crate", "tag": "Cargo", "layer": 4, "transform": {"position": [0, 3, 0]},
     "components": [
       {"type": "Rigidbody", "mass": 20, "drag": 0.5, "angularDrag": 1, "useGravity": true,
        "isKinematic": false, "constraints": 112, "centerOfMass": [0, -0.25, 0]},
       {"type": "BoxCollider", "size": [1, 0.5, 2], "center": [0, 0.25, 0]},
       {"type": "FixedJoint", "connectedBody": "Crate/Lid", "breakForce": 1000}],
     "children": [
       {"name": "Lid", "transform": {"position": [0, 1, 0]},
        "components": [{"type": "Rigidbody", "mass": 1},
                       {"type": "SphereCollider", "radius": 0.3, "isTrigger": true},
                       {"type": "CapsuleCollider", "radius": 0.2, "height": 1, "direction": 2},
                       {"type": "CylinderCollider", "radius": 0.4, "height": 0.1}]}]}]})");
  Scene& scene = world().CreateScene("Loaded", false);
  ContentLoader loader(engine().world(), engine().resources());
  ASSERT_TRUE(loader.BuildObjects(scene, prefab["objects"], "test"));
  world().ActivateScene(scene);

  GameObject* crate = world().Find("Crate");
  ASSERT_NE(crate, nullptr);
  auto* rb = crate->GetComponent<Rigidbody>();
  ASSERT_NE(rb, nullptr);
  ASSERT_NE(rb->body(), nullptr);
  EXPECT_FLOAT_EQ(rb->mass(), 20);
  EXPECT_FLOAT_EQ(rb->drag(), 0.5f);
  // 112 in the JSON is the value of kFreezeRotation, so constraints are stored as the plain
  // number.
  EXPECT_EQ(rb->constraints(), kFreezeRotation);
  EXPECT_EQ(rb->centerOfMass(), glm::vec3(0, -0.25f, 0));
  auto* box = crate->GetComponent<BoxCollider>();
  EXPECT_EQ(box->size(), glm::vec3(1, 0.5f, 2));
  EXPECT_EQ(box->attachedRigidbody(), rb);
  auto* joint = crate->GetComponent<FixedJoint>();
  EXPECT_TRUE(joint->formed());
  EXPECT_FLOAT_EQ(joint->breakForce(), 1000);

  GameObject* lid = world().Find("Crate/Lid");
  EXPECT_TRUE(lid->GetComponent<SphereCollider>()->isTrigger());
  EXPECT_EQ(lid->GetComponent<CapsuleCollider>()->direction(), 2);
  EXPECT_FLOAT_EQ(lid->GetComponent<CylinderCollider>()->radius(), 0.4f);
  // The lid's own body owns its colliders, not the crate's.
  EXPECT_EQ(lid->GetComponent<CapsuleCollider>()->attachedRigidbody(), lid->GetComponent<Rigidbody>());
}

// Props set out before their ground exists wait in the air until something touches them.
TEST_F(PhysicsTest, ABodyMadeAsleepHangsWhereItWasPlacedUntilSomethingHitsIt) {
  const Json objects = Json::parse(R"([
    {"name": "Barrel", "transform": {"position": [0, 5, 0]},
     "components": [{"type": "Rigidbody", "mass": 25, "startAsleep": true}, {"type": "BoxCollider"}]},
    {"name": "Ball", "transform": {"position": [-6, 5, 0]},
     "components": [{"type": "Rigidbody", "mass": 200, "useGravity": false}, {"type": "SphereCollider"}]}])");
  Scene& scene = world().CreateScene("Loaded", false);
  ContentLoader loader(engine().world(), engine().resources());
  ASSERT_TRUE(loader.BuildObjects(scene, objects, "test"));
  world().ActivateScene(scene);
  auto& barrel = *world().Find("Barrel")->GetComponent<Rigidbody>();
  EXPECT_TRUE(barrel.startAsleep());
  Seconds(2);
  EXPECT_NEAR(barrel.position().y, 5.0f, 1e-4f) << "asleep, gravity does not move it";

  // The Ball's surface must cross 5 m to the barrel (6 less two half-widths of 0.5), about 0.5 s
  // at 10 m/s, which leaves a second for the barrel to fall.
  world().Find("Ball")->GetComponent<Rigidbody>()->SetVelocity({10, 0, 0});
  Seconds(1.5);
  EXPECT_GT(barrel.position().x, 0.5f) << "knocked along";
  EXPECT_LT(barrel.position().y, 4.0f) << "awake now, it falls";
}

TEST_F(PhysicsTest, PrefabErrorsNameTheObjectAndField) {
  // Two mistakes in one component: size needs three numbers, and a BoxCollider has no mass. Both
  // must be reported, so loading may not stop at the first.
  const Json prefab = Json::parse(R"({"objects": [
    {"name": "Crate", "components": [{"type": "BoxCollider", "size": [1, 2], "mass": 3}]}]})");
  Scene& scene = world().CreateScene("Broken", false);
  ContentLoader loader(engine().world(), engine().resources());
  LogCapture capture;
  EXPECT_FALSE(loader.BuildObjects(scene, prefab["objects"], "crate.json"));
  EXPECT_TRUE(capture.ContainsError("crate.json"));
  EXPECT_TRUE(capture.ContainsError("Crate"));
  EXPECT_TRUE(capture.ContainsError("size"));
  EXPECT_TRUE(capture.ContainsError("mass"));
}

}  // namespace
}  // namespace truck::testing
