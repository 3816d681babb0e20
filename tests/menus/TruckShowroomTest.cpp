// The truck showroom as the menu scene holds it: the showroom panel prefab wired to five trucks, the
// orbit rig, the tour's viewpoints and the neighbouring panels.
#include <gmock/gmock.h>

#include <cmath>

#include "core/CoinWallet.h"
#include "core/ProgressKeys.h"
#include "core/SoundPlayer.h"
#include "menus/TruckShowroom.h"
#include "platform/audio/AudioSystem.h"
#include "platform/object/ContentLoader.h"
#include "platform/store/Prefs.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

// Drives the truck showroom through a whole menu scene, by calling the component or by clicking
// the prefab's buttons, and checks what is visible, stored and heard afterwards. The fixture
// builds this scene with the Vehicles panel inactive, so a test can write the stored purchases and
// the balance first and then call OpenPanel. The wallet, the sound player and the orbit camera
// take part as real components, and the tests read their state directly. Later tests run game time
// forward for the rating bars and the full view tour, and feed pointer movement through an input
// source to turn the camera.
const Json kScene = Json::parse(R"([
  {"name": "Wallet", "components": [{"type": "CoinWallet"}]},
  {"name": "Sound", "components": [{"type": "SoundPlayer", "effectsSource": "Sound/Effects",
     "buttonClickClip": "audio/click.wav", "purchaseClip": "audio/purchase.wav"}],
   "children": [{"name": "Effects", "components": [{"type": "AudioSource", "playOnAwake": false}]}]},
  {"name": "OrbitRig", "children": [
    {"name": "Camera", "transform": {"position": [0, 2, -8]}, "components": [{"type": "OrbitCamera"}]}]},
  {"name": "Pos1", "active": false}, {"name": "Pos2", "active": false},
  {"name": "Pos3", "active": false}, {"name": "Pos4", "active": false},
  {"name": "Truck0", "active": false}, {"name": "Truck1", "active": false},
  {"name": "Truck2", "active": false}, {"name": "Truck3", "active": false},
  {"name": "Truck4", "active": false},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Main", "active": false},
    {"name": "Levels", "active": false},
    {"name": "Vehicles", "prefab": "Menu/VehicleSelectionPanel", "active": false, "components": [
       {"type": "TruckShowroom", "levelSelectionPanel": "Canvas/Levels", "mainPanel": "Canvas/Main",
        "orbitRig": "OrbitRig", "orbitCamera": "OrbitRig/Camera",
        "tourViewpoints": ["Pos1", "Pos2", "Pos3", "Pos4"],
        "trucks": [
          {"truck": "Truck0", "price": 0, "speed": 0.4, "brake": 0.3, "handling": 0.2, "orbitYaw": 10},
          {"truck": "Truck1", "price": 1000, "speed": 0.5, "brake": 0.4, "handling": 0.5, "orbitYaw": 20},
          {"truck": "Truck2", "price": 2500, "speed": 0.6, "brake": 0.5, "handling": 0.7, "orbitYaw": 30},
          {"truck": "Truck3", "price": 25000, "speed": 0.8, "brake": 0.6, "handling": 0.6, "orbitYaw": 40},
          {"truck": "Truck4", "price": 40000, "speed": 1.0, "brake": 0.9, "handling": 0.8, "orbitYaw": 50}]}]}]}
])");

class Showroom : public EngineTest {
 public:
  Showroom() { BuildMenu(); }
  // Kept apart from the constructor so that a test can call it again after restarting the engine.
  // The objects are all built before the scene is activated, and the closing frame lets the menu
  // run once before a test touches it.
  void BuildMenu() {
    menu_ = &world().CreateScene("MainMenu", false);
    ContentLoader loader(world(), engine().resources());
    EXPECT_TRUE(loader.BuildObjects(*menu_, kScene, "menu scene"));
    world().ActivateScene(*menu_);
    world().SetActiveScene(*menu_);
    Frames(1);
  }
  // A top-level object of the menu, shown or not.
  GameObject& Top(const std::string& name) {
    // Goes through the scene's root list, which includes inactive objects such as the trucks and
    // viewpoints.
    for (GameObject* o : menu_->GetRootGameObjects())
      if (o->name() == name) return *o;
    // A reference has to be returned even when nothing matches, so the failure is recorded and the
    // first root object stands in.
    ADD_FAILURE() << "no " << name;
    return *menu_->GetRootGameObjects().front();
  }
  GameObject& Object(const std::string& path) {
    Transform* t = world().Find("Canvas")->transform().Find(path);
    EXPECT_NE(t, nullptr) << path;
    return t->gameObject();
  }
  // Takes the parents into account: a button inside a hidden Controls object counts as not shown.
  bool Shown(const std::string& path) { return Object(path).activeInHierarchy(); }
  TruckShowroom& showroom() { return *Object("Vehicles").GetComponent<TruckShowroom>(); }
  OrbitCamera& orbit() {
    return *Top("OrbitRig").transform().Find("Camera")->gameObject().GetComponent<OrbitCamera>();
  }
  // The frame run here is also the first step of the rating bars, which the bar test counts.
  void OpenPanel() {
    Object("Vehicles").SetActive(true);
    Frames(1);
  }
  float Fill(const std::string& bar) {
    return Object("Vehicles/Controls/Ratings/" + bar + "/Fill").GetComponent<Image>()->fillAmount;
  }
  // Collects every active truck and not just the first, so a comparison with {2} also proves that
  // the truck shown before was hidden.
  std::vector<int> TrucksShown() {
    std::vector<int> shown;
    for (int i = 0; i < 5; ++i)
      if (Top("Truck" + std::to_string(i)).activeSelf()) shown.push_back(i);
    return shown;
  }
  // Counts the sounds playing at this moment, so callers compare the count before and after an
  // action without running frames between. The null check keeps a sound without a clip from
  // matching a clip that was not loaded.
  int Sounding(const std::shared_ptr<AudioClip>& clip) {
    int n = 0;
    for (const auto& s : AudioSystem::Current().Playing())
      if (s.clip && s.clip == clip) ++n;
    return n;
  }
  int Clicks() { return Sounding(SoundPlayer::instance->buttonClickClip); }
  int Purchases() { return Sounding(SoundPlayer::instance->purchaseClip); }
  CoinWallet& data() { return *CoinWallet::Instance(); }
  // Goes forward only, and plays a click for each step. The number must be at most 4, because Next
  // stays at the last truck and the loop would not end.
  void StepTo(int truck) {
    while (showroom().shownTruck < truck) showroom().Next();
  }

 private:
  // Points into the current world, so it has to be refreshed through BuildMenu after a restart.
  Scene* menu_ = nullptr;
};

TEST_F(Showroom, OpeningShowsTruckZeroOwnedWithNoWayBack) {
  OpenPanel();
  EXPECT_EQ(TrucksShown(), std::vector<int>{0});
  EXPECT_FALSE(Shown("Vehicles/Controls/Prev"));
  EXPECT_TRUE(Shown("Vehicles/Controls/Next"));
  EXPECT_TRUE(Shown("Vehicles/Controls/Select"));
  EXPECT_FALSE(Shown("Vehicles/Controls/Buy"));
  EXPECT_FLOAT_EQ(orbit().desiredDistance, 7.4f);
  // Truck 0 is owned although nothing was stored for it.
  EXPECT_EQ(showroom().trucksOwned, (std::vector<bool>{true, false, false, false, false}));
}

// One step of a walk along the showroom, and what the player sees after it.
struct Step {
  const char* op;  // "Next" or "Previous"
  int truck;       // the one shown after the step
  bool prev, next, select, buy;
  const char* price;  // the price text, when the buy button is shown
};

TEST_F(Showroom, SteppingThroughTheTrucksRefreshesTheShowroom) {
  // Stored before the panel opens, so truck 2 should offer Select where its unowned neighbours
  // offer Buy.
  Prefs::SetInt(keys::Vehicle(2), 1);  // bought on an earlier visit
  OpenPanel();
  // Runs from one end to the other and back, with an extra step against each end.
  const Step walk[] = {
      {"Previous", 0, false, true, true, false, nullptr},  // at truck 0: only the click
      {"Next", 1, true, true, false, true, "BUY: 1000"},
      {"Next", 2, true, true, true, false, nullptr},
      {"Next", 3, true, true, false, true, "BUY: 25000"},
      {"Next", 4, true, false, false, true, "BUY: 40000"},
      {"Next", 4, true, false, false, true, "BUY: 40000"},  // at the last truck: only the click
      {"Previous", 3, true, true, false, true, "BUY: 25000"},
      {"Previous", 2, true, true, true, false, nullptr},
      {"Previous", 1, true, true, false, true, "BUY: 1000"},
      {"Previous", 0, false, true, true, false, nullptr},
  };
  for (const Step& step : walk) {
    const int truckBefore = showroom().shownTruck;
    SCOPED_TRACE(std::string(step.op) + " from truck " + std::to_string(truckBefore));
    // No frame runs inside the loop, so earlier clicks are still counted and one step has to raise
    // the number by exactly one.
    const int clicks = Clicks();
    // Calls the component directly, since at either end the button for the extra step is hidden
    // and could not be clicked.
    if (std::string(step.op) == "Next")
      showroom().Next();
    else
      showroom().Previous();
    EXPECT_EQ(Clicks(), clicks + 1);
    EXPECT_EQ(TrucksShown(), std::vector<int>{step.truck});
    EXPECT_EQ(Shown("Vehicles/Controls/Prev"), step.prev);
    EXPECT_EQ(Shown("Vehicles/Controls/Next"), step.next);
    EXPECT_EQ(Shown("Vehicles/Controls/Select"), step.select);
    EXPECT_EQ(Shown("Vehicles/Controls/Buy"), step.buy);
    if (step.price) {
      EXPECT_EQ(Object("Vehicles/Controls/Buy/Price").GetComponent<Text>()->text, step.price);
    }
    // A step against the end changes no truck, so the camera is checked only after a real change.
    if (step.truck != truckBefore) {
      EXPECT_EQ(orbit().target.get(), &Top("Truck" + std::to_string(step.truck)).transform());
      // The scene gives trucks 0 to 4 the yaws 10 to 50; truck 3 expects 40.
      EXPECT_FLOAT_EQ(orbit().yaw, 10.0f * static_cast<float>(step.truck + 1));
      EXPECT_FLOAT_EQ(orbit().desiredDistance, 7.4f);
    }
  }
}

TEST_F(Showroom, TheButtonsOfThePrefabReachTheSelection) {
  OpenPanel();
  ASSERT_TRUE(Ui::Click("Canvas/Vehicles/Controls/Next"));
  EXPECT_EQ(showroom().shownTruck, 1);
  // Select is hidden for truck 1, which is not owned, so the click reaches nothing and the level
  // panel stays closed.
  EXPECT_FALSE(Ui::Click("Canvas/Vehicles/Controls/Select")) << "an unowned truck cannot be taken on";
  EXPECT_FALSE(Shown("Levels"));
  ASSERT_TRUE(Ui::Click("Canvas/Vehicles/Controls/Prev"));
  EXPECT_EQ(showroom().shownTruck, 0);
}

struct Purchase {
  const char* name;
  int coins;
  int truck;
  bool bought;
  // The balance left: the price is taken off on success, and a refusal leaves it as it was.
  int coinsAfter;
};

void PrintTo(const Purchase& p, std::ostream* os) {
  *os << p.name;
}

class Buying : public Showroom, public ::testing::WithParamInterface<Purchase> {};

TEST_P(Buying, ATruckIsBoughtOnlyWithEnoughCoins) {
  const Purchase& p = GetParam();
  CoinWallet::SetBalance(p.coins);
  OpenPanel();
  StepTo(p.truck);
  int coinEvents = 0;
  // Added after the balance was set and the truck reached, so only the purchase itself can raise
  // the counter.
  data().balanceChanged.AddListener([&] { ++coinEvents; });
  // Read after StepTo, whose steps play clicks of their own.
  const int clicks = Clicks();
  ASSERT_TRUE(Ui::Click("Canvas/Vehicles/Controls/Buy"));
  EXPECT_EQ(Clicks(), clicks + 1);
  EXPECT_EQ(CoinWallet::Balance(), p.coinsAfter);
  // A refused purchase stores nothing, and the missing key reads as 0.
  EXPECT_EQ(Prefs::GetInt(keys::Vehicle(p.truck)), p.bought ? 1 : 0);
  EXPECT_EQ(showroom().trucksOwned[static_cast<std::size_t>(p.truck)], p.bought);
  EXPECT_EQ(Shown("Vehicles/Controls/Select"), p.bought);
  EXPECT_EQ(Shown("Vehicles/Controls/Buy"), !p.bought);
  EXPECT_EQ(Shown("Vehicles/NotEnoughCash"), !p.bought);
  EXPECT_EQ(Purchases(), p.bought ? 1 : 0);
  // A purchase announces the new balance once; a refusal does not announce anything.
  EXPECT_EQ(coinEvents, p.bought ? 1 : 0);
  if (!p.bought) {
    ASSERT_TRUE(Ui::Click("Canvas/Vehicles/NotEnoughCash/Box/Close"));
    EXPECT_FALSE(Shown("Vehicles/NotEnoughCash"));
  }
}

// "Exactly" and "OneShort" sit on both sides of the 1000 price, so a balance equal to the price is
// enough. "Plenty" pays 25000 out of 30000 and keeps 5000.
INSTANTIATE_TEST_SUITE_P(Coins, Buying,
                         ::testing::Values(Purchase{"Exactly", 1000, 1, true, 0},
                                           Purchase{"OneShort", 999, 1, false, 999},
                                           Purchase{"Plenty", 30000, 3, true, 5000},
                                           Purchase{"NoneAtAll", 0, 2, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Showroom, BuyingTruckFourOffersItsAchievementUntilClaimed) {
  struct Case {
    bool claimedBefore;
    int flag;
  };
  for (const Case c : {Case{false, 1}, Case{true, 0}}) {
    SCOPED_TRACE(c.claimedBefore ? "claimed before" : "never claimed");
    // The first pass leaves the achievement key set, while the second expects it to be absent
    // after truck 3. That depends on the restart, and the menu has to be built again in the new
    // world.
    Restart(GameAssets());
    BuildMenu();
    if (c.claimedBefore) Prefs::SetInt(keys::AchievementClaimed(2), 1);
    // Covers both purchases, 25000 and 40000, with 35000 left over.
    CoinWallet::SetBalance(100000);
    OpenPanel();
    StepTo(3);
    showroom().BuyTruck();
    EXPECT_FALSE(Prefs::HasKey(keys::AchievementAvailable(2))) << "truck 3 earns nothing";
    StepTo(4);
    showroom().BuyTruck();
    EXPECT_EQ(Prefs::GetInt(keys::AchievementAvailable(2)), c.flag);
  }
}

TEST_F(Showroom, TheRatingBarsGlideFivePercentAStep) {
  OpenPanel();  // one frame of one step at truck 0
  // The bars start empty and cover a twentieth of the way in a step: 0.4 * 0.05 = 0.02.
  EXPECT_NEAR(Fill("Speed"), 0.4f * 0.05f, 1e-6);
  EXPECT_NEAR(Fill("Brake"), 0.3f * 0.05f, 1e-6);
  EXPECT_NEAR(Fill("Handling"), 0.2f * 0.05f, 1e-6);
  // With the frame run by OpenPanel this makes ten steps. About 0.599 of the gap is left then, so
  // the speed bar stands near 0.16.
  Frames(9);
  const float kept = std::pow(0.95f, 10.0f);
  EXPECT_NEAR(Fill("Speed"), 0.4f * (1 - kept), 1e-5);
  // A new truck: the bars leave where they are for its ratings.
  const float from = Fill("Speed");
  // Three steps without a frame do not move the bars, and only the last truck's ratings become the
  // aim. From about 0.16 toward 0.8, the next frame adds a twentieth of 0.64, about 0.032.
  showroom().Next();
  showroom().Next();
  showroom().Next();
  Frames(1);
  EXPECT_NEAR(Fill("Speed"), from + (0.8f - from) * 0.05f, 1e-5);
  // After 300 more steps the remaining gap has shrunk by 0.95 to the power 300, far below the
  // tolerance.
  Frames(300);
  EXPECT_NEAR(Fill("Speed"), 0.8f, 1e-3);
  EXPECT_NEAR(Fill("Brake"), 0.6f, 1e-3);
  EXPECT_NEAR(Fill("Handling"), 0.6f, 1e-3);
}

// Frames per second.
class BarGlideRates : public Showroom, public ::testing::WithParamInterface<int> {};

TEST_P(BarGlideRates, TheGlideTakesTheSameGameTimeAtEveryFrameRate) {
  const int fps = GetParam();
  // Turns seconds into whole frames: half a second is 15 frames at 30 fps, each worth two bar
  // steps, and 150 frames at 300 fps, five to a step.
  auto run = [&](double seconds) {
    for (long frame = std::lround(seconds * fps); frame > 0; --frame) engine().Frame(1.0 / fps);
  };
  // Half a second of game time is 30 steps of 1/60 s, whatever the frame rate.
  const float share = 1 - std::pow(1 - TruckShowroom::kBarBlend, 30.0f);
  // Activated by hand because OpenPanel would run a frame of its own and add to the half second.
  Object("Vehicles").SetActive(true);
  run(0.5);
  // With a blend of 0.05, thirty steps cover about 0.785 of the way, so the speed bar reaches
  // about 0.314 of its 0.4.
  EXPECT_NEAR(Fill("Speed"), 0.4f * share, 1e-5);
  EXPECT_NEAR(Fill("Brake"), 0.3f * share, 1e-5);
  EXPECT_NEAR(Fill("Handling"), 0.2f * share, 1e-5);
  const float from = Fill("Speed");
  showroom().Next();
  run(0.5);
  // The second half second starts from that level: 0.314 + (0.5 - 0.314) * 0.785 is about 0.46.
  EXPECT_NEAR(Fill("Speed"), from + (0.5f - from) * share, 1e-5);
}

// One rate below the 60 steps a second, one equal to it and one well above, where most frames
// complete no step.
INSTANTIATE_TEST_SUITE_P(Showroom, BarGlideRates, ::testing::Values(30, 60, 300),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

TEST_F(Showroom, ContinueTakesTheShownTruckToTheLevelSelection) {
  Prefs::SetInt(keys::Vehicle(2), 1);
  OpenPanel();
  StepTo(2);
  const int clicks = Clicks();
  ASSERT_TRUE(Ui::Click("Canvas/Vehicles/Controls/Select"));
  // The choice is stored under its own key, from which it can be read after this panel has closed.
  EXPECT_EQ(Prefs::GetInt(keys::CurrentVehicle), 2);
  EXPECT_TRUE(Shown("Levels"));
  EXPECT_FALSE(Shown("Vehicles"));
  EXPECT_EQ(Clicks(), clicks + 1);
}

TEST_F(Showroom, BackReturnsToTheMainPanel) {
  OpenPanel();
  ASSERT_TRUE(Ui::Click("Canvas/Vehicles/Controls/Back"));
  EXPECT_TRUE(Shown("Main"));
  EXPECT_FALSE(Shown("Vehicles"));
  // Leaving by Back stores no choice, even though an owned truck was on show.
  EXPECT_FALSE(Prefs::HasKey(keys::CurrentVehicle));
}

TEST_F(Showroom, TheFullViewTourVisitsFourViewpointsAndGivesTheControlsBackAfterSeventeenSeconds) {
  OpenPanel();
  ASSERT_TRUE(Ui::Click("Canvas/Vehicles/Controls/FullView"));
  EXPECT_FALSE(Shown("Vehicles/Controls"));
  struct Moment {
    double at;          // seconds since the button
    const char* shown;  // the one thing of the tour on screen: "rig", "pos1".."pos4", "black"
    bool controls;
  };
  // The viewpoints are sampled four seconds apart, at 1.5, 5.5, 9.5 and 13.5, with the black panel
  // caught between them. The last sample, at 30 s, shows that the tour does not start over.
  const Moment timeline[] = {
      {0.5, "rig", false},    {1.5, "pos1", false}, {4.5, "black", false},  {5.5, "pos2", false},
      {8.5, "black", false},  {9.5, "pos3", false}, {12.5, "black", false}, {13.5, "pos4", false},
      {16.5, "black", false}, {17.1, "rig", true},  {30.0, "rig", true},
  };
  int frames = 0;
  for (const Moment& m : timeline) {
    SCOPED_TRACE("at " + std::to_string(m.at) + " s");
    // Frames run at 60 a second, and only the difference is run: 1.5 s is frame 90, and 30 of them
    // have passed already. Rounding matters for times such as 17.1, whose product may fall just
    // under a whole number.
    const int until = static_cast<int>(std::lround(m.at * 60));
    Frames(until - frames);
    frames = until;
    const std::string shown = m.shown;
    // All parts of the tour are checked at every moment, so two of them on screen together would
    // fail as well.
    EXPECT_EQ(Top("OrbitRig").activeSelf(), shown == "rig");
    for (int i = 1; i <= 4; ++i)
      EXPECT_EQ(Top("Pos" + std::to_string(i)).activeSelf(), shown == "pos" + std::to_string(i)) << i;
    EXPECT_EQ(Shown("Vehicles/BlackPanel"), shown == "black");
    EXPECT_EQ(Shown("Vehicles/Controls"), m.controls);
  }
}

// Moves the pointer by a fixed step every frame.
class PointerSteps : public InputSource {
 public:
  glm::vec2 position{640, 360}, step{0, 0};
  // Moves first and reports afterwards, ignoring the frame time, so the distance depends on the
  // number of polls. With a zero step the first poll reports the starting point.
  void Poll(Input& input, double, std::uint64_t) override {
    position += step;
    input.SetPointerPosition(position);
  }
};

TEST_F(Showroom, TheDragAreaTurnsTheOrbitCameraWhileItIsHeld) {
  auto script = std::make_unique<PointerSteps>();
  // Taken before ownership moves to the engine, so the test can still change the step later.
  PointerSteps& pointer = *script;
  engine().SetInputSource(std::move(script));
  OpenPanel();  // the pointer comes to its start
  // Measured from here because opening the panel has already given the camera truck 0's yaw.
  const float yaw = orbit().yaw;
  ASSERT_TRUE(Ui::Press("Canvas/Vehicles/DragArea"));
  EXPECT_TRUE(orbit().dragging());
  // Three frames of 10 pixels at 0.4 degrees each make the 12 degrees expected below.
  pointer.step = {10, 0};
  Frames(3);
  EXPECT_NEAR(orbit().yaw, yaw + 12, 1e-3) << "0.4 degrees a pixel";
  ASSERT_TRUE(Ui::Release("Canvas/Vehicles/DragArea"));
  EXPECT_FALSE(orbit().dragging());
  // The pointer is still moving 10 pixels a frame here, so an unchanged yaw shows that the release
  // ended the drag.
  Frames(3);
  EXPECT_NEAR(orbit().yaw, yaw + 12, 1e-3) << "released, the pointer turns nothing";
}

}  // namespace
}  // namespace truck::testing
