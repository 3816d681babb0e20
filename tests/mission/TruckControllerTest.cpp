/*
 * Exercises the truck's mission behaviour: the trailer it hitches, hits that cost health and fail
 * the mission, the trailer at rest and when coupled, turning tyres, the developer shortcut and the
 * final parking. The first two tests instantiate truck prefabs, the others a truck that the
 * fixture builds in code. Both kinds run a frame after creation, and only then are trailer and
 * health checked. Time is counted in frames, 60 to the second, so timed steps are checked by
 * running frames and looking at the state between them.
 */
#include <gmock/gmock.h>

#include <cmath>

#include "mission/TruckFixture.h"
#include "platform/log/Log.h"
#include "platform/vehicle/VehicleController.h"

namespace truck::testing {
namespace {

using ::testing::FloatNear;

TEST_F(TruckTest, EachTrailerTypeHitchesItsSlotAndUnknownTypesTowTheOilTanker) {
  struct Case {
    int type;
    const char* slot;
  };
  // Types 10 and -1 lie just outside the ten slots, one on each side, and must both fall back to
  // the slot of type 0 instead of indexing past the list.
  const Case cases[] = {{0, "oilTankerTrailer"},   {1, "cargoTrailer"},      {2, "carCarrierTrailer"},
                        {3, "flatbedTrailer"},     {4, "transportTrailer"},  {5, "logTrailer"},
                        {6, "fireBrigadeTrailer"}, {7, "boxCarrierTrailer"}, {8, "fireLoaderTrailer"},
                        {9, "forkliftTrailer"},    {10, "oilTankerTrailer"}, {-1, "oilTankerTrailer"}};
  GameObject* tpl = engine().resources().Load("Trucks/Truck0_CityHauler");
  ASSERT_NE(tpl, nullptr);
  // The level's choice has to stand before a copy is instantiated, because the trailer is already
  // hitched after that copy's first frame.
  level->startsWithTrailer = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    level->trailerType = static_cast<TrailerType>(c.type);
    LogCapture log;
    GameObject* copy = Instantiate(*tpl);
    Frames(1);
    EXPECT_THAT(log.Errors(), ::testing::IsEmpty());
    auto* truck = copy->GetComponent<TruckController>();
    auto* vc = copy->GetComponent<VehicleController>();
    ASSERT_NE(truck, nullptr);
    ASSERT_TRUE(truck->trailer);
    EXPECT_EQ(truck->trailer->name(), c.slot);
    EXPECT_TRUE(truck->trailer->activeSelf());
    EXPECT_EQ(vc->trailer, truck->trailer) << "towed by the vehicle, not just shown";
    EXPECT_TRUE(vc->trailerShown());
    // Counting over all the slots catches a second trailer left active in the prefab, which the
    // checks on the chosen slot alone would not notice.
    int shown = 0;
    for (const char* slot : kSlots) shown += copy->transform().Find(slot)->gameObject().activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 1) << "only the level's trailer is out";
    EXPECT_EQ(truck->health, 3) << "the first truck takes three hits";
    // The copy goes, and a frame runs, before the next type is tried, so that two trucks do not
    // stand in the scene together.
    Destroy(copy);
    Frames(1);
  }
}

TEST_F(TruckTest, ALevelWithoutItsTrailerStillRecordsTheRestingPose) {
  level->startsWithTrailer = false;
  level->trailerType = TrailerType::Cargo;
  GameObject* copy = Instantiate(*engine().resources().Load("Trucks/Truck2_Cabover"));
  Frames(1);
  auto& truck = *copy->GetComponent<TruckController>();
  ASSERT_TRUE(truck.trailer);
  EXPECT_FALSE(truck.trailer->activeSelf());
  // The slot is chosen and its pose recorded although it stays hidden. PutTrailerAtRest relies on
  // that pose later, so it may not depend on the trailer being shown at the start.
  EXPECT_EQ(truck.trailerRestPosition, truck.trailer->transform().localPosition());
  EXPECT_GT(glm::length(truck.trailerRestPosition), 1.0f) << "the hitch pose behind the cab, not the origin";
  EXPECT_EQ(truck.health, 4);

  // Shown later (by the coupling), it comes back hitched behind the truck.
  truck.ShowTrailer();
  EXPECT_TRUE(copy->GetComponent<VehicleController>()->trailerShown());
}

TEST_F(TruckTest, HurdleHitsCountOnceEveryThreeSecondsAndTheThirdFailsTheMission) {
  TruckController& truck = SpawnTruck(3);
  struct Step {
    double after;  // seconds since the previous step
    const char* tag;
    int health;
    float fill;
    bool shaken;
    bool failed;
  };
  // The guard runs from the last hit that counted. The first hit is at 0 s; the one at 1.0 s is
  // ignored and does not restart the guard, so the hit at 3.5 s counts. The next try comes 2.9 s
  // after that and is ignored, and the one 0.2 s later, at 3.1 s, takes the last health. The bar
  // shows health divided by maxHealth, here 3, and is not clamped: -1 gives -1/3.
  const Step steps[] = {
      {0.0, "Hurdle", 2, 2.0f / 3.0f, true, false},
      {1.0, "Hurdle", 2, 2.0f / 3.0f, false, false},  // within the guard: no damage, no shake
      {2.5, "Wall", 2, 2.0f / 3.0f, false, false},    // not a hurdle, however hard
      {0.0, "hurdle", 2, 2.0f / 3.0f, false, false},  // tags are exact
      {0.0, "Hurdle", 1, 1.0f / 3.0f, true, false},
      {2.9, "Hurdle", 1, 1.0f / 3.0f, false, false},
      {0.2, "Hurdle", 0, 0.0f, true, true},
      {3.1, "Hurdle", -1, -1.0f / 3.0f, true, true},  // hits go on counting after the failure
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(::testing::Message()
                 << s.tag << " after " << s.after << " s, expecting health " << s.health);
    Seconds(s.after);
    // A shake left over from an earlier hit would make an ignored one look as if it had shaken the
    // camera, so it is stopped before each hit.
    shake->StopShake();
    Hit(truck, s.tag);
    EXPECT_EQ(truck.health, s.health);
    EXPECT_THAT(mission->healthBar->fillAmount, FloatNear(s.fill, 1e-6f));
    EXPECT_EQ(shake->shaking(), s.shaken);
    if (s.shaken) {
      EXPECT_FLOAT_EQ(shake->strength(), 0.75f);
    }
    EXPECT_EQ(mission->missionOver, s.failed);
  }
  EXPECT_EQ(mission->failReasonText->text, "Level Failed");
}

TEST_F(TruckTest, ATruckLandingOnAHurdleTakesAHit) {
  TruckController& truck = SpawnTruck(3);
  GameObject& hurdle = Make("Hurdle");
  hurdle.SetTag("Hurdle");
  // The boxes are one unit high and their centres three apart, which leaves a fall of two units.
  // The contact comes from the physics here, where the other tests' Hit calls OnCollisionEnter
  // directly.
  hurdle.transform().SetPosition(kAway + glm::vec3(0, -3, 0));
  hurdle.AddComponent<BoxCollider>().SetSize({10, 1, 10});
  auto& body = *truck.GetComponent<Rigidbody>();
  body.SetIsKinematic(false);
  body.SetUseGravity(true);
  // Two seconds leave time for the fall but stay below the three-second guard, so a second
  // collider or a bounce cannot cost more health.
  Seconds(2);
  EXPECT_EQ(truck.health, 2) << "both colliders touch down, the guard counts one";
  EXPECT_THAT(mission->healthBar->fillAmount, FloatNear(2.0f / 3.0f, 1e-6f));
}

TEST_F(TruckTest, PutTrailerAtRestFreezesTheTrailerOnItsRestingPose) {
  TruckController& truck = SpawnTruck();
  GameObject& slot = *truck.TrailerSlot(TrailerType::OilTanker);
  auto& body = slot.AddComponent<Rigidbody>();
  const glm::vec3 rest = truck.trailerRestPosition;
  // Moved and turned away from the rest pose, so that both position and rotation have to be
  // restored for the checks to pass.
  slot.transform().SetLocalPosition(rest + glm::vec3(3, 0, 1));
  slot.transform().SetLocalEulerAngles({0, 40, 0});

  truck.PutTrailerAtRest();
  EXPECT_TRUE(body.isKinematic());
  EXPECT_EQ(slot.transform().localPosition(), rest);
  EXPECT_EQ(slot.transform().localRotation(), truck.trailerRestRotation);

  // With no trailer both calls must return without touching anything. The occluder shows it for
  // TrailerCoupled, which would otherwise switch it on.
  truck.trailer = nullptr;  // a truck without a trailer for this level
  truck.PutTrailerAtRest();
  truck.TrailerCoupled();
  EXPECT_FALSE(truck.cameraOccluder->activeSelf()) << "nothing to connect, nothing changes";
}

TEST_F(TruckTest, TrailerCoupledPutsTheTrailerOnTheTruckAndHidesItUntilShown) {
  TruckController& truck = SpawnTruck();
  GameObject& slot = *truck.trailer;
  slot.transform().SetParent(nullptr);  // standing free before the coupling
  slot.SetActive(true);

  truck.TrailerCoupled();
  EXPECT_EQ(slot.transform().parent(), &truck.transform());
  EXPECT_TRUE(truck.cameraOccluder->activeSelf());
  EXPECT_FALSE(slot.activeSelf());
}

TEST_F(TruckTest, TyresTurnMinus450DegreesInOneHundredFiftyStepsAndAnEmptyListStillRunsThrough) {
  TruckController& truck = SpawnTruck();
  Transform& tyre = CreateGameObject("Tyre", &truck.transform()).transform();
  // The second round leaves the list empty but keeps the same timing, so the sequence has to run
  // through its waits even with nothing to turn. The tyre is reset first, and must then stay
  // unturned.
  for (const bool withTyres : {true, false}) {
    SCOPED_TRACE(withTyres ? "with a tyre" : "without tyres");
    truck.wheels.clear();
    if (withTyres) truck.wheels.push_back(&tyre);
    tyre.SetLocalRotation(glm::quat(1, 0, 0, 0));
    const SequenceHandle turning = truck.StartSequence(truck.TurnWheels());
    Seconds(2.5);
    EXPECT_TRUE(turning.running()) << "150 waits of 0.02 s last about 3 s";
    // This makes 6 s in all. If each 0.02 s wait were rounded up to two frames of 1/60 s, the 150
    // waits would take 300 frames, or 5 s, which still fits.
    Seconds(3.5);
    EXPECT_FALSE(turning.running());
    // -450 degrees about x is a quarter turn backwards.
    const glm::quat expected =
        withTyres ? glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0)) : glm::quat(1, 0, 0, 0);
    // A quaternion and its negative are the same rotation. Half of -450 is -225 degrees and half
    // of -90 is -45, which differ by 180, so the signs may be opposite and only the size of the
    // dot product counts.
    EXPECT_NEAR(std::abs(glm::dot(tyre.localRotation(), expected)), 1.0f, 1e-4f);
  }
}

TEST_F(TruckTest, KeyNPutsTheTruckOnTheLevelsEndPointInDeveloperModeOnly) {
  TruckController& truck = SpawnTruck();
  endPos->SetPositionAndRotation({12, 0, 30}, QuatFromEuler({0, 90, 0}));
  Tap(Key::N);
  EXPECT_EQ(truck.transform().position(), kAway) << "a player's N does nothing";
  engine().app().SetDeveloperMode(true);
  Tap(Key::M);
  EXPECT_EQ(truck.transform().position(), kAway) << "other keys do nothing";
  Tap(Key::N);
  EXPECT_THAT(truck.transform().position().x, FloatNear(12, 1e-4f));
  EXPECT_THAT(truck.transform().position().z, FloatNear(30, 1e-4f));
  EXPECT_NEAR(std::abs(glm::dot(truck.transform().rotation(), endPos->rotation())), 1.0f, 1e-5f);
}

TEST_F(TruckTest, InstanceFindsTheTruckOnceItExists) {
  EXPECT_EQ(TruckController::Instance(), nullptr);
  TruckController& truck = SpawnTruck();
  EXPECT_EQ(TruckController::Instance(), &truck);
}

TEST_F(TruckTest, ParkingGlidesOntoTheEndPointInTheSameFramesWhateverTheDistanceThenCompletes) {
  TruckController& truck = SpawnTruck();
  int framesToPark[2] = {0, 0};
  const float distances[] = {1.0f, 100.0f};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(distances[i]);
    // With parked still set the loop below would end before its first frame, and with missionOver
    // still set its check would fail, so both are cleared by hand.
    if (i == 1) {  // a second mission
      truck.parked = false;
      mission->missionOver = false;
    }
    GameObject& zone = Zone("ParkingPoint");
    endPos->SetPositionAndRotation(zone.transform().position() + glm::vec3(0, 0, distances[i]),
                                   QuatFromEuler({0, 30, 0}));
    truck.transform().SetPosition(zone.transform().position());
    // The step starts when the physics reports the truck inside the trigger, which may take a few
    // frames; the limit keeps a missed trigger from hanging the test.
    for (int wait = 0; wait < 5 && !truck.parkingStep.running(); ++wait) Frames(1);
    ASSERT_TRUE(truck.parkingStep.running());
    int frames = 0;
    // At 100 m the glide carries the truck out of the zone, which reaches only 3 units from its
    // centre, and the step must still go on to its end.
    while (!truck.parked && frames < 1000) {
      EXPECT_FALSE(mission->missionOver);
      Frames(1);
      ++frames;
    }
    framesToPark[i] = frames;
    EXPECT_THAT(glm::distance(truck.transform().position(), endPos->position()), FloatNear(0, 1e-3f));
    EXPECT_NEAR(std::abs(glm::dot(truck.transform().rotation(), endPos->rotation())), 1.0f, 1e-5f);
    EXPECT_TRUE(truck.GetComponent<Rigidbody>()->isKinematic());
    EXPECT_TRUE(mission->missionOver) << "parking is the end of the mission";
    EXPECT_TRUE(mission->flyBy->enabled());
    // The clip lasts one second and parking takes more than two, so the first mission's sound is
    // over by the second check and the count is 1 both times.
    EXPECT_EQ(Playing("routeFinished"), 1);
    EXPECT_FALSE(truck.parkingStep.running());
    Destroy(&zone);
    Frames(1);
  }
  EXPECT_EQ(framesToPark[0], framesToPark[1]);
  // The first of the 101 glide passes runs as the truck enters; then a second of waiting.
  EXPECT_GE(framesToPark[0], 100 + 60);
  EXPECT_LE(framesToPark[0], 100 + 60 + 2);
}

}  // namespace
}  // namespace truck::testing
