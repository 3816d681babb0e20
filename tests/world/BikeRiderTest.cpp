// A traffic motorbike's rider: knocked off (by the player's truck, a hard hit or KnockOff) the figure
// leaves the bike as a ragdoll, is pushed back, cries out unless the bike was parked, and is gone ten
// seconds later; DeadRider parks the bike and lets the rider fall without push or sound. The bike
// stands upright while ridden.
#include <gmock/gmock.h>

#include "platform/audio/AudioSource.h"
#include "world/BikeRider.h"
#include "world/TrafficFixture.h"

namespace truck::testing {
namespace {

class BikeRiderTest : public TrafficTest {
 public:
  BikeRiderTest() {
    road = &Road("Road", {{0, 0, 0}, {0, 0, 100}, {0, 0, 200}});
    bike = &Vehicle("Traffic/Motorbike", Node(*road, 0));
    rider = bike->GetComponent<BikeRider>();
    auto& voice = bike->AddComponent<AudioSource>();
    voice.playOnAwake = false;
    rider->voice = &voice;
    rider->deathSounds = {std::make_shared<AudioClip>("cry", 22050, 1, std::vector<std::int16_t>(22050))};
  }
  int Sounds() const { return rider->voice->playingCount(); }

  RoadPath* road;
  GameObject* bike;
  BikeRider* rider;
};

TEST_F(BikeRiderTest, TheRiddenBikeStaysUpright) {
  Seconds(5);
  EXPECT_GT(bike->GetComponent<VehicleController>()->speedKmh(), 20);
  EXPECT_GT(bike->transform().up().y, 0.99f);
  EXPECT_TRUE(rider->mounted());
}

enum class Fall { KnockOff, PlayerTruck, ParkedKnockOff, DeadRider };
struct FallCase {
  const char* name;
  Fall how;
  bool cries, pushed;
};

class BikeRiderFalls : public BikeRiderTest, public ::testing::WithParamInterface<FallCase> {
 public:
  void Act(Fall how) {
    switch (how) {
      case Fall::KnockOff:
        rider->KnockOff();
        break;
      case Fall::PlayerTruck: {
        // The truck drives into the bike's nose, slowly: the contact alone throws the rider off.
        GameObject& truck = Make("Truck");
        truck.AddComponent<Rigidbody>().SetIsKinematic(true);
        GameObject& cab = CreateGameObject("Cab", &truck.transform());
        cab.SetTag("Player");
        cab.AddComponent<BoxCollider>().SetSize({2.5f, 3, 2});
        const glm::vec3 nose = bike->transform().position() + bike->transform().forward() * 2.2f;
        truck.transform().SetPosition(nose + glm::vec3(0, 1, 0));
        for (int i = 0; i < 30 && rider->mounted(); ++i) {
          truck.transform().SetPosition(truck.transform().position() - bike->transform().forward() * 0.05f);
          Frames(1);
        }
        break;
      }
      case Fall::ParkedKnockOff:
        bike->GetComponent<VehicleController>()->status = ControlStatus::None;
        rider->KnockOff();
        break;
      case Fall::DeadRider:
        rider->DeadRider();
        break;
    }
  }
};

TEST_P(BikeRiderFalls, TheRiderBecomesARagdollAndIsGoneTenSecondsLater) {
  Frames(3);  // on the road, not yet moving much
  ASSERT_TRUE(rider->mounted());
  const Ref<GameObject> theBike = bike;
  const Ref<GameObject> figure = rider->rider;
  const glm::vec3 back = -figure->transform().forward();
  Act(GetParam().how);
  EXPECT_FALSE(rider->mounted());
  ASSERT_TRUE(figure);
  EXPECT_EQ(figure->transform().parent(), nullptr) << "off the bike";
  for (const Rigidbody* body : figure->GetComponentsInChildren<Rigidbody>())
    EXPECT_FALSE(body->isKinematic());
  for (const Collider* c : figure->GetComponentsInChildren<Collider>()) EXPECT_TRUE(c->enabled());
  EXPECT_EQ(Sounds(), GetParam().cries ? 1 : 0);
  EXPECT_EQ(rider->soundsPlayed(), GetParam().cries ? 1 : 0);
  EXPECT_EQ(bike->GetComponent<VehicleController>()->status, ControlStatus::None) << "nobody rides it";

  Frames(2);
  const glm::vec3 v = rider->forcePoint->velocity();
  if (GetParam().pushed)
    EXPECT_GT(glm::dot(v, back), 0.2f) << "pushed back off the bike";
  else
    EXPECT_LT(std::abs(glm::dot(v, back)), 0.2f) << "no push";

  Seconds(9.8);
  EXPECT_TRUE(figure) << "still lying there";
  Seconds(0.4);
  EXPECT_FALSE(figure) << "gone ten seconds after the fall";
  EXPECT_TRUE(theBike) << "the bike stays";
}

INSTANTIATE_TEST_SUITE_P(Ways, BikeRiderFalls,
                         ::testing::Values(FallCase{"KnockOff", Fall::KnockOff, true, true},
                                           FallCase{"PlayerTruck", Fall::PlayerTruck, true, true},
                                           FallCase{"ParkedBike", Fall::ParkedKnockOff, false, true},
                                           FallCase{"DeadRider", Fall::DeadRider, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace truck::testing
