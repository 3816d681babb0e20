/*
 * Checks what a truck does when it enters tagged zones, by reading the mission's HUD and panels,
 * the level's trailer, the rigid body and the parking step after each entry. A table pairs tags
 * with the expected outcome, and one parameterised test runs a row at a time on its own fixture.
 * The plain tests cover what a single entry cannot show: repeated entries, leaving, partial exit,
 * steps already running, and hiding the truck. Those that loop over cases reuse one truck, so they
 * reset the state that the previous case changed before entering the next zone.
 */
#include <gmock/gmock.h>

#include <functional>

#include "mission/Checkpoint.h"
#include "mission/TruckFixture.h"
#include "platform/log/Log.h"

namespace truck::testing {
namespace {

// What a zone did, as the player sees it.
struct Row {
  // The tag goes both on the zone and into the generated test name, so it may hold only letters,
  // digits and underscores.
  const char* tag;
  // True when entering deactivates the zone, so that it cannot be entered a second time; false
  // when it stays active.
  bool zoneHidden;
  const char* logged;  // a line the row logs once, or nullptr
  // Runs after the entry. A null check together with a null logged line means the row expects no
  // reaction at all, which the test then verifies itself.
  std::function<void(TruckTest&, TruckController&)> check;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Row. Without it a failing row would be printed as raw bytes.
void PrintTo(const Row& row, std::ostream* out) {
  *out << '"' << row.tag << '"';
}

// Builds the check for the swap zones: the parked trailer disappears and the named slot on the
// truck appears. The lambda keeps the pointer rather than a copy of the text, so pass a string
// literal, which outlives the static table.
std::function<void(TruckTest&, TruckController&)> SlotShown(const char* slot) {
  return [slot](TruckTest& t, TruckController& truck) {
    EXPECT_FALSE(t.level->parkedTrailer->activeSelf()) << "the free-standing trailer gives way";
    EXPECT_TRUE(truck.transform().Find(slot)->gameObject().activeSelf());
  };
}

// The truck's own step has taken it from the player: frozen, and with the HUD gone when `hudHidden`.
std::function<void(TruckTest&, TruckController&)> TakenOver(bool hudHidden) {
  // The HUD is compared in both directions: with hudHidden false the check demands that it is
  // still showing, as for CraneView.
  return [hudHidden](TruckTest& t, TruckController& truck) {
    EXPECT_TRUE(truck.GetComponent<Rigidbody>()->isKinematic());
    EXPECT_EQ(t.mission->drivingHud->activeSelf(), !hudHidden);
  };
}

// The dispatch table, one fresh mission per zone tag.
const Row kRows[] = {
    {"Water", false, nullptr,
     [](TruckTest& t, TruckController&) {
       EXPECT_EQ(t.mission->failCaption->text, "You Can't Drive a Truck in Water");
       EXPECT_FALSE(t.mission->drivingHud->activeSelf());
     }},
    {"ParkingPoint", false, nullptr,
     [](TruckTest&, TruckController& truck) { EXPECT_TRUE(truck.parkingStep.running()); }},
    {"PickPoint", false, nullptr,
     [](TruckTest& t, TruckController& truck) {
       // Picking up uses the same parkingStep as ParkingPoint does, so the visible pick-up bar is
       // what tells the two reactions apart.
       EXPECT_TRUE(truck.parkingStep.running());
       EXPECT_TRUE(t.mission->pickUpBar->gameObject().activeSelf());
     }},
    {"TrailerConnector", false, nullptr,
     [](TruckTest& t, TruckController&) { EXPECT_TRUE(t.mission->coupleTrailerButton->activeSelf()); }},
    {"HardBrake", false, nullptr,
     [](TruckTest&, TruckController& truck) {
       // Drag is the braking effect here, and the trailer the truck was pulling is switched off
       // along with it.
       EXPECT_FLOAT_EQ(truck.GetComponent<Rigidbody>()->drag(), 20.0f);
       EXPECT_FALSE(truck.trailer->activeSelf());
     }},
    {"CraneView", false, nullptr, TakenOver(false)},
    {"CraneTurn", false, nullptr, [](TruckTest&, TruckController&) {}},
    {"CraneParking", true, nullptr, TakenOver(false)},
    {"CutScene", true, nullptr,
     [](TruckTest& t, TruckController&) { EXPECT_TRUE(t.mission->truckInCutScene); }},
    {"FuelStop", true, nullptr, TakenOver(true)},
    {"SwapOilTanker", true, nullptr, SlotShown("oilTankerTrailer")},
    {"SwapCarCarrier", true, nullptr, SlotShown("carCarrierTrailer")},
    {"SwapForkliftTrailer", true, nullptr, SlotShown("forkliftTrailer")},
    {"SwapFlatbed", true, nullptr, SlotShown("flatbedTrailer")},
    {"SwapFireBrigade", true, nullptr,
     [](TruckTest& t, TruckController& truck) {
       // The slot is looked up by trailer type instead of by name, and the parked trailer has to
       // stay, which is why this row cannot use SlotShown.
       EXPECT_TRUE(truck.TrailerSlot(TrailerType::FireBrigade)->activeSelf());
       EXPECT_TRUE(t.level->parkedTrailer->activeSelf()) << "no swap, only the fire brigade trailer";
     }},
    {"DropTrailer", true, nullptr,
     [](TruckTest& t, TruckController& truck) {
       EXPECT_FLOAT_EQ(truck.GetComponent<Rigidbody>()->drag(), 2.0f);
       EXPECT_TRUE(t.mission->dropTrailerPanel->activeSelf());
       EXPECT_FALSE(t.mission->drivingHud->activeSelf());
     }},
    {"TakeOverTrailer", true, nullptr,
     [](TruckTest& t, TruckController& truck) {
       EXPECT_TRUE(truck.GetComponent<Rigidbody>()->isKinematic());
       EXPECT_TRUE(t.mission->takeOverTrailerPanel->activeSelf());
       EXPECT_FALSE(t.mission->drivingHud->activeSelf());
       EXPECT_FALSE(t.level->parkedTrailer->activeSelf());
     }},
    {"RefuelTanker", false, nullptr, TakenOver(true)},
    {"ForkLiftStop", false, nullptr, TakenOver(true)},
    {"ForkLowerStop", false, nullptr, TakenOver(true)},
    {"Player", false, nullptr, nullptr},
    {"Police", false, nullptr, nullptr},
    {"water", false, nullptr, nullptr},
};

// Joins the mission fixture with a Row parameter. GoogleTest builds a new fixture object for each
// row, so no row sees what another one did.
class ZoneDispatch : public TruckTest, public ::testing::WithParamInterface<Row> {};

// Enters one zone and then judges it in two steps: first whether the zone hid itself, then the
// row's own check or, failing that, the proof that nothing happened. A row with an empty lambda,
// such as CraneTurn, counts as having a check, so only its zone's visibility is tested.
TEST_P(ZoneDispatch, EntersOnceAndReactsByTag) {
  const Row& row = GetParam();
  TruckController& truck = SpawnTruck();
  // The body starts out free to move, so a later kinematic reading can only come from the zone's
  // step.
  truck.GetComponent<Rigidbody>()->SetIsKinematic(false);
  mission->pickUpBar = &Hidden("pickUpBar")->AddComponent<Image>();
  mission->pickUpBar->fillAmount = 0;  // as the level's start leaves it
  GameObject& zone = Zone(row.tag);
  LogCapture log;
  Enter(truck, zone);
  EXPECT_EQ(!zone.activeSelf(), row.zoneHidden);
  if (row.logged) {
    int times = 0;
    for (const LogLine& line : log.Lines()) times += line.text == row.logged ? 1 : 0;
    EXPECT_EQ(times, 1) << "once, though both of the truck's colliders entered";
  }
  if (row.check) row.check(*this, truck);
  // Reached by Player, Police and the lower-case water. The last shows that tags are matched with
  // regard to case, since Water ends the drive and water does nothing.
  if (!row.check && !row.logged) {  // no reaction at all
    EXPECT_TRUE(mission->drivingHud->activeSelf());
    EXPECT_FALSE(truck.parkingStep.running());
    EXPECT_EQ(mission->failCaption->text, "");
    EXPECT_FALSE(truck.GetComponent<Rigidbody>()->isKinematic());
  }
}

INSTANTIATE_TEST_SUITE_P(Tags, ZoneDispatch, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           // The index keeps names unique and in table order, for example 0_Water
                           // and 22_water.
                           return std::to_string(info.index) + "_" + info.param.tag;
                         });

// Each of the two tags looks only at its own done flag: a truck that has parked may still pick up,
// and the other way round. A step already running blocks both.
TEST_F(TruckTest, ParkingAndPickPointStartOnlyWhenNotDoneAndNoneIsRunning) {
  struct Case {
    const char* tag;
    bool parked, picked, running;
    bool starts;
  };
  const Case cases[] = {
      {"ParkingPoint", false, false, false, true}, {"ParkingPoint", true, false, false, false},
      {"ParkingPoint", false, false, true, false}, {"ParkingPoint", false, true, false, true},
      {"PickPoint", false, false, false, true},    {"PickPoint", false, true, false, false},
      {"PickPoint", false, false, true, false},    {"PickPoint", true, false, false, true},
  };
  TruckController& truck = SpawnTruck();
  mission->pickUpBar = &Hidden("pickUpBar")->AddComponent<Image>();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.tag << " parked " << c.parked << " picked " << c.picked << " running " << c.running);
    truck.parked = c.parked;
    truck.pickedUp = c.picked;
    // Something long holds the slot, as a parking or pick-up under way would.
    const SequenceHandle holder = c.running ? truck.StartSequence(truck.TurnWheels()) : SequenceHandle{};
    // The truck's slot and the local handle refer to the same sequence. If the zone starts a step
    // it replaces the slot, and stopping the holder leaves that new step running; if the zone
    // declines, the slot still refers to the holder and reads as stopped.
    truck.parkingStep = holder;
    mission->pickUpBar->fillAmount = 0;
    GameObject& zone = Zone(c.tag);
    Enter(truck, zone);
    holder.Stop();  // what is still running now was started by the zone
    EXPECT_EQ(truck.parkingStep.running(), c.starts);
    EXPECT_TRUE(zone.activeSelf()) << "these zones stay for another try";
    // Ends a step the zone did start. The next case overwrites the handle, so the step would
    // otherwise run on with nothing left to stop it by.
    truck.parkingStep.Stop();
    Leave(truck);
  }
}

// The button follows the connector zone through four changes: full entry, partial exit, full exit,
// and a move straight into another zone.
TEST_F(TruckTest, TheAttachButtonShowsInsideTheConnectorZoneOnly) {
  TruckController& truck = SpawnTruck();
  GameObject& connector = Zone("TrailerConnector");
  GameObject& water = Zone("HardBrake");
  const GameObject& button = *mission->coupleTrailerButton;
  Enter(truck, connector);
  EXPECT_TRUE(button.activeSelf());
  // Half out: one collider still inside keeps the button.
  truck.transform().GetChild(0).SetLocalPosition({0, 0, 3.5f});
  Frames(2);
  EXPECT_TRUE(button.activeSelf());
  Leave(truck);
  EXPECT_FALSE(button.activeSelf());
  Enter(truck, connector);
  EXPECT_TRUE(button.activeSelf());
  Enter(truck, water);  // leaving by entering another zone
  EXPECT_FALSE(button.activeSelf());
  Leave(truck);
  EXPECT_FALSE(button.activeSelf()) << "leaving another zone leaves the button alone";
}

TEST_F(TruckTest, CheckpointsLeadOnWithOrWithoutAMessage) {
  struct Case {
    const char* name;
    bool controller;
    bool showMessage;
    bool nextShown, messageShown;
    int sounds;
  };
  const Case cases[] = {
      {"with a message", true, true, true, true, 1},
      {"silent", true, false, true, false, 1},
      {"without a controller", false, false, false, false, 0},
  };
  TruckController& truck = SpawnTruck();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Ends the clip from the previous case, so that the count of playing sounds belongs to this
    // entry alone.
    SoundPlayer::instance->StopOneShotClip();
    mission->messagePanel->SetActive(false);
    mission->messageText->text.clear();
    GameObject& next = *Hidden("NextCheckPoint");
    GameObject& zone = Zone("Checkpoint");
    // The last case has the tag but no Checkpoint component: the zone still hides, yet nothing is
    // shown or played.
    if (c.controller) {
      auto& point = zone.AddComponent<Checkpoint>();
      point.nextCheckpoint = &next;
      point.showMessage = c.showMessage;
      // The text is set for the silent case too, so the empty message text expected there proves
      // that showMessage decides, not a missing message.
      point.message = "Turn left at the fuel station";
    }
    Enter(truck, zone);
    EXPECT_FALSE(zone.activeSelf()) << "passed once";
    EXPECT_EQ(next.activeSelf(), c.nextShown);
    EXPECT_EQ(mission->messagePanel->activeSelf(), c.messageShown);
    EXPECT_EQ(mission->messageText->text, c.messageShown ? "Turn left at the fuel station" : "");
    EXPECT_EQ(Playing("Checkpoint"), c.sounds);
    Leave(truck);
  }
}

TEST_F(TruckTest, ZonesThatStayRunTheirStepAgainOnEveryEntry) {
  TruckController& truck = SpawnTruck();
  Rigidbody& body = *truck.GetComponent<Rigidbody>();
  for (const char* tag : {"RefuelTanker", "ForkLiftStop", "ForkLowerStop", "HardBrake"}) {
    SCOPED_TRACE(tag);
    // The string_view makes this a comparison of characters; two plain const char pointers would
    // be compared by address.
    const bool braking = tag == std::string_view("HardBrake");
    GameObject& zone = Zone(tag);
    for (int entry = 0; entry < 2; ++entry) {
      SCOPED_TRACE(entry);
      // Undo what the previous entry's step did, so this entry's step shows anew.
      mission->drivingHud->SetActive(true);
      body.SetIsKinematic(false);
      // Zero drag on each round means that a reading of 20 on the second entry was set by the
      // second entry.
      body.SetDrag(0);
      Enter(truck, zone);
      if (braking) {
        EXPECT_FLOAT_EQ(body.drag(), 20.0f);
      } else {
        EXPECT_FALSE(mission->drivingHud->activeSelf());
        EXPECT_TRUE(body.isKinematic());
      }
      Leave(truck);
    }
    EXPECT_TRUE(zone.activeSelf());
    // Stops what this tag's steps left running, so that it cannot change the HUD or the body while
    // the next tag is tested.
    truck.StopAllSequences();
    body.SetIsKinematic(true);
  }
}

TEST_F(TruckTest, AHiddenTruckEntersItsZoneAnewWhenShownAgain) {
  TruckController& truck = SpawnTruck();
  GameObject& connector = Zone("TrailerConnector");
  Enter(truck, connector);
  // Hidden by hand, so that seeing the button later proves a new entry and not a leftover from the
  // first one.
  mission->coupleTrailerButton->SetActive(false);
  truck.gameObject().SetActive(false);  // the pause screen hides the truck
  Frames(2);
  truck.gameObject().SetActive(true);
  Frames(2);
  EXPECT_TRUE(mission->coupleTrailerButton->activeSelf());
  // One exit must be enough after the hide and show. An entry still counted from before the truck
  // was hidden would keep the button up here.
  Leave(truck);
  EXPECT_FALSE(mission->coupleTrailerButton->activeSelf());
}

}  // namespace
}  // namespace truck::testing
