// The gameplay scene as the game ships it: the controller's references all point at the scene's objects
// (the paths scripts and tests press), every button calls an operation its target really has, the lists
// of level and truck names cover the menus, and the scene either plays the stored level or leads back
// to the menu when the level has no template.
#include <gmock/gmock.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "gameplay/Confetti.h"
#include "gameplay/GameManager.h"
#include "core/SceneLoader.h"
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

class GamePlaySceneTest : public EngineTest {
 public:
  // Loads the scene for a stored level; its controller wakes with it, before any frame runs.
  GameManager& Load(int level) {
    Prefs::SetInt("CurrentLevel", level);
    Prefs::SetInt("CurrentVehicle", 0);
    EXPECT_TRUE(engine().scenes().LoadSceneNow("GamePlay"));
    GameManager* gm = GameManager::instance.get();
    EXPECT_NE(gm, nullptr);
    return *gm;
  }
  void RunSeconds(double seconds) { Frames(static_cast<int>(seconds * 60)); }
  static std::string PathOf(const Ref<GameObject>& o) { return o ? o->path() : "<unset>"; }
  template <class T>
  static std::string PathOf(const Ref<T>& c) {
    return c ? c->gameObject().path() : "<unset>";
  }

  LogCapture log;
};

TEST_F(GamePlaySceneTest, EveryReferenceOfTheControllerPointsIntoTheScene) {
  GameManager& gm = Load(0);
  // The environment's own pieces (the crane object, the checkpoint materials) are the only ones left out.
  const std::vector<std::pair<const char*, std::string>> refs = {
      {"rain", PathOf(gm.rain)},
      {"pausePanel", PathOf(gm.pausePanel)},
      {"gameplayPanel", PathOf(gm.gameplayPanel)},
      {"missionCompletePanel", PathOf(gm.missionCompletePanel)},
      {"missionFailPanel", PathOf(gm.missionFailPanel)},
      {"messagePanel", PathOf(gm.messagePanel)},
      {"objectivePanel", PathOf(gm.objectivePanel)},
      {"ControlsPanel", PathOf(gm.ControlsPanel)},
      {"startPanel", PathOf(gm.startPanel)},
      {"loadingPanel", PathOf(gm.loadingPanel)},
      {"confettiObj", PathOf(gm.confettiObj)},
      {"coinsCutAnim", PathOf(gm.coinsCutAnim)},
      {"HealthRef", PathOf(gm.HealthRef)},
      {"healthBar", PathOf(gm.healthBar)},
      {"messagetext", PathOf(gm.messagetext)},
      {"LevelNo", PathOf(gm.LevelNo)},
      {"lifterFillBar", PathOf(gm.lifterFillBar)},
      {"timerText", PathOf(gm.timerText)},
      {"coinsTextGameover", PathOf(gm.coinsTextGameover)},
      {"levelCompleteRewardText", PathOf(gm.levelCompleteRewardText)},
      {"coinsTextGameComplete", PathOf(gm.coinsTextGameComplete)},
      {"failReasonText", PathOf(gm.failReasonText)},
      {"failText", PathOf(gm.failText)},
      {"parkingFillBar", PathOf(gm.parkingFillBar)},
      {"tripleRewardButton", PathOf(gm.tripleRewardButton)},
      {"fuelFillBar", PathOf(gm.fuelFillBar)},
      {"refulerTankerBar", PathOf(gm.refulerTankerBar)},
      {"waterBar", PathOf(gm.waterBar)},
      {"gear", PathOf(gm.gear)},
      {"chaseCamera", PathOf(gm.chaseCamera)},
      {"cameraFly", PathOf(gm.cameraFly)},
      {"SceneLoaderObj", PathOf(gm.SceneLoaderObj)},
  };
  const std::vector<std::pair<const char*, std::string>> expected = {
      {"rain", "Rain"},
      {"pausePanel", "Canvas/Pause"},
      {"gameplayPanel", "Canvas/Hud"},
      {"missionCompletePanel", "Canvas/Complete"},
      {"missionFailPanel", "Canvas/Fail"},
      {"messagePanel", "Canvas/Message"},
      {"objectivePanel", "Canvas/Objective"},
      {"ControlsPanel", "Canvas/Controls"},
      {"startPanel", "Canvas/Tutorial"},
      {"loadingPanel", "Canvas/Loading"},
      {"confettiObj", "Canvas/Confetti"},
      {"coinsCutAnim", "Canvas/Hud/CoinsCut"},
      {"HealthRef", "Canvas/Hud/Health"},
      {"healthBar", "Canvas/Hud/Health/Bar"},
      {"messagetext", "Canvas/Message/Text"},
      {"LevelNo", "Canvas/Hud/Level"},
      {"lifterFillBar", "Canvas/Bars/LifterBar/Fill"},
      {"timerText", "Canvas/Hud/Timer"},
      {"coinsTextGameover", "Canvas/Fail/Coins"},
      {"levelCompleteRewardText", "Canvas/Complete/Reward"},
      {"coinsTextGameComplete", "Canvas/Complete/Coins"},
      {"failReasonText", "Canvas/Fail/Reason"},
      {"failText", "Canvas/FailCaption"},
      {"parkingFillBar", "Canvas/Hud/ParkingBar"},
      {"tripleRewardButton", "Canvas/Complete/Triple"},
      {"fuelFillBar", "Canvas/Bars/FuelBar/Fill"},
      {"refulerTankerBar", "Canvas/Bars/RefuelBar/Fill"},
      {"waterBar", "Canvas/Bars/WaterBar/Fill"},
      {"gear", "Canvas/Hud/Gear"},
      {"chaseCamera", "GameplayCamera"},
      {"cameraFly", "GameplayCamera"},
      {"SceneLoaderObj", "Canvas/EnvLoading"},
  };
  EXPECT_EQ(refs, expected);

  // The controller hands the HUD's input to the truck; the confetti is the completion screen's.
  EXPECT_NE(gm.gameplayPanel->GetComponent<DrivingInput>(), nullptr);
  EXPECT_NE(gm.confettiObj->GetComponent<Confetti>(), nullptr);
  // Leaving loads as soon as the panel shows; the city loads only when the controller asks.
  EXPECT_TRUE(gm.loadingPanel->GetComponent<SceneLoader>()->executeInStart);
  EXPECT_FALSE(gm.SceneLoaderObj->executeInStart);
  EXPECT_FALSE(gm.chaseCamera->following()) << "the fly-by comes first";
  EXPECT_FALSE(gm.cameraFly->enabled());
}

TEST_F(GamePlaySceneTest, ActionButtonsStayUpWhenTheHudHidesAndStartHidden) {
  GameManager& gm = Load(0);
  const std::vector<std::pair<Ref<GameObject>, const char*>> buttons = {
      {gm.attachTrailerButton, "AttachTrailer"}, {gm.craneLowerButton, "CraneLower"},
      {gm.craneRotateButton, "CraneRotate"},     {gm.fuelButton, "Fuel"},
      {gm.disattached, "Disattached"},           {gm.attached, "Attached"},
      {gm.carLowerButton, "CarLower"},           {gm.carUpperButton, "CarUpper"},
      {gm.truckLowerButton, "TruckLower"},       {gm.truckUpperButton, "TruckUpper"},
      {gm.refuelTankerButton, "RefuelTanker"},   {gm.openBottomRampButton, "OpenBottomRamp"},
      {gm.lifterUpButton, "LifterUp"},           {gm.lifterDownButton, "LifterDown"},
      {gm.carFinalpostion, "CarFinalPosition"},  {gm.carfire, "CarFire"},
      {gm.fooddilvery, "FoodDelivery"},
  };
  for (const auto& [button, name] : buttons) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->path(), std::string("Canvas/Actions/") + name);
    EXPECT_FALSE(button->activeSelf());
    EXPECT_NE(button->GetComponent<Button>(), nullptr);
    // The steps offer their button while they hold the driving HUD down.
    gm.gameplayPanel->SetActive(false);
    button->SetActive(true);
    EXPECT_TRUE(button->activeInHierarchy());
    button->SetActive(false);
  }
  for (const Ref<Image>& bar : {gm.fuelFillBar, gm.refulerTankerBar, gm.waterBar, gm.lifterFillBar}) {
    ASSERT_TRUE(bar);
    GameObject& group = bar->transform().parent()->gameObject();
    SCOPED_TRACE(group.path());
    EXPECT_FALSE(group.activeSelf());
    group.SetActive(true);
    EXPECT_TRUE(bar->gameObject().activeInHierarchy()) << "its step fills it with the HUD down";
    group.SetActive(false);
  }
  EXPECT_FALSE(gm.parkingFillBar->gameObject().activeSelf()) << "only a pick-up shows its bar";
}

TEST_F(GamePlaySceneTest, EveryButtonCallsAnOperationItsTargetHas) {
  Load(0);
  GameObject* canvas = FindGameObject("Canvas");
  ASSERT_NE(canvas, nullptr);
  int bound = 0;
  std::vector<std::string> unbound;
  for (const Button* button : canvas->GetComponentsInChildren<Button>(true)) {
    const std::string path = button->gameObject().path();
    SCOPED_TRACE(path);
    const auto lists = {&button->onClick, &button->onPress, &button->onRelease};
    bool any = false;
    for (const std::vector<OpBinding>* list : lists)
      for (const OpBinding& b : *list) {
        any = true;
        ++bound;
        ASSERT_TRUE(b.target) << b.component << "." << b.op;
        const ComponentType* type = Registry::Instance().Find(b.component);
        ASSERT_NE(type, nullptr) << b.component;
        EXPECT_NE(type->FindOp(b.op, b.arg), nullptr) << b.component << "." << b.op;
        bool has = false;
        for (const auto& c : b.target->components()) has = has || type->isInstance(*c);
        EXPECT_TRUE(has) << b.target->path() << " has no " << b.component << " for " << b.op;
      }
    if (!any) unbound.push_back(path);
  }
  EXPECT_GT(bound, 30);
  // Only the transport steps, whose operations come with the transport levels, are left without one.
  EXPECT_THAT(unbound, ::testing::UnorderedElementsAre(
                           "Canvas/Actions/CarLower", "Canvas/Actions/CarUpper", "Canvas/Actions/TruckLower",
                           "Canvas/Actions/TruckUpper", "Canvas/Actions/OpenBottomRamp",
                           "Canvas/Actions/CarFinalPosition"));
}

TEST_F(GamePlaySceneTest, NamesEveryLevelAndEveryTruckOfTheMenus) {
  const GameManager& gm = Load(0);
  ASSERT_EQ(gm.levelsString.size(), 30u);
  for (std::size_t i = 0; i < gm.levelsString.size(); ++i)
    EXPECT_EQ(gm.levelsString[i], "Level" + std::to_string(i));
  ASSERT_EQ(gm.trucksString.size(), 10u);
  for (std::size_t i = 0; i < gm.trucksString.size(); ++i) {
    const std::string& name = gm.trucksString[i];
    EXPECT_THAT(name, ::testing::StartsWith("Truck" + std::to_string(i) + "_")) << "in index order";
    EXPECT_TRUE(std::filesystem::exists(engine().resources().PrefabPath("Trucks/" + name))) << name;
  }
}

TEST_F(GamePlaySceneTest, ALevelWithoutTemplateLeadsBackToTheMenu) {
  // Past the last level name there is certainly no template, whatever levels exist so far.
  Load(30);
  EXPECT_TRUE(log.ContainsError("No level template")) << ::testing::PrintToString(log.Errors());
  EXPECT_TRUE(FindGameObject("Canvas/Loading")) << "the leaving screen is up";
  RunSeconds(6);
  EXPECT_EQ(engine().scenes().loadedSceneNames(), std::vector<std::string>{"MainMenu"});
}

TEST_F(GamePlaySceneTest, TheFirstLevelLoadsTheCityAndLeadsFromTheObjectiveToTheHud) {
  GameManager& gm = Load(0);
  RunSeconds(2);  // the city's loading screen runs for a second
  EXPECT_THAT(engine().scenes().loadedSceneNames(), ::testing::Contains("City_1"));
  EXPECT_FALSE(gm.SceneLoaderObj->gameObject().activeSelf()) << "the city's loading screen goes";
  ASSERT_TRUE(gm.vehicleObj);
  EXPECT_FALSE(gm.gameplayPanel->activeSelf());
  RunSeconds(8);  // the opening fly-by, then the objective
  ASSERT_TRUE(gm.objectivePanel->activeSelf());
  ASSERT_TRUE(Ui::Click("Canvas/Objective/Start"));
  EXPECT_FALSE(gm.objectivePanel->activeSelf());
  EXPECT_TRUE(gm.gameplayPanel->activeSelf());
  EXPECT_EQ(gm.LevelNo->text, "LEVEL: 1");
  EXPECT_THAT(log.Errors(), IsEmpty());
}

// What a person at the keyboard or the mouse does reaches the spawned truck through the HUD.
TEST_F(GamePlaySceneTest, TheKeysAndTheHudButtonsDriveTheSpawnedTruck) {
  auto keys = std::make_unique<KeyScript>();
  KeyScript& script = *keys;
  engine().SetInputSource(std::move(keys));
  GameManager& gm = Load(0);
  RunSeconds(10);
  ASSERT_TRUE(Ui::Click("Canvas/Objective/Start"));
  const Transform& truck = gm.vehicleObj->transform();
  const auto metresAhead = [&, start = truck.position(), ahead = truck.forward()] {
    return glm::dot(truck.position() - start, ahead);
  };

  script.Queue(Key::W, true);
  RunSeconds(3);
  script.Queue(Key::W, false);
  script.Queue(Key::Space, true);
  RunSeconds(3);
  script.Queue(Key::Space, false);
  const float byKeys = metresAhead();
  EXPECT_GT(byKeys, 5.0f) << "W drives it forward, Space stops it";

  // The gear button, then the HUD's throttle held like a finger: backwards.
  ASSERT_TRUE(Ui::Click("Canvas/Hud/Gear"));
  ASSERT_TRUE(Ui::Press("Canvas/Hud/Race"));
  RunSeconds(3);
  ASSERT_TRUE(Ui::Release("Canvas/Hud/Race"));
  EXPECT_LT(metresAhead(), byKeys - 2.0f) << "in reverse it backs up";
  EXPECT_THAT(log.Errors(), IsEmpty());
}

TEST_F(GamePlaySceneTest, HelpShowsTheTutorialWhichLeadsThroughTheControlsBackToTheObjective) {
  GameManager& gm = Load(30);  // the panels do not need a level
  gm.objectivePanel->SetActive(true);
  ASSERT_TRUE(Ui::Click("Canvas/Objective/Help"));
  EXPECT_FALSE(gm.objectivePanel->activeSelf());
  EXPECT_TRUE(gm.startPanel->activeSelf());
  ASSERT_TRUE(Ui::Click("Canvas/Tutorial/Close"));
  EXPECT_FALSE(gm.startPanel->activeSelf());
  EXPECT_TRUE(gm.ControlsPanel->activeSelf());
  ASSERT_TRUE(Ui::Click("Canvas/Controls/Wheel"));
  EXPECT_FALSE(gm.ControlsPanel->activeSelf());
  EXPECT_TRUE(gm.objectivePanel->activeSelf());
  EXPECT_EQ(DrivingInput::steeringMode(), SteeringMode::Wheel);
  DrivingInput::SetSteeringMode(SteeringMode::Buttons);  // global: back to the default for later tests
}

}  // namespace
}  // namespace truck::testing
