// The truck showroom as the menu scene holds it: the selection panel prefab wired to five trucks, the
// orbit rig, the tour's viewpoints and the neighbouring panels; then the orbit camera and the turntable
// on their own.
#include <gmock/gmock.h>

#include <cmath>

#include "core/CoinWallet.h"
#include "core/ProgressKeys.h"
#include "core/SoundManager.h"
#include "menus/CamRotate.h"
#include "menus/CameraRotate.h"
#include "menus/VehicleSelection.h"
#include "platform/audio/AudioSystem.h"
#include "platform/object/ContentLoader.h"
#include "platform/store/Prefs.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

// Checks the showroom's selection logic inside a full menu scene, then the camera and turntable
// components by themselves. For the first part Showroom builds this scene with the Vehicles panel
// inactive; tests store purchases and coins, open the panel, act through Next, Previous or the
// prefab's buttons, and look at visibility, prefs, wallet and playing sounds. The lists in the
// panel's data are parallel: entry 3 of vehicles, prices, race, brake, handling and camRotation
// all belong to Truck3. For the second part Orbit installs a scripted pointer, and its tests place
// small objects by hand and compare angles and positions after a known number of frames.
const Json kScene = Json::parse(R"([
  {"name": "Wallet", "components": [{"type": "CoinWallet"}]},
  {"name": "Sound", "components": [{"type": "SoundManager", "soundsAudioSource": "Sound/Effects",
     "buttonClickClip": "audio/click.wav", "purchaseClip": "audio/purchase.wav"}],
   "children": [{"name": "Effects", "components": [{"type": "AudioSource", "playOnAwake": false}]}]},
  {"name": "OrbitRig", "children": [
    {"name": "Camera", "transform": {"position": [0, 2, -8]}, "components": [{"type": "CameraRotate"}]}]},
  {"name": "Pos1", "active": false}, {"name": "Pos2", "active": false},
  {"name": "Pos3", "active": false}, {"name": "Pos4", "active": false},
  {"name": "Truck0", "active": false}, {"name": "Truck1", "active": false},
  {"name": "Truck2", "active": false}, {"name": "Truck3", "active": false},
  {"name": "Truck4", "active": false},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Main", "active": false},
    {"name": "Levels", "active": false},
    {"name": "Vehicles", "prefab": "Menu/VehicleSelectionPanel", "active": false, "components": [
       {"type": "VehicleSelection", "levelSelectionPanel": "Canvas/Levels", "mainPanel": "Canvas/Main",
        "ParentCamRef": "OrbitRig", "cameraRotate": "OrbitRig/Camera",
        "pos1": "Pos1", "pos2": "Pos2", "pos3": "Pos3", "pos4": "Pos4",
        "vehicles": ["Truck0", "Truck1", "Truck2", "Truck3", "Truck4"],
        "prices": [0, 1000, 2500, 25000, 40000],
        "race": [0.4, 0.5, 0.6, 0.8, 1.0], "brake": [0.3, 0.4, 0.5, 0.6, 0.9],
        "handling": [0.2, 0.5, 0.7, 0.6, 0.8], "camRotation": [10, 20, 30, 40, 50]}]}]}
])");

// Holds the built menu and the lookups the tests share. The constructor leaves the selection panel
// closed, so what a test stores before OpenPanel is there when the panel first becomes active.
class Showroom : public EngineTest {
 public:
  Showroom() { BuildMenu(); }
  // Run by the constructor and again by the achievement test after a restart. Building comes
  // before activation, so the scene goes live with all its objects in place, and one frame then
  // lets it settle.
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
    // The root list also holds inactive objects; most trucks and viewpoints are inactive while a
    // test looks them up.
    for (GameObject* o : menu_->GetRootGameObjects())
      if (o->name() == name) return *o;
    // The failure is recorded here, and the first root object is returned because a reference must
    // refer to something.
    ADD_FAILURE() << "no " << name;
    return *menu_->GetRootGameObjects().front();
  }
  // Paths start below Canvas, unlike those given to Ui::Click, which include it.
  GameObject& Object(const std::string& path) {
    Transform* t = world().Find("Canvas")->transform().Find(path);
    EXPECT_NE(t, nullptr) << path;
    return t->gameObject();
  }
  // True only if the object and all its parents are active, which is what decides whether the
  // player sees it.
  bool Shown(const std::string& path) { return Object(path).activeInHierarchy(); }
  VehicleSelection& selection() { return *Object("Vehicles").GetComponent<VehicleSelection>(); }
  CameraRotate& orbit() {
    return *Top("OrbitRig").transform().Find("Camera")->gameObject().GetComponent<CameraRotate>();
  }
  // The frame after activation counts as the first one of the rating bars' glide.
  void OpenPanel() {
    Object("Vehicles").SetActive(true);
    Frames(1);
  }
  // Returns all active trucks in order, so comparing it with a single number also checks that the
  // others are hidden.
  std::vector<int> TrucksShown() {
    std::vector<int> shown;
    for (int i = 0; i < 5; ++i)
      if (Top("Truck" + std::to_string(i)).activeSelf()) shown.push_back(i);
    return shown;
  }
  // A count of what is playing now, not of what was ever played. Tests take it just before an
  // action and again just after, with no frames between. A sound with no clip is left out, so it
  // cannot match a null argument.
  int Sounding(const std::shared_ptr<AudioClip>& clip) {
    int n = 0;
    for (const auto& s : AudioSystem::Current().Playing())
      if (s.clip && s.clip == clip) ++n;
    return n;
  }
  int Clicks() { return Sounding(SoundManager::instance->buttonClickClip); }
  int Purchases() { return Sounding(SoundManager::instance->purchaseClip); }
  CoinWallet& data() { return *CoinWallet::Instance(); }
  // Steps forward through Next, with a click sound each time, and does nothing if the truck is
  // already reached or passed. A number above 4 would loop for ever, since Next stops at the last
  // truck.
  void StepTo(int truck) {
    while (selection().currentVehicle < truck) selection().Next();
  }

 private:
  // Replaced by each BuildMenu; after a restart the earlier value no longer refers to a live
  // scene.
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
  // Only truck 0 starts unlocked, and it needs no stored key for that.
  EXPECT_EQ(selection().vehiclesUnlocked, (std::vector<bool>{true, false, false, false, false}));
}

// One step of a walk along the showroom, and what the player sees after it.
struct Step {
  const char* op;  // "Next" or "Previous"
  int truck;       // the one shown after the step
  bool prev, next, select, buy;
  const char* price;  // the price text, when the buy button is shown
};

TEST_F(Showroom, SteppingThroughTheTrucksRefreshesTheShowroom) {
  // Has to be stored before the panel opens. It puts an owned truck between unowned ones, so the
  // walk sees Select and Buy swap places in both directions.
  Prefs::SetInt(keys::Vehicle(2), 1);  // bought on an earlier visit
  OpenPanel();
  // The rows depend on each other: each starts from the truck the previous one ended on. The first
  // and the second "Next" to truck 4 push against the two ends.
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
    const int truckBefore = selection().currentVehicle;
    SCOPED_TRACE(std::string(step.op) + " from truck " + std::to_string(truckBefore));
    // Taken anew for each step, since the sounds of earlier steps are still playing while no frame
    // runs.
    const int clicks = Clicks();
    // The methods are called directly because a step beyond either end has no visible button to
    // click.
    if (std::string(step.op) == "Next")
      selection().Next();
    else
      selection().Previous();
    EXPECT_EQ(Clicks(), clicks + 1);
    EXPECT_EQ(TrucksShown(), std::vector<int>{step.truck});
    EXPECT_EQ(Shown("Vehicles/Controls/Prev"), step.prev);
    EXPECT_EQ(Shown("Vehicles/Controls/Next"), step.next);
    EXPECT_EQ(Shown("Vehicles/Controls/Select"), step.select);
    EXPECT_EQ(Shown("Vehicles/Controls/Buy"), step.buy);
    // The price is compared only where Buy is visible; owned trucks carry no expected text.
    if (step.price) {
      EXPECT_EQ(Object("Vehicles/Controls/Buy/Price").GetComponent<Text>()->text, step.price);
    }
    // At the ends the truck stays the same, and nothing is claimed about the camera there.
    if (step.truck != truckBefore) {
      EXPECT_EQ(orbit().targetObject.get(), &Top("Truck" + std::to_string(step.truck)).transform());
      // Matches camRotation in the scene: 10 for truck 0 up to 50 for truck 4.
      EXPECT_FLOAT_EQ(orbit().xDeg, 10.0f * static_cast<float>(step.truck + 1));
      EXPECT_FLOAT_EQ(orbit().desiredDistance, 7.4f);
    }
  }
}

TEST_F(Showroom, TheButtonsOfThePrefabReachTheSelection) {
  OpenPanel();
  ASSERT_TRUE(Ui::Click("Canvas/Vehicles/Controls/Next"));
  EXPECT_EQ(selection().currentVehicle, 1);
  // The click reports false because Select is hidden while truck 1 is not owned. The level panel
  // staying closed confirms that nothing was triggered.
  EXPECT_FALSE(Ui::Click("Canvas/Vehicles/Controls/Select")) << "an unowned truck cannot be taken on";
  EXPECT_FALSE(Shown("Levels"));
  ASSERT_TRUE(Ui::Click("Canvas/Vehicles/Controls/Prev"));
  EXPECT_EQ(selection().currentVehicle, 0);
}

struct Purchase {
  const char* name;
  int coins;
  int truck;
  bool bought;
  int coinsAfter;
};

// Lets GoogleTest show the case's name as the parameter value.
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
  // Registered late on purpose: the SetBalance above must not count, only a change caused by
  // buying.
  data().balanceChanged.AddListener([&] { ++coinEvents; });
  // Must follow StepTo, which adds one click for each truck passed.
  const int clicks = Clicks();
  ASSERT_TRUE(Ui::Click("Canvas/Vehicles/Controls/Buy"));
  EXPECT_EQ(Clicks(), clicks + 1);
  EXPECT_EQ(CoinWallet::Balance(), p.coinsAfter);
  // On a refusal the key was not written, and GetInt gives 0 for it.
  EXPECT_EQ(Prefs::GetInt(keys::Vehicle(p.truck)), p.bought ? 1 : 0);
  EXPECT_EQ(selection().vehiclesUnlocked[static_cast<std::size_t>(p.truck)], p.bought);
  EXPECT_EQ(Shown("Vehicles/Controls/Select"), p.bought);
  EXPECT_EQ(Shown("Vehicles/Controls/Buy"), !p.bought);
  EXPECT_EQ(Shown("Vehicles/NotEnoughCash"), !p.bought);
  // The purchase sound belongs to a successful buy; the ordinary click is heard in both cases.
  EXPECT_EQ(Purchases(), p.bought ? 1 : 0);
  EXPECT_EQ(coinEvents, p.bought ? 1 : 0);
  // A refusal opens a dialog over the panel, and its own close button has to remove it again.
  if (!p.bought) {
    ASSERT_TRUE(Ui::Click("Canvas/Vehicles/NotEnoughCash/Box/Close"));
    EXPECT_FALSE(Shown("Vehicles/NotEnoughCash"));
  }
}

// The price check is inclusive: 1000 coins buy the 1000 truck and leave 0, while 999 buy nothing
// and stay 999. "Plenty" leaves 30000 - 25000 = 5000, and "NoneAtAll" fails against 2500.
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
    // Both passes need a store without the achievement key. The first ends with it set to 1, so
    // the second relies on this restart, and on the rebuild that gives the fixture a new scene.
    Restart(GameAssets());
    BuildMenu();
    // Written before the purchase, which has to see the claim and leave the offer at 0.
    if (c.claimedBefore) Prefs::SetInt(keys::AchievementClaimed(2), 1);
    // Enough for trucks 3 and 4 together, 65000, so neither purchase can fail for lack of coins.
    CoinWallet::SetBalance(100000);
    OpenPanel();
    StepTo(3);
    selection().BuyVehicle();
    EXPECT_FALSE(Prefs::HasKey(keys::AchievementAvailable(2))) << "truck 3 earns nothing";
    StepTo(4);
    selection().BuyVehicle();
    EXPECT_EQ(Prefs::GetInt(keys::AchievementAvailable(2)), c.flag);
  }
}

TEST_F(Showroom, TheRatingBarsGlideFivePercentAFrame) {
  OpenPanel();  // one frame at truck 0
  // Looks the bar up again at each call, so it returns the current fill and not an earlier one.
  auto fill = [&](const char* bar) {
    return Object(std::string("Vehicles/Controls/Ratings/") + bar + "/Fill")
        .GetComponent<Image>()
        ->fillAmount;
  };
  // From empty, one frame covers 5 percent of the way to the rating: 0.4 * 0.05 = 0.02.
  EXPECT_NEAR(fill("Speed"), 0.4f * 0.05f, 1e-6);
  EXPECT_NEAR(fill("Brake"), 0.3f * 0.05f, 1e-6);
  EXPECT_NEAR(fill("Handling"), 0.2f * 0.05f, 1e-6);
  // Nine frames on top of the opening one. The gap shrinks to 0.95 to the power 10, about 0.599,
  // which puts the speed bar near 0.16.
  Frames(9);
  const float kept = std::pow(0.95f, 10.0f);
  EXPECT_NEAR(fill("Speed"), 0.4f * (1 - kept), 1e-5);
  // A new truck: the bars leave where they are for its ratings.
  const float from = fill("Speed");
  // No frames run between the three steps, so the bars stay put and then head straight for truck
  // 3's ratings, not those of the trucks passed on the way.
  selection().Next();
  selection().Next();
  selection().Next();
  Frames(1);
  EXPECT_NEAR(fill("Speed"), from + (0.8f - from) * 0.05f, 1e-5);
  // Long enough for the gap to vanish within the tolerance, so the bars end on 0.8, 0.6 and 0.6.
  Frames(300);
  EXPECT_NEAR(fill("Speed"), 0.8f, 1e-3);
  EXPECT_NEAR(fill("Brake"), 0.6f, 1e-3);
  EXPECT_NEAR(fill("Handling"), 0.6f, 1e-3);
}

TEST_F(Showroom, ContinueTakesTheShownTruckToTheLevelSelection) {
  Prefs::SetInt(keys::Vehicle(2), 1);
  OpenPanel();
  StepTo(2);
  const int clicks = Clicks();
  ASSERT_TRUE(Ui::Click("Canvas/Vehicles/Controls/Select"));
  // Continue stores the index of the truck on show, so 2 stands for Truck2.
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
  // Going back must not count as a choice, so the key stays absent.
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
  // Each viewpoint is followed by a moment of black: 1.5 and 4.5, 5.5 and 8.5, and so on. At 17.1
  // the rig and controls are back, and 30.0 makes sure they stay.
  const Moment timeline[] = {
      {0.5, "rig", false},    {1.5, "pos1", false}, {4.5, "black", false},  {5.5, "pos2", false},
      {8.5, "black", false},  {9.5, "pos3", false}, {12.5, "black", false}, {13.5, "pos4", false},
      {16.5, "black", false}, {17.1, "rig", true},  {30.0, "rig", true},
  };
  // Frames already run since the button; each row adds just the missing ones, so the times stay
  // absolute.
  int frames = 0;
  for (const Moment& m : timeline) {
    SCOPED_TRACE("at " + std::to_string(m.at) + " s");
    // At 60 frames a second, 4.5 s is frame 270. Rounding to the nearest keeps an inexact product
    // like 17.1 * 60 from losing a frame.
    const int until = static_cast<int>(std::lround(m.at * 60));
    Frames(until - frames);
    frames = until;
    const std::string shown = m.shown;
    // Compared with the one expected name, so everything else on the list must be hidden at the
    // same moment.
    EXPECT_EQ(Top("OrbitRig").activeSelf(), shown == "rig");
    for (int i = 1; i <= 4; ++i)
      EXPECT_EQ(Top("Pos" + std::to_string(i)).activeSelf(), shown == "pos" + std::to_string(i)) << i;
    EXPECT_EQ(Shown("Vehicles/BlackPanel"), shown == "black");
    EXPECT_EQ(Shown("Vehicles/Controls"), m.controls);
  }
}

// ---- the orbit camera ----

// Moves the pointer by a fixed step every frame.
class PointerScript : public InputSource {
 public:
  glm::vec2 position{640, 360}, step{0, 0};
  // Used by the turntable, which reads pointer button 0. The orbit camera tests begin and end
  // their drags by calling the camera instead.
  bool held = false;
  // The step is added before reporting, once for each poll whatever the frame time, so pixels
  // moved equal frames times step.
  void Poll(Input& input, double, std::uint64_t) override {
    position += step;
    input.SetPointerPosition(position);
    input.SetPointerButton(0, held);
  }
};

// Installs the scripted pointer and creates cameras and targets for the tests below. No canvas or
// panel is involved here.
class Orbit : public EngineTest {
 public:
  Orbit() {
    auto script = std::make_unique<PointerScript>();
    // Kept before the engine takes ownership, so tests can steer the pointer while it is in use.
    pointer = script.get();
    engine().SetInputSource(std::move(script));
    // Without this frame the jump to (640, 360) would reach the first test frame as pointer
    // movement.
    Frames(1);  // the pointer comes to its start
  }
  // An orbit camera at `at` looking along +Z, around `target` (none: it makes its own).
  CameraRotate& MakeCamera(const glm::vec3& at, Transform* target) {
    GameObject& o = Make("Camera");
    // The object is inactive while the component is added, so enabling, which sets the orbit up,
    // happens only once position and target are in place.
    o.SetActive(false);
    o.transform().SetPosition(at);
    CameraRotate& c = o.AddComponent<CameraRotate>();
    if (target) c.targetObject = Ref<Transform>(target);
    o.SetActive(true);
    return c;
  }
  Transform& MakeTarget(const glm::vec3& at) {
    Transform& t = Make("Truck").transform();
    t.SetPosition(at);
    return t;
  }
  // Not owned; the engine holds the script.
  PointerScript* pointer = nullptr;
};

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(Orbit, WithoutATargetTheCameraMakesOneInFrontOfItself) {
  CameraRotate& camera = MakeCamera({0, 1, -10}, nullptr);
  EXPECT_EQ(CameraRotate::instance.get(), &camera);
  GameObject* made = FindGameObject("Cam Target");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(camera.targetObject.get(), &made->transform());
  // Five units ahead of a camera at z = -10 that looks along +Z is z = -5.
  ExpectNear(made->transform().position(), {0, 1, -5});
  EXPECT_FLOAT_EQ(camera.currentDistance, 5);
  EXPECT_FLOAT_EQ(camera.desiredDistance, 5);
  ExpectNear(camera.position, {0, 1, -10});
  EXPECT_FALSE(camera.isDragging);
}

TEST_F(Orbit, WithATargetNothingIsMadeAndEnablingSetsItUpAgain) {
  Transform& truck = MakeTarget({0, 0, 0});
  CameraRotate& camera = MakeCamera({0, 0, -10}, &truck);
  EXPECT_EQ(FindGameObject("Cam Target"), nullptr);
  // Puts the camera out of its initial state, dragging and with another distance, so that enabling
  // it again has something to reset.
  camera.OnBeginDrag();
  camera.desiredDistance = 7.4f;
  camera.gameObject().SetActive(false);
  camera.gameObject().SetActive(true);
  EXPECT_FALSE(camera.isDragging);
  EXPECT_FLOAT_EQ(camera.desiredDistance, 5) << "back to the average distance";
  EXPECT_EQ(FindGameObject("Cam Target"), nullptr);
}

// One full turn at most is added or taken away, and only beyond 360 either way; the limits are
// applied after that. So 370 becomes 10 and 360 stays, but 720 drops to 360 and -800 to -440,
// which is then cut to -360. With limits of 80, 350 gives 80 and not -10.
TEST(ClampAngle, WrapsOneTurnThenClamps) {
  struct Case {
    float angle, lo, hi, expected;
  };
  const Case cases[] = {
      {30, -80, 80, 30},       {100, -80, 80, 80},    {-100, -80, 80, -80},    {370, -360, 360, 10},
      {-370, -360, 360, -10},  {360, -360, 360, 360}, {-360, -360, 360, -360}, {720, -360, 360, 360},
      {-800, -360, 360, -360}, {350, -80, 80, 80},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(CameraRotate::ClampAngle(c.angle, c.lo, c.hi), c.expected) << c.angle;
}

TEST_F(Orbit, DraggingTurnsTheOrbitWithinItsLimits) {
  struct Case {
    const char* name;
    glm::vec2 stepPerFrame;  // pixels, y down
    int frames;
    float xDeg, yDeg;
  };
  // A pixel is a tenth of an axis unit: 200 x 0.02 x 0.1 = 0.4 degrees per pixel.
  const Case cases[] = {
      {"right", {10, 0}, 1, 4, 0},
      {"up", {0, -10}, 1, 0, -4},
      {"down", {0, 10}, 3, 0, 12},
      {"far up stops at the lowest pitch", {0, -100}, 5, 0, -80},
      {"far down stops at the highest pitch", {0, 100}, 5, 0, 80},
      {"more than a turn wraps", {100, 0}, 10, 40, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh pair for each case, so the angles start at 0.
    Transform& truck = MakeTarget({0, 0, 0});
    CameraRotate& camera = MakeCamera({0, 0, -5}, &truck);
    // Called directly in place of a press on the drag area; pointer movement turns the camera only
    // after this.
    camera.OnBeginDrag();
    pointer->step = c.stepPerFrame;
    // Five frames of 100 pixels up would be -200 degrees and stop at -80. Ten frames of 100 to the
    // right reach 400, which wraps to 40.
    Frames(c.frames);
    pointer->step = {0, 0};
    EXPECT_NEAR(camera.xDeg, c.xDeg, 1e-3);
    EXPECT_NEAR(camera.yDeg, c.yDeg, 1e-3);
    EXPECT_FLOAT_EQ(camera.idleSmooth, 0);
    // Movement without a drag turns nothing.
    camera.OnEndrag();
    // The same pointer now moves without a drag; two frames of this would add 40 degrees if it
    // still counted.
    pointer->step = {50, 50};
    Frames(2);
    pointer->step = {0, 0};
    EXPECT_NEAR(camera.xDeg, c.xDeg, 1e-3);
    EXPECT_NEAR(camera.yDeg, c.yDeg, 1e-3);
    // Camera and target are both removed, and a frame runs, before the next case builds its own.
    Destroy(&camera.gameObject());
    Destroy(&truck.gameObject());
    Frames(1);
  }
}

TEST_F(Orbit, ANewYawTurnsTheCameraAroundTheTargetAndItSettlesThere) {
  // Target and camera are 5 units apart along Z, and that distance is kept while the camera swings
  // round.
  Transform& truck = MakeTarget({2, 0, 3});
  CameraRotate& camera = MakeCamera({2, 0, -2}, &truck);
  camera.xDeg = 90;  // as the selection sets it for a truck
  // Ten seconds of frames, so the easing has come to rest before the comparison.
  Frames(600);
  const glm::quat expected = QuatFromEuler({0, 90, 0});
  // A quaternion and its negative describe the same rotation, hence the absolute value; 1 means
  // equal.
  EXPECT_NEAR(std::abs(glm::dot(camera.transform().rotation(), expected)), 1.0f, 1e-5);
  // Looking along +X from five units on the other side.
  ExpectNear(camera.transform().position(), {-3, 0, 3}, 1e-3f);
}

TEST_F(Orbit, TheDistanceEasesTowardItsClampedAim) {
  struct Case {
    float desired, settlesAt;
  };
  // The aim is held between 0.6 and 20: 7.4 passes unchanged, 50 comes down to 20 and 0.1 goes up
  // to 0.6.
  for (const Case c : {Case{7.4f, 7.4f}, Case{50, 20}, Case{0.1f, 0.6f}}) {
    SCOPED_TRACE(c.desired);
    Transform& truck = MakeTarget({0, 0, 0});
    CameraRotate& camera = MakeCamera({0, 0, -5}, &truck);
    camera.desiredDistance = c.desired;
    Frames(1);
    // The limit is written back into the field, so a value outside the range does not survive a
    // frame.
    EXPECT_FLOAT_EQ(camera.desiredDistance, c.settlesAt);
    // One frame covers a tenth of the way: from 5 toward 7.4 that is 5.24.
    EXPECT_NEAR(camera.currentDistance, 5 + (c.settlesAt - 5) * 0.1f, 1e-5);
    Frames(9);
    // After ten frames 0.9 to the power 10, about 0.349, of the gap remains, so the first case
    // stands near 6.56.
    EXPECT_NEAR(camera.currentDistance, c.settlesAt + (5 - c.settlesAt) * std::pow(0.9f, 10.0f), 1e-4);
    Destroy(&camera.gameObject());
    Destroy(&truck.gameObject());
    Frames(1);
  }
}

TEST_F(Orbit, EachFrameTheCameraCoversFiveTimesTheFrameTimeOfTheWayButNeverOvershoots) {
  Transform& truck = MakeTarget({0, 0, 0});
  CameraRotate& camera = MakeCamera({0, 0, -5}, &truck);
  camera.transform().SetPosition({0, 0, -10});  // pushed off its orbit point (0, 0, -5)
  // Five times 1/60 is a twelfth of the way, and a twelfth of 5 units is about 0.417, so z goes
  // from -10 to about -9.58.
  engine().Frame(1.0 / 60);
  ExpectNear(camera.transform().position(), {0, 0, -10 + 5.0f / 12});
  // Five times half a second would be 2.5 times the way. The share is held at the whole way, so
  // the camera lands on its orbit point and not past it.
  engine().Frame(0.5);
  ExpectNear(camera.transform().position(), {0, 0, -5});
}

// ---- the turntable ----

TEST_F(Orbit, TheTurntableSpinsOnItsOwnAndFollowsAHeldPointer) {
  Transform& table = Make("Table").transform();
  Transform& cam = Make("TableCamera").transform();
  // The component sits on a third object and reaches the table and the camera through its
  // references.
  GameObject& o = Make("Turntable");
  CamRotate& turntable = o.AddComponent<CamRotate>();
  turntable.target = Ref<Transform>(&table);
  turntable.camObj = Ref<Transform>(&cam);
  turntable.speed = 30;
  // Gives 1 when the table has turned exactly this far about Y, whatever the sign of the
  // quaternion.
  auto yaw = [&](float degrees) {
    return std::abs(glm::dot(table.rotation(), QuatFromEuler({0, degrees, 0})));
  };

  Frames(60);  // pointer up: a second at 30 degrees a second
  EXPECT_NEAR(yaw(30), 1.0f, 1e-6);

  // The frame of the press turns nothing, by spin or by drag. It stores the position from which
  // the next movement is measured, so a press cannot make the table jump.
  pointer->held = true;  // goes down: only noted
  Frames(1);
  EXPECT_NEAR(yaw(30), 1.0f, 1e-6);
  EXPECT_EQ(turntable.prevPos, pointer->position);
  // 50 pixels a frame are 10 degrees, and three frames take the table from 30 to 60.
  pointer->step = {50, 0};  // held and moving: a fifth of a degree per pixel
  Frames(3);
  EXPECT_NEAR(yaw(60), 1.0f, 1e-6);
  pointer->step = {0, 0};
  // Half a second of free spin would have added 15 degrees, so holding must suspend it.
  Frames(30);  // held still: no turn, no spin
  EXPECT_NEAR(yaw(60), 1.0f, 1e-6);

  pointer->held = false;
  // Released, the table spins on from where the drag left it: two seconds at 30 degrees a second
  // lead from 60 to 120.
  Frames(120);
  EXPECT_NEAR(yaw(120), 1.0f, 1e-6);
  // The camera follows the turntable's rotation.
  EXPECT_NEAR(std::abs(glm::dot(cam.rotation(), table.rotation())), 1.0f, 1e-3);
}

}  // namespace
}  // namespace truck::testing
