// The gameplay scene as the game ships it: the controller's references all point at the scene's objects
// (the paths scripts and tests press), every button calls an operation its target really has, the lists
// of level and truck names cover the menus, and the scene either plays the stored level or leads back
// to the menu when the level has no template.
#include <gmock/gmock.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/SceneLoader.h"
#include "mission/Confetti.h"
#include "mission/MissionController.h"
#include "platform/object/Registry.h"
#include "platform/object/Resources.h"
#include "platform/object/SceneManager.h"
#include "platform/store/Prefs.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"
#include "platform/vehicle/DrivingInput.h"
#include "support/EngineFixture.h"
#include "support/KeyScript.h"

namespace truck::testing {
namespace {

using ::testing::IsEmpty;

// Loads the shipped gameplay scene for a chosen stored level and inspects or plays it. Load stores
// the level and truck, loads the scene and hands back its controller; some tests then read the
// controller's references straight away, others run frames and press buttons by their object
// paths. Level 0 gives a playable mission, while level 30 lies past the last level name and is
// used where no level is wanted. The log capture belongs to the fixture, so it is already open
// when the scene loads.
class GamePlaySceneTest : public EngineTest {
 public:
  // Loads the scene for a stored level; its controller wakes with it, before any frame runs.
  MissionController& Load(int level) {
    // Both values have to be stored before the load, because the controller wakes during it and
    // would otherwise start with the old ones.
    Prefs::SetInt("CurrentLevel", level);
    Prefs::SetInt("CurrentVehicle", 0);
    // EXPECT is used here because GoogleTest's ASSERT macros return without a value and so do not
    // compile in a function that returns one.
    EXPECT_TRUE(engine().scenes().LoadSceneNow("GamePlay"));
    MissionController* gm = MissionController::instance.get();
    EXPECT_NE(gm, nullptr);
    return *gm;
  }
  // Counts 60 frames to the second and cuts off any fraction of a frame; 6 seconds are 360 frames.
  void RunSeconds(double seconds) { Frames(static_cast<int>(seconds * 60)); }
  // An unset reference turns into "<unset>", so it shows up as a readable mismatch instead of a
  // null dereference.
  static std::string PathOf(const Ref<GameObject>& o) { return o ? o->path() : "<unset>"; }
  template <class T>
  static std::string PathOf(const Ref<T>& c) {
    // A component is named by the object it sits on, so two components of one object give the same
    // path, as chaseCamera and flyBy both do with "GameplayCamera".
    return c ? c->gameObject().path() : "<unset>";
  }

  LogCapture log;
};

TEST_F(GamePlaySceneTest, EveryReferenceOfTheControllerPointsIntoTheScene) {
  MissionController& gm = Load(0);
  // The environment's own pieces (the crane object, the checkpoint materials) are the only ones left out.
  const std::vector<std::pair<const char*, std::string>> refs = {
      {"rain", PathOf(gm.rain)},
      {"pausePanel", PathOf(gm.pausePanel)},
      {"drivingHud", PathOf(gm.drivingHud)},
      {"missionCompletePanel", PathOf(gm.missionCompletePanel)},
      {"missionFailPanel", PathOf(gm.missionFailPanel)},
      {"messagePanel", PathOf(gm.messagePanel)},
      {"objectivePanel", PathOf(gm.objectivePanel)},
      {"controlsPanel", PathOf(gm.controlsPanel)},
      {"tutorialPanel", PathOf(gm.tutorialPanel)},
      {"loadingPanel", PathOf(gm.loadingPanel)},
      {"confetti", PathOf(gm.confetti)},
      {"coinsDeductedAnimation", PathOf(gm.coinsDeductedAnimation)},
      {"healthPanel", PathOf(gm.healthPanel)},
      {"healthBar", PathOf(gm.healthBar)},
      {"messageText", PathOf(gm.messageText)},
      {"levelText", PathOf(gm.levelText)},
      {"forkBar", PathOf(gm.forkBar)},
      {"clockText", PathOf(gm.clockText)},
      {"failCoinsText", PathOf(gm.failCoinsText)},
      {"rewardText", PathOf(gm.rewardText)},
      {"completeCoinsText", PathOf(gm.completeCoinsText)},
      {"failReasonText", PathOf(gm.failReasonText)},
      {"failCaption", PathOf(gm.failCaption)},
      {"pickUpBar", PathOf(gm.pickUpBar)},
      {"tripleRewardButton", PathOf(gm.tripleRewardButton)},
      {"fuelBar", PathOf(gm.fuelBar)},
      {"tankerBar", PathOf(gm.tankerBar)},
      {"waterBar", PathOf(gm.waterBar)},
      {"gear", PathOf(gm.gear)},
      {"chaseCamera", PathOf(gm.chaseCamera)},
      {"flyBy", PathOf(gm.flyBy)},
      {"environmentLoader", PathOf(gm.environmentLoader)},
  };
  const std::vector<std::pair<const char*, std::string>> expected = {
      {"rain", "Rain"},
      {"pausePanel", "Canvas/Pause"},
      {"drivingHud", "Canvas/Hud"},
      {"missionCompletePanel", "Canvas/Complete"},
      {"missionFailPanel", "Canvas/Fail"},
      {"messagePanel", "Canvas/Message"},
      {"objectivePanel", "Canvas/Objective"},
      {"controlsPanel", "Canvas/Controls"},
      {"tutorialPanel", "Canvas/Tutorial"},
      {"loadingPanel", "Canvas/Loading"},
      {"confetti", "Canvas/Confetti"},
      {"coinsDeductedAnimation", "Canvas/Hud/CoinsCut"},
      {"healthPanel", "Canvas/Hud/Health"},
      {"healthBar", "Canvas/Hud/Health/Bar"},
      {"messageText", "Canvas/Message/Text"},
      {"levelText", "Canvas/Hud/Level"},
      {"forkBar", "Canvas/Bars/LifterBar/Fill"},
      {"clockText", "Canvas/Hud/Timer"},
      {"failCoinsText", "Canvas/Fail/Coins"},
      {"rewardText", "Canvas/Complete/Reward"},
      {"completeCoinsText", "Canvas/Complete/Coins"},
      {"failReasonText", "Canvas/Fail/Reason"},
      {"failCaption", "Canvas/FailCaption"},
      {"pickUpBar", "Canvas/Hud/ParkingBar"},
      {"tripleRewardButton", "Canvas/Complete/Triple"},
      {"fuelBar", "Canvas/Bars/FuelBar/Fill"},
      {"tankerBar", "Canvas/Bars/RefuelBar/Fill"},
      {"waterBar", "Canvas/Bars/WaterBar/Fill"},
      {"gear", "Canvas/Hud/Gear"},
      {"chaseCamera", "GameplayCamera"},
      {"flyBy", "GameplayCamera"},
      {"environmentLoader", "Canvas/EnvLoading"},
  };
  EXPECT_EQ(refs, expected);

  // The controller hands the HUD's input to the truck; the confetti is the completion screen's.
  EXPECT_NE(gm.drivingHud->GetComponent<DrivingInput>(), nullptr);
  // A reference can point at the right path and still lack the behaviour, so the component itself
  // is looked up as well.
  EXPECT_NE(gm.confetti->GetComponent<Confetti>(), nullptr);
  // Leaving loads as soon as the panel shows; the city loads only when the controller asks.
  EXPECT_TRUE(gm.loadingPanel->GetComponent<SceneLoader>()->executeInStart);
  EXPECT_FALSE(gm.environmentLoader->executeInStart);
  // Both camera components sit on one object. Right after the load, with no frame run yet, neither
  // of them may be moving it.
  EXPECT_FALSE(gm.chaseCamera->following()) << "the fly-by comes first";
  EXPECT_FALSE(gm.flyBy->enabled());
}

TEST_F(GamePlaySceneTest, ActionButtonsStayUpWhenTheHudHidesAndStartHidden) {
  MissionController& gm = Load(0);
  // Pairs each reference with the name of its object under Canvas/Actions, which is not always the
  // field's name: dropTrailerPanel points at "DropTrailer". A new action button needs a row here
  // to be checked.
  const std::vector<std::pair<Ref<GameObject>, const char*>> buttons = {
      {gm.coupleTrailerButton, "CoupleTrailer"},
      {gm.craneLowerButton, "CraneLower"},
      {gm.craneRotateButton, "CraneRotate"},
      {gm.fillFuelButton, "FillFuel"},
      {gm.dropTrailerPanel, "DropTrailer"},
      {gm.takeOverTrailerPanel, "TakeOverTrailer"},
      {gm.carLowerButton, "CarLower"},
      {gm.carUpperButton, "CarUpper"},
      {gm.truckLowerButton, "TruckLower"},
      {gm.truckUpperButton, "TruckUpper"},
      {gm.refuelTankerButton, "RefuelTanker"},
      {gm.openBottomRampButton, "OpenBottomRamp"},
      {gm.liftForkButton, "LiftFork"},
      {gm.lowerForkButton, "LowerFork"},
      {gm.carFinalPositionButton, "CarFinalPosition"},
      {gm.putOutFireButton, "PutOutFire"},
      {gm.deliverFoodButton, "DeliverFood"},
  };
  for (const auto& [button, name] : buttons) {
    SCOPED_TRACE(name);
    // Stops the test on an unset reference, since the lines below dereference it.
    ASSERT_TRUE(button);
    // The buttons hang under Canvas/Actions, beside Canvas/Hud and not below it. That is what lets
    // them stay up while the HUD is switched off.
    EXPECT_EQ(button->path(), std::string("Canvas/Actions/") + name);
    EXPECT_FALSE(button->activeSelf());
    EXPECT_NE(button->GetComponent<Button>(), nullptr);
    // The steps offer their button while they hold the driving HUD down.
    gm.drivingHud->SetActive(false);
    button->SetActive(true);
    // activeInHierarchy also needs every parent to be active, so this would fail for a button
    // placed under the hidden HUD, where activeSelf would still be true.
    EXPECT_TRUE(button->activeInHierarchy());
    // Hidden again so that the next button is tried with this one off.
    button->SetActive(false);
  }
  // The references name the fill image, such as Canvas/Bars/FuelBar/Fill, but what gets shown and
  // hidden is its parent group. The HUD is still down from the loop above, so this also proves
  // that the bars do not depend on it.
  for (const Ref<Image>& bar : {gm.fuelBar, gm.tankerBar, gm.waterBar, gm.forkBar}) {
    ASSERT_TRUE(bar);
    GameObject& group = bar->transform().parent()->gameObject();
    SCOPED_TRACE(group.path());
    EXPECT_FALSE(group.activeSelf());
    group.SetActive(true);
    EXPECT_TRUE(bar->gameObject().activeInHierarchy()) << "its step fills it with the HUD down";
    group.SetActive(false);
  }
  // This bar lives inside the HUD, at Canvas/Hud/ParkingBar, so it is not tried with the HUD down
  // like the four above.
  EXPECT_FALSE(gm.pickUpBar->gameObject().activeSelf()) << "only a pick-up shows its bar";
}

TEST_F(GamePlaySceneTest, EveryButtonCallsAnOperationItsTargetHas) {
  Load(0);
  GameObject* canvas = FindGameObject("Canvas");
  ASSERT_NE(canvas, nullptr);
  int bound = 0;
  std::vector<std::string> unbound;
  // Passing true takes in inactive objects as well; without it the buttons of panels that are
  // hidden at the start would be skipped.
  for (const Button* button : canvas->GetComponentsInChildren<Button>(true)) {
    const std::string path = button->gameObject().path();
    SCOPED_TRACE(path);
    // A button may be bound on click, on press or on release, and a binding in any one of these
    // lists is enough. The lists are held by pointer, so nothing is copied.
    const auto lists = {&button->onClick, &button->onPress, &button->onRelease};
    bool any = false;
    for (const std::vector<OpBinding>* list : lists)
      for (const OpBinding& b : *list) {
        any = true;
        ++bound;
        // A binding is checked in order: target set, component type registered, operation known,
        // component present on the target. The ASSERTs stand where the next lines would
        // dereference a null.
        ASSERT_TRUE(b.target) << b.component << "." << b.op;
        const ComponentType* type = Registry::Instance().Find(b.component);
        ASSERT_NE(type, nullptr) << b.component;
        // The lookup takes the argument along with the name, so an operation bound with an
        // argument it does not accept is meant to be caught too.
        EXPECT_NE(type->FindOp(b.op, b.arg), nullptr) << b.component << "." << b.op;
        bool has = false;
        // A registered type is not enough: the target object itself must carry a component of that
        // type. Once one is found, the flag stays true for the rest of the loop.
        for (const auto& c : b.target->components()) has = has || type->isInstance(*c);
        EXPECT_TRUE(has) << b.target->path() << " has no " << b.component << " for " << b.op;
      }
    // Collected rather than failed on the spot, so that one failure lists every idle button
    // together.
    if (!any) unbound.push_back(path);
  }
  // Guards against passing on nothing: if the search found no buttons, the loops above would check
  // nothing and the unbound list would be empty.
  EXPECT_GT(bound, 30);
  EXPECT_THAT(unbound, ::testing::IsEmpty()) << "every button does something";
}

TEST_F(GamePlaySceneTest, NamesEveryLevelAndEveryTruckOfTheMenus) {
  const MissionController& gm = Load(0);
  // The position in the list is the stored level number, so the names run from Level0 to Level29
  // and 30 is the first number without one.
  ASSERT_EQ(gm.levelNames.size(), 30u);
  for (std::size_t i = 0; i < gm.levelNames.size(); ++i)
    EXPECT_EQ(gm.levelNames[i], "Level" + std::to_string(i));
  ASSERT_EQ(gm.truckNames.size(), 10u);
  for (std::size_t i = 0; i < gm.truckNames.size(); ++i) {
    const std::string& name = gm.truckNames[i];
    // The underscore closes the number, so that "Truck1_" could not be mistaken for the start of
    // "Truck10_".
    EXPECT_THAT(name, ::testing::StartsWith("Truck" + std::to_string(i) + "_")) << "in index order";
    // The controller only holds names, so a renamed or deleted prefab would otherwise go unnoticed
    // until that truck is chosen.
    EXPECT_TRUE(std::filesystem::exists(engine().resources().PrefabPath("Trucks/" + name))) << name;
  }
}

TEST_F(GamePlaySceneTest, ALevelWithoutTemplateLeadsBackToTheMenu) {
  // Past the last level name there is certainly no template, whatever levels exist so far.
  Load(30);
  // An error is the expected outcome here, which is why this test does not ask for an empty log at
  // its end.
  EXPECT_TRUE(log.ContainsError("No level template")) << ::testing::PrintToString(log.Errors());
  EXPECT_TRUE(FindGameObject("Canvas/Loading")) << "the leaving screen is up";
  RunSeconds(6);
  // Compares the whole list, so the gameplay scene must be gone as well; finding the menu loaded
  // on top of it would not do.
  EXPECT_EQ(engine().scenes().loadedSceneNames(), std::vector<std::string>{"MainMenu"});
}

TEST_F(GamePlaySceneTest, TheFirstLevelLoadsTheCityAndLeadsFromTheObjectiveToTheHud) {
  MissionController& gm = Load(0);
  RunSeconds(2);  // the city's loading screen runs for a second
  // The city is loaded next to the gameplay scene, whose controller is still in use below, so the
  // check asks for one entry and not for the whole list.
  EXPECT_THAT(engine().scenes().loadedSceneNames(), ::testing::Contains("City_1"));
  EXPECT_FALSE(gm.environmentLoader->gameObject().activeSelf()) << "the city's loading screen goes";
  ASSERT_TRUE(gm.spawnedVehicle);
  // The truck is already there, but the HUD has to wait until the objective is accepted.
  EXPECT_FALSE(gm.drivingHud->activeSelf());
  RunSeconds(8);  // the opening fly-by, then the objective
  ASSERT_TRUE(gm.objectivePanel->activeSelf());
  ASSERT_TRUE(Ui::Click("Canvas/Objective/Start"));
  EXPECT_FALSE(gm.objectivePanel->activeSelf());
  EXPECT_TRUE(gm.drivingHud->activeSelf());
  // Stored levels count from 0 and the label counts from 1, so stored level 0 reads "LEVEL: 1".
  EXPECT_EQ(gm.levelText->text, "LEVEL: 1");
  EXPECT_THAT(log.Errors(), IsEmpty());
}

// What a person at the keyboard or the mouse does reaches the spawned truck through the HUD.
TEST_F(GamePlaySceneTest, TheKeysAndTheHudButtonsDriveTheSpawnedTruck) {
  auto keys = std::make_unique<KeyScript>();
  // The reference is taken before the pointer is moved into the engine. From then on the engine
  // owns the script, and the test goes on queueing keys through the reference.
  KeyScript& script = *keys;
  engine().SetInputSource(std::move(keys));
  MissionController& gm = Load(0);
  RunSeconds(10);
  ASSERT_TRUE(Ui::Click("Canvas/Objective/Start"));
  const Transform& truck = gm.spawnedVehicle->transform();
  // The start position and heading are copied when the lambda is made, while the truck is read
  // afresh on each call. The result is the signed distance along the first heading: it grows going
  // forward and shrinks going back.
  const auto metresAhead = [&, start = truck.position(), ahead = truck.forward()] {
    return glm::dot(truck.position() - start, ahead);
  };

  script.Queue(Key::W, true);
  RunSeconds(3);
  // A queued key stays down until its release is queued, so W has to be let go before Space is
  // held to stop the truck.
  script.Queue(Key::W, false);
  script.Queue(Key::Space, true);
  RunSeconds(3);
  script.Queue(Key::Space, false);
  // Kept as the mark for the second half, which measures the way back from where the keys left the
  // truck.
  const float byKeys = metresAhead();
  EXPECT_GT(byKeys, 5.0f) << "W drives it forward, Space stops it";

  // The gear button, then the HUD's throttle held like a finger: backwards.
  ASSERT_TRUE(Ui::Click("Canvas/Hud/Gear"));
  // Press without Release keeps the pedal down across the three seconds; a Click would let it go
  // at once.
  ASSERT_TRUE(Ui::Press("Canvas/Hud/Race"));
  RunSeconds(3);
  ASSERT_TRUE(Ui::Release("Canvas/Hud/Race"));
  // With a stop at 12 m, for example, the truck must end up below 10 m.
  EXPECT_LT(metresAhead(), byKeys - 2.0f) << "in reverse it backs up";
  EXPECT_THAT(log.Errors(), IsEmpty());
}

TEST_F(GamePlaySceneTest, HelpShowsTheTutorialWhichLeadsThroughTheControlsBackToTheObjective) {
  MissionController& gm = Load(30);  // the panels do not need a level
  // With no level to lead there, the objective panel is opened by hand, as its Help button is
  // where the chain of panels begins.
  gm.objectivePanel->SetActive(true);
  ASSERT_TRUE(Ui::Click("Canvas/Objective/Help"));
  EXPECT_FALSE(gm.objectivePanel->activeSelf());
  EXPECT_TRUE(gm.tutorialPanel->activeSelf());
  ASSERT_TRUE(Ui::Click("Canvas/Tutorial/Close"));
  EXPECT_FALSE(gm.tutorialPanel->activeSelf());
  EXPECT_TRUE(gm.controlsPanel->activeSelf());
  // Choosing a steering mode does three things at once: it closes the controls, brings the
  // objective back and sets the mode for all driving input.
  ASSERT_TRUE(Ui::Click("Canvas/Controls/Wheel"));
  EXPECT_FALSE(gm.controlsPanel->activeSelf());
  EXPECT_TRUE(gm.objectivePanel->activeSelf());
  EXPECT_EQ(DrivingInput::steeringMode(), SteeringMode::Wheel);
  DrivingInput::SetSteeringMode(SteeringMode::Buttons);  // global: back to the default for later tests
}

}  // namespace
}  // namespace truck::testing
