// A knock-over prop flies off when the player's truck hits it, once until it is back: it is back on its
// recorded pose kResetSeconds after the hit that knocked it, however often it is hit meanwhile; a trigger
// prop sounds on its hit, a solid one only after its first reset has made it a trigger; other objects
// leave it standing.
#include <glm/gtc/quaternion.hpp>

#include "world/CityFixture.h"
#include "world/KnockOverProp.h"

namespace truck::testing {
namespace {

const glm::vec3 kSpot{10, 0, 0};
const glm::quat kTurned = glm::angleAxis(glm::radians(35.0f), glm::vec3(0, 1, 0));

class KnockOverPropTest : public CityTest {
 public:
  // A prop at kSpot, turned, of two colliders authored as triggers or solid; its first frame runs.
  KnockOverProp& Prop(bool trigger) {
    GameObject& o = Make("Cone");
    o.transform().SetPositionAndRotation(kSpot, kTurned);
    for (const glm::vec3 size : {glm::vec3(0.5f, 0.8f, 0.5f), glm::vec3(0.6f, 0.1f, 0.6f)}) {
      auto& box = o.AddComponent<BoxCollider>();
      box.SetSize(size);
      box.SetIsTrigger(trigger);
    }
    auto& prop = o.AddComponent<KnockOverProp>();
    Frames(1);
    return prop;
  }
  // Drives the truck into the prop where it now is and back out of the way, noting the strongest
  // shake of the camera meanwhile.
  void Hit(GameObject& truck, const KnockOverProp& prop) {
    shake->StopShake();
    peakShake = 0;
    truck.transform().SetPosition(prop.transform().position() + glm::vec3(0, 0, 1));  // on the chassis
    for (int frame = 0; frame < 3; ++frame) {
      Frames(1);
      peakShake = std::max(peakShake, shake->strength());
    }
    MoveTo(truck, kAway);
  }
  // The shake as it was struck: one frame of decay off the strength it was given.
  void ExpectShaken() { EXPECT_NEAR(peakShake, KnockOverProp::kShakeStrength, 0.02f); }
  static std::vector<bool> Triggers(const KnockOverProp& prop) {
    std::vector<bool> out;
    for (const Collider* c : prop.gameObject().GetComponents<Collider>()) out.push_back(c->isTrigger());
    return out;
  }
  void ExpectAtRest(const KnockOverProp& prop) {
    EXPECT_FALSE(prop.knocked());
    EXPECT_EQ(prop.GetComponent<Rigidbody>(), nullptr);
    EXPECT_THAT(Triggers(prop), ::testing::Each(true));
    EXPECT_LT(glm::distance(prop.transform().position(), kSpot), 1e-4f);
    EXPECT_NEAR(std::abs(glm::dot(prop.transform().rotation(), kTurned)), 1.0f, 1e-5f);
  }

  float peakShake = 0;
};

TEST_F(KnockOverPropTest, AKnockedPropFliesAndIsBackOnItsPoseOnceAfterFifteenSeconds) {
  KnockOverProp& prop = Prop(true);
  GameObject& truck = Truck();
  Hit(truck, prop);
  ASSERT_TRUE(prop.knocked());
  const auto* body = prop.GetComponent<Rigidbody>();
  ASSERT_NE(body, nullptr);
  EXPECT_FALSE(body->isKinematic());
  EXPECT_THAT(Triggers(prop), ::testing::Each(false)) << "solid, so the truck sends it flying";
  ExpectShaken();
  EXPECT_EQ(Haptics::pulseCount(), 1);
  EXPECT_EQ(Sounding("hit"), 1);
  Seconds(1);
  EXPECT_GT(glm::distance(prop.transform().position(), kSpot), 1.0f) << "it moves as a body";

  // Hit again where it lies, within its fifteen seconds: nothing at all.
  Seconds(4);
  Hit(truck, prop);
  EXPECT_EQ(peakShake, 0);
  EXPECT_EQ(Haptics::pulseCount(), 1);
  EXPECT_EQ(Sounding("hit"), 1);

  // Back on the time of the first hit (the frames of the hits counted in).
  Seconds(KnockOverProp::kResetSeconds - 5 - 0.3);
  EXPECT_TRUE(prop.knocked());
  Seconds(0.3);
  ExpectAtRest(prop);

  // Knocked again at once: a reset left over from the ignored hit would put it back too early.
  Hit(truck, prop);
  ASSERT_TRUE(prop.knocked());
  EXPECT_EQ(Haptics::pulseCount(), 2);
  Seconds(KnockOverProp::kResetSeconds - 1);
  EXPECT_TRUE(prop.knocked()) << "reset once per knock";
  Seconds(1.3);
  ExpectAtRest(prop);
}

TEST_F(KnockOverPropTest, TriggerPropsSoundOnTheirHitSolidOnesFromTheirSecondKnock) {
  struct Case {
    const char* name;
    bool trigger;
    int firstSounds, secondSounds;
  };
  const Case cases[] = {{"trigger prop", true, 1, 2}, {"solid prop", false, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KnockOverProp& prop = Prop(c.trigger);
    GameObject& truck = Truck();
    Hit(truck, prop);
    ASSERT_TRUE(prop.knocked()) << "a collision knocks it as a trigger entry does";
    EXPECT_EQ(Sounding("hit"), c.firstSounds);
    ExpectShaken();
    Seconds(KnockOverProp::kResetSeconds);
    ExpectAtRest(prop);
    Hit(truck, prop);
    ASSERT_TRUE(prop.knocked());
    EXPECT_EQ(Sounding("hit"), c.secondSounds);
    EXPECT_EQ(Haptics::pulseCount(), 2);

    SoundPlayer::instance->StopOneShotClip();
    Haptics::ResetCount();
    Destroy(&prop.gameObject());
    Destroy(&truck);
    Frames(1);
  }
}

TEST_F(KnockOverPropTest, OtherObjectsLeaveItStanding) {
  KnockOverProp& prop = Prop(true);
  GameObject& car = Truck("Traffic", "Traffic");
  Hit(car, prop);
  EXPECT_FALSE(prop.knocked());
  ExpectAtRest(prop);
  EXPECT_EQ(peakShake, 0);
  EXPECT_EQ(Haptics::pulseCount(), 0);
  EXPECT_EQ(Sounding("hit"), 0);

  GameObject& solid = Truck("Traffic", "Traffic");
  KnockOverProp& bench = Prop(false);
  Hit(solid, bench);
  EXPECT_FALSE(bench.knocked());
}

}  // namespace
}  // namespace truck::testing
