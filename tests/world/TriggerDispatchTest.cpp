/*
 * Drives a truck into zones carrying different tags and checks what the truck, the mission and the
 * level show afterwards. A table gives each tag its expected outcome, and one parameterised test
 * spawns a truck and a zone, enters, and judges the row by the zone's state, the log and an
 * optional check. The tests after it cover what a single entry can't show: flags that hold a
 * sequence back, leaving, entering twice, and hiding the truck inside a zone. Where a test loops
 * over cases on one truck, it resets the state they share on each round.
 */
#include <gmock/gmock.h>

#include <functional>

#include "gameplay/CheckPointController.h"
#include "platform/log/Log.h"
#include "world/TruckFixture.h"

namespace truck::testing {
namespace {

// What a zone did, as the player sees it.
struct Row {
  const char* tag;
  // Compared for equality, so false is a demand too: the zone must still be active after the
  // entry.
  bool zoneHidden;
  const char* logged;  // a line the row logs once, or nullptr
  // May be empty. If `logged` is null as well, the row demands that nothing reacted; if `logged`
  // is set, as for slowDown, the log line stands in for a check.
  std::function<void(TruckTest&, M_CarController&)> check;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Row's namespace;
// without it a failing row would be printed as raw bytes.
void PrintTo(const Row& row, std::ostream* out) {
  *out << '"' << row.tag << '"';
}

std::function<void(TruckTest&, M_CarController&)> SlotShown(const char* slot) {
  // Captures the pointer and not the text, so `slot` must outlive the table; the string literals
  // passed in kRows do.
  return [slot](TruckTest& t, M_CarController& truck) {
    EXPECT_FALSE(t.level->containerObjTrailer->activeSelf()) << "the free-standing trailer gives way";
    EXPECT_TRUE(truck.transform().Find(slot)->gameObject().activeSelf());
  };
}

// The truck's own step has taken it from the player: frozen, and with the HUD gone when `hudHidden`.
std::function<void(TruckTest&, M_CarController&)> TakenOver(bool hudHidden) {
  return [hudHidden](TruckTest& t, M_CarController& truck) {
    EXPECT_TRUE(truck.GetComponent<Rigidbody>()->isKinematic());
    // With `hudHidden` false the HUD must still be up; the flag does not merely skip the check.
    EXPECT_EQ(t.mission->gameplayPanel->activeSelf(), !hudHidden);
  };
}

// The dispatch table, one fresh mission per zone tag.
const Row kRows[] = {
    {"Water", false, nullptr,
     [](TruckTest& t, M_CarController&) {
       EXPECT_EQ(t.mission->failText->text, "You Can't Drive a Truck in Water");
       EXPECT_FALSE(t.mission->gameplayPanel->activeSelf());
     }},
    {"ParkingPoint", false, nullptr,
     [](TruckTest&, M_CarController& truck) { EXPECT_TRUE(truck.parkingSequence.running()); }},
    {"PickPoint", false, nullptr,
     [](TruckTest& t, M_CarController& truck) {
       // Pick-up runs in the same slot as parking, so either one under way holds the other back.
       EXPECT_TRUE(truck.parkingSequence.running());
       EXPECT_TRUE(t.mission->parkingFillBar->gameObject().activeSelf());
     }},
    {"TrailerConnector", false, nullptr,
     [](TruckTest& t, M_CarController&) { EXPECT_TRUE(t.mission->attachTrailerButton->activeSelf()); }},
    {"Kest", false, nullptr,
     [](TruckTest&, M_CarController& truck) {
       EXPECT_FLOAT_EQ(truck.GetComponent<Rigidbody>()->drag(), 20.0f);
       EXPECT_FALSE(truck.trailer->activeSelf());
     }},
    {"Carain", false, "setting parent", TakenOver(false)},
    {"slowDown", false, "slowDownTag", nullptr},
    {"CraneParking", true, nullptr, TakenOver(false)},
    {"cutScene", true, "not built yet: StartCutScene",
     [](TruckTest& t, M_CarController&) { EXPECT_TRUE(t.mission->Entered); }},
    {"FuelParking", true, nullptr, TakenOver(true)},
    {"atc", true, nullptr, SlotShown("oilTankerTrailer")},
    {"carloader", true, nullptr, SlotShown("carLoaderTrailer")},
    {"carfor", true, nullptr, SlotShown("ForlifteTrailer")},
    {"Loader", true, nullptr, SlotShown("loaderTrailer")},
    {"carfire", true, nullptr,
     [](TruckTest& t, M_CarController& truck) {
       EXPECT_TRUE(truck.firbargradeTrailer->activeSelf());
       EXPECT_TRUE(t.level->containerObjTrailer->activeSelf()) << "no swap, only the fire brigade trailer";
     }},
    {"Disattached", true, nullptr,
     [](TruckTest& t, M_CarController& truck) {
       EXPECT_FLOAT_EQ(truck.GetComponent<Rigidbody>()->drag(), 2.0f);
       EXPECT_TRUE(t.mission->disattached->activeSelf());
       EXPECT_FALSE(t.mission->gameplayPanel->activeSelf());
     }},
    {"Attached", true, nullptr,
     [](TruckTest& t, M_CarController& truck) {
       EXPECT_TRUE(truck.GetComponent<Rigidbody>()->isKinematic());
       EXPECT_TRUE(t.mission->attached->activeSelf());
       EXPECT_FALSE(t.mission->gameplayPanel->activeSelf());
       EXPECT_FALSE(t.level->containerObjTrailer->activeSelf());
     }},
    {"RefuelTanker", false, nullptr, TakenOver(true)},
    {"LifterUp", false, nullptr, TakenOver(true)},
    {"LifterDown", false, nullptr, TakenOver(true)},
    {"Player", false, nullptr, nullptr},
    {"Police", false, nullptr, nullptr},
    {"water", false, nullptr, nullptr},
};

// GoogleTest builds a new fixture object for each row, so what a zone did to one row's truck and
// mission does not carry over to the next.
class ZoneDispatch : public TruckTest, public ::testing::WithParamInterface<Row> {};

TEST_P(ZoneDispatch, EntersOnceAndReactsByTag) {
  const Row& row = GetParam();
  M_CarController& truck = SpawnTruck();
  // Unfrozen first, because several rows take a kinematic body as the sign that the zone's step
  // ran.
  truck.GetComponent<Rigidbody>()->SetIsKinematic(false);
  mission->parkingFillBar = &Hidden("parkingFillBar")->AddComponent<Image>();
  mission->parkingFillBar->fillAmount = 0;  // as the level's start leaves it
  GameObject& zone = Zone(row.tag);
  // Opened after the setup and just before the entry, so that the lines counted below come from
  // the entry.
  LogCapture log;
  Enter(truck, zone);
  EXPECT_EQ(!zone.activeSelf(), row.zoneHidden);
  if (row.logged) {
    int times = 0;
    // Compares whole lines, where the Contains checks below look for a part. A step run once for
    // each of the two colliders would give 2 here.
    for (const LogLine& line : log.Lines()) times += line.text == row.logged ? 1 : 0;
    EXPECT_EQ(times, 1) << "once, though both of the truck's colliders entered";
  } else {
    EXPECT_FALSE(log.Contains("not built yet")) << "no other row ran";
  }
  // Checked both ways: the line must appear for slowDown and for no other tag. The string_view
  // makes this a comparison of text; two `const char*` would compare addresses.
  EXPECT_EQ(log.Contains("slowDownTag"), std::string_view(row.tag) == "slowDown");
  if (row.check) row.check(*this, truck);
  // Reached by Player, Police and water. The last differs from the Water row only in case, so its
  // empty fail text shows that tags are matched case-sensitively.
  if (!row.check && !row.logged) {  // no reaction at all
    EXPECT_TRUE(mission->gameplayPanel->activeSelf());
    EXPECT_FALSE(truck.parkingSequence.running());
    EXPECT_EQ(mission->failText->text, "");
    EXPECT_FALSE(truck.GetComponent<Rigidbody>()->isKinematic());
  }
}

INSTANTIATE_TEST_SUITE_P(Tags, ZoneDispatch, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           // The index keeps the test names unique and tells apart tags that
                           // differ only in case: 0_Water and 22_water.
                           return std::to_string(info.index) + "_" + info.param.tag;
                         });

TEST_F(TruckTest, ParkingAndPickPointStartOnlyWhenNotDoneAndNoneIsRunning) {
  struct Case {
    const char* tag;
    bool parked, picked, running;
    bool starts;
  };
  // Each tag heeds its own flag and ignores the other's: ParkingPoint with `picked` set still
  // starts, and so does PickPoint with `parked` set. A running sequence holds back both.
  const Case cases[] = {
      {"ParkingPoint", false, false, false, true}, {"ParkingPoint", true, false, false, false},
      {"ParkingPoint", false, false, true, false}, {"ParkingPoint", false, true, false, true},
      {"PickPoint", false, false, false, true},    {"PickPoint", false, true, false, false},
      {"PickPoint", false, false, true, false},    {"PickPoint", true, false, false, true},
  };
  M_CarController& truck = SpawnTruck();
  mission->parkingFillBar = &Hidden("parkingFillBar")->AddComponent<Image>();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.tag << " parked " << c.parked << " picked " << c.picked << " running " << c.running);
    truck.isParked = c.parked;
    truck.isPicked = c.picked;
    // Something long holds the slot, as a parking or pick-up under way would.
    const SequenceHandle holder = c.running ? truck.StartSequence(truck.RotateTyres()) : SequenceHandle{};
    // With nothing running the holder is an empty handle, which also clears what the previous case
    // left in the slot.
    truck.parkingSequence = holder;
    mission->parkingFillBar->fillAmount = 0;
    GameObject& zone = Zone(c.tag);
    Enter(truck, zone);
    // For ParkingPoint with `running` set, the slot should still refer to the holder, so stopping
    // it makes running() false. Had the zone started its own sequence, the slot would refer to
    // that one and running() would stay true.
    holder.Stop();  // what is still running now was started by the zone
    EXPECT_EQ(truck.parkingSequence.running(), c.starts);
    EXPECT_TRUE(zone.activeSelf()) << "these zones stay for another try";
    truck.parkingSequence.Stop();
    Leave(truck);
  }
}

TEST_F(TruckTest, TheAttachButtonShowsInsideTheConnectorZoneOnly) {
  M_CarController& truck = SpawnTruck();
  GameObject& connector = Zone("TrailerConnector");
  GameObject& water = Zone("Kest");
  const GameObject& button = *mission->attachTrailerButton;
  Enter(truck, connector);
  EXPECT_TRUE(button.activeSelf());
  // Half out: one collider still inside keeps the button.
  truck.transform().GetChild(0).SetLocalPosition({0, 0, 3.5f});
  // Gives the moved collider's exit time to be noticed before the button is read.
  Frames(2);
  EXPECT_TRUE(button.activeSelf());
  Leave(truck);
  EXPECT_FALSE(button.activeSelf());
  Enter(truck, connector);
  EXPECT_TRUE(button.activeSelf());
  // `water` carries the Kest tag. No Leave comes first, so the button has to go because the truck
  // has moved out of the connector.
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
  // The last row shows that the zone is hidden even with no controller on it, while the next
  // checkpoint, the panel and the sound stay off.
  const Case cases[] = {
      {"with a message", true, true, true, true, 1},
      {"silent", true, false, true, false, 1},
      {"without a controller", false, false, false, false, 0},
  };
  M_CarController& truck = SpawnTruck();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one mission, so a sound, panel or text left by the case before would be
    // taken for this one's result.
    SoundManager::instance->StopOneShotClip();
    mission->messagePanel->SetActive(false);
    mission->messagetext->text.clear();
    GameObject& next = *Hidden("NextCheckPoint");
    GameObject& zone = Zone("checkPoint");
    if (c.controller) {
      auto& point = zone.AddComponent<CheckPointController>();
      point.nextCheckPoint = &next;
      point.showMessage = c.showMessage;
      // Set for the silent case too, so it is `showMessage` and not an empty text that keeps the
      // panel closed.
      point.message = "Turn left at the fuel station";
    }
    Enter(truck, zone);
    EXPECT_FALSE(zone.activeSelf()) << "passed once";
    EXPECT_EQ(next.activeSelf(), c.nextShown);
    EXPECT_EQ(mission->messagePanel->activeSelf(), c.messageShown);
    EXPECT_EQ(mission->messagetext->text, c.messageShown ? "Turn left at the fuel station" : "");
    EXPECT_EQ(Playing("checkPoint"), c.sounds);
    Leave(truck);
  }
}

TEST_F(TruckTest, ZonesThatStayRunTheirStepAgainOnEveryEntry) {
  M_CarController& truck = SpawnTruck();
  Rigidbody& body = *truck.GetComponent<Rigidbody>();
  for (const char* tag : {"RefuelTanker", "LifterUp", "LifterDown", "Kest"}) {
    SCOPED_TRACE(tag);
    // Kest answers with drag; the other three freeze the body and hide the HUD.
    const bool braking = tag == std::string_view("Kest");
    GameObject& zone = Zone(tag);
    for (int entry = 0; entry < 2; ++entry) {
      SCOPED_TRACE(entry);
      // Undo what the previous entry's step did, so this entry's step shows anew.
      mission->gameplayPanel->SetActive(true);
      body.SetIsKinematic(false);
      body.SetDrag(0);
      Enter(truck, zone);
      if (braking) {
        EXPECT_FLOAT_EQ(body.drag(), 20.0f);
      } else {
        EXPECT_FALSE(mission->gameplayPanel->activeSelf());
        EXPECT_TRUE(body.isKinematic());
      }
      Leave(truck);
    }
    EXPECT_TRUE(zone.activeSelf());
    // Ends any sequence the zone's step left running, so that it can't touch the body or the HUD
    // during the next tag's entries.
    truck.StopAllSequences();
    body.SetIsKinematic(true);
  }
}

TEST_F(TruckTest, AHiddenTruckEntersItsZoneAnewWhenShownAgain) {
  M_CarController& truck = SpawnTruck();
  GameObject& connector = Zone("TrailerConnector");
  Enter(truck, connector);
  // Switched off by hand, so that finding it on again proves a new entry and not a leftover of the
  // first.
  mission->attachTrailerButton->SetActive(false);
  truck.gameObject().SetActive(false);  // the pause screen hides the truck
  Frames(2);
  truck.gameObject().SetActive(true);
  Frames(2);
  EXPECT_TRUE(mission->attachTrailerButton->activeSelf());
  // If the first entry were still counted beside the new one, the button would stay on after this.
  Leave(truck);
  EXPECT_FALSE(mission->attachTrailerButton->activeSelf());
}

}  // namespace
}  // namespace truck::testing
