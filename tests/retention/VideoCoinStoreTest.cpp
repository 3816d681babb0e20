// The rewarded-video coin store as the game holds it: the store panel prefab on a canvas of its own,
// opened by a button of another canvas.
#include <gmock/gmock.h>

#include "core/CoinWallet.h"
#include "platform/app/Application.h"
#include "platform/store/Prefs.h"
#include "platform/ui/UiSystem.h"
#include "retention/HouseAdStage.h"
#include "retention/VideoCoinStore.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

// The second button sits 100 units lower and both are 80 high, so they do not overlap and a click
// on one cannot land on the other.
const Json kMenu = Json::parse(R"([
  {"name": "Wallet", "components": [{"type": "CoinWallet"}]},
  {"name": "Menu", "components": [{"type": "Canvas"}], "children": [
    {"name": "StoreButton", "components": [
       {"type": "UiRect", "sizeDelta": [200, 80]}, {"type": "Image"}, {"type": "Button"},
       {"type": "OpenVideoStoreButton"}]},
    {"name": "BoundButton", "components": [
       {"type": "UiRect", "sizeDelta": [200, 80], "anchoredPosition": [0, -100]}, {"type": "Image"},
       {"type": "Button", "onClick": [{"target": "Menu/BoundButton", "component": "OpenVideoStoreButton", "op": "Open"}]},
       {"type": "OpenVideoStoreButton"}]}]}
])");

// The prefab becomes the StoreCanvas object and gets its canvas here, so store paths start with
// "StoreCanvas/".
const Json kStore = Json::parse(R"([
  {"name": "StoreCanvas", "prefab": "Menu/VideoStorePanel", "components": [
    {"type": "Canvas", "sortOrder": 10}]}
])");

// Holds the menu, with the wallet, and the store as two scenes. Building them is left to the
// tests, so that they can store counts beforehand or build the menu alone.
class VideoStoreTest : public EngineTest {
 public:
  void BuildMenuAndStore() {
    BuildScene("Menu", kMenu);
    BuildScene("Store", kStore);
  }
  VideoCoinStore& store() { return *VideoCoinStore::Instance(); }
  // Relies on Find passing over inactive objects: a hidden object and one that does not exist both
  // give false.
  bool Shown(const std::string& path) { return world().Find("StoreCanvas/" + path) != nullptr; }
  // Uses the same lookup, so the store has to be open before a slot's text can be read. A missing
  // object is reported and gives an empty text instead of ending the test.
  std::string SlotText(int slot, const std::string& path) {
    GameObject* o = world().Find("StoreCanvas/Panel/Box/Slot" + std::to_string(slot) + "/" + path);
    EXPECT_NE(o, nullptr) << path;
    return o ? o->GetComponent<Text>()->text : "";
  }
  void OpenStore() { ASSERT_TRUE(Ui::Click("Menu/StoreButton")); }
};

TEST_F(VideoStoreTest, ShowsEverySlotsWatchedRequiredAndRewardWhenItStarts) {
  // Written before the store is built, because it shows the stored counts when it starts. Slots 0
  // and 2 get nothing and have to show 0.
  VideoCoinStore::SetWatchedVideos(1, 2);
  VideoCoinStore::SetWatchedVideos(3, 7);
  BuildMenuAndStore();
  OpenStore();
  const char* watched[] = {"0", "2", "0", "7"};
  const char* required[] = {"1", "3", "5", "10"};
  const char* reward[] = {"1000 Coins", "3500 Coins", "6500 Coins", "15000 Coins"};
  for (int slot = 0; slot < 4; ++slot) {
    EXPECT_EQ(SlotText(slot, "Progress/Watched"), watched[slot]) << slot;
    EXPECT_EQ(SlotText(slot, "Progress/Required"), required[slot]) << slot;
    EXPECT_EQ(SlotText(slot, "Reward"), reward[slot]) << slot;
  }
  EXPECT_EQ(Prefs::GetInt("GetWatchVideo1"), 2) << "each slot's count has its own stored entry";
}

TEST_F(VideoStoreTest, AButtonOfAnotherCanvasOpensItAndCloseHidesIt) {
  BuildMenuAndStore();
  // One button wired when it is created, one bound to the opening in content.
  for (const char* button : {"Menu/StoreButton", "Menu/BoundButton"}) {
    SCOPED_TRACE(button);
    // In the first round this shows that the store starts closed, in the second that the first
    // round's close worked.
    EXPECT_FALSE(Shown("Panel"));
    ASSERT_TRUE(Ui::Click(button));
    EXPECT_TRUE(Shown("Panel"));
    ASSERT_TRUE(Ui::Click("StoreCanvas/Panel/Box/Close"));
    EXPECT_FALSE(Shown("Panel"));
  }
}

TEST_F(VideoStoreTest, AStoreButtonWithoutAStoreDoesNothing) {
  // Without the store scene there is no store instance, so the click has nothing to open and must
  // neither fail nor log an error.
  BuildScene("Menu", kMenu);
  LogCapture log;
  EXPECT_TRUE(Ui::Click("Menu/StoreButton"));
  Frames(1);
  EXPECT_EQ(VideoCoinStore::Instance(), nullptr);
  EXPECT_THAT(log.Errors(), ::testing::IsEmpty());
}

// One watched video for one slot: the stored count before and after it, and the coins it pays,
// which are 0 while the slot still needs more videos.
struct Counting {
  const char* name;
  int slot;
  int storedBefore;
  int storedAfter;
  int coinsPaid;
};

void PrintTo(const Counting& c, std::ostream* os) {
  *os << c.name;
}

class CountingVideos : public VideoStoreTest, public ::testing::WithParamInterface<Counting> {};

TEST_P(CountingVideos, PaysTheSlotOnceItsVideosAreWatchedAndStartsAgain) {
  const Counting& c = GetParam();
  VideoCoinStore::SetWatchedVideos(c.slot, c.storedBefore);
  // Starting above zero shows that the reward is added to the balance and does not replace it.
  CoinWallet::SetBalance(100);
  BuildMenuAndStore();
  OpenStore();
  // The new count is compared with what the slot asks for. Slot 1 with 2 stored reaches 3, pays
  // 3500 and goes back to 0, so the balance becomes 3600. Slot 2 with 8 stored is already past its
  // 5: it pays 6500 once and also returns to 0, with nothing carried over.
  store().CountWatchedVideo(c.slot);
  EXPECT_EQ(VideoCoinStore::WatchedVideos(c.slot), c.storedAfter);
  EXPECT_EQ(CoinWallet::Balance(), 100 + c.coinsPaid);
  EXPECT_EQ(SlotText(c.slot, "Progress/Watched"), std::to_string(c.storedAfter));
}

// Slots: 1 video for 1000 coins, 3 for 3500, 5 for 6500, 10 for 15000.
INSTANTIATE_TEST_SUITE_P(Slots, CountingVideos,
                         ::testing::Values(Counting{"OneVideoSlotPaysAtOnce", 0, 0, 0, 1000},
                                           Counting{"FirstOfThree", 1, 0, 1, 0},
                                           Counting{"SecondOfThree", 1, 1, 2, 0},
                                           Counting{"ThirdOfThreePays", 1, 2, 0, 3500},
                                           Counting{"TenthOfTenPays", 3, 9, 0, 15000},
                                           Counting{"ACountPastTheSlotPaysToo", 2, 8, 0, 6500}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VideoStoreTest, CountingASlotTheStoreDoesNotHaveChangesNothing) {
  BuildMenuAndStore();
  CoinWallet::SetBalance(100);
  // The slots are 0 to 3, so 4 is the first number past the end and -1 lies before the start.
  // Neither may pay, and 4 must not leave a stored entry behind.
  store().CountWatchedVideo(4);
  store().CountWatchedVideo(-1);
  EXPECT_EQ(CoinWallet::Balance(), 100);
  EXPECT_FALSE(Prefs::HasKey("GetWatchVideo4"));
}

// With the ad layer of the first scene serving house ads.
class VideoStoreWithAds : public VideoStoreTest {
 public:
  // The order matters: the house ads are installed before the launch scene brings in the ad
  // objects, and the store is opened only once a video is loaded, so a test can press Watch
  // straight away.
  VideoStoreWithAds() {
    InstallHouseAds(*this);
    BuildScene("Launch", AdObjects());
    BuildMenuAndStore();
    EXPECT_TRUE(RunFramesUntil(*this, RewardedVideoReady)) << "a house video is loaded";
    OpenStore();
  }
};

TEST_F(VideoStoreWithAds, AVideoWatchedToTheEndCountsInItsSlotWhichPaysWithOneBalanceChange) {
  CoinWallet::SetBalance(250);
  int balanceChanges = 0;
  // Added after the starting balance is set, so that setting it is not counted as a change.
  CoinWallet::Instance()->balanceChanged.AddListener([&] { ++balanceChanges; });

  // Slot 1 asks for three videos: the first one counts and pays nothing yet.
  ASSERT_TRUE(Ui::Click("StoreCanvas/Panel/Box/Slot1/Watch"));
  ASSERT_TRUE(RunFramesUntil(*this, AdOnScreen));
  EXPECT_EQ(CoinWallet::rewardedAdNumber, 1) << "the slot is the current rewarded-ad number";
  WatchToTheEndAndClose(*this);
  // The reward may arrive some frames after the ad closes, so the test waits for the slot's text
  // and only then checks that the balance stayed the same.
  ASSERT_TRUE(RunFramesUntil(*this, [&] { return SlotText(1, "Progress/Watched") == "1"; }));
  EXPECT_EQ(CoinWallet::Balance(), 250);
  EXPECT_EQ(balanceChanges, 0);

  // Slot 0 asks for one video and pays 1000 coins for it, once.
  ASSERT_TRUE(RunFramesUntil(*this, RewardedVideoReady));
  engine().RunSeconds(31);  // the spacing between two rewarded videos
  ASSERT_TRUE(Ui::Click("StoreCanvas/Panel/Box/Slot0/Watch"));
  ASSERT_TRUE(RunFramesUntil(*this, AdOnScreen));
  WatchToTheEndAndClose(*this);
  ASSERT_TRUE(RunFramesUntil(*this, [] { return CoinWallet::Balance() != 250; }));
  // Gives a second payment time to show up. One reward takes 250 to 1250 with a single balance
  // change.
  Frames(10);
  EXPECT_EQ(CoinWallet::Balance(), 1250);
  EXPECT_EQ(balanceChanges, 1);
  EXPECT_EQ(SlotText(0, "Progress/Watched"), "0") << "the slot starts again";
  // Paying slot 0 leaves the progress of slot 1 alone.
  EXPECT_EQ(SlotText(1, "Progress/Watched"), "1");
}

TEST_F(VideoStoreWithAds, AVideoAskedForElsewherePaysTheFlatRewardAndCountsInNoSlot) {
  CoinWallet::SetBalance(250);
  ASSERT_TRUE(Ui::Click("StoreCanvas/Panel/Box/Slot1/Watch"));  // the store asks for a video
  // The store's request had set this number to slot 1. 9999 belongs to no slot, so when the reward
  // comes in, the number standing at that moment decides: the flat 1000 coins are paid, 250
  // becomes 1250, and slot 1 stays at 0.
  CoinWallet::rewardedAdNumber = 9999;                          // then another button asks for a video
  CoinWallet::Instance()->RewardedAdWatched();
  EXPECT_EQ(CoinWallet::Balance(), 1250);
  EXPECT_EQ(SlotText(1, "Progress/Watched"), "0");
}

TEST_F(VideoStoreWithAds, WithoutNetworkASlotShowsTheErrorPanelAndAsksForNothing) {
  engine().app().SetReachabilityOverride(false);
  CoinWallet::SetBalance(250);
  // A marker that is not a slot number. Had the click prepared a request, it would have been
  // overwritten with 1, as happens when the network is there.
  CoinWallet::rewardedAdNumber = 9999;
  ASSERT_TRUE(Ui::Click("StoreCanvas/Panel/Box/Slot1/Watch"));
  // Enough frames for a wrongly requested ad to have a chance to appear before the check that none
  // is on screen.
  Frames(30);
  EXPECT_TRUE(Shown("ErrorPanel"));
  EXPECT_FALSE(AdOnScreen());
  EXPECT_EQ(CoinWallet::rewardedAdNumber, 9999) << "no request was prepared";
  EXPECT_EQ(CoinWallet::Balance(), 250);
  ASSERT_TRUE(Ui::Click("StoreCanvas/ErrorPanel/Box/Ok"));
  EXPECT_FALSE(Shown("ErrorPanel"));
  // The error panel is separate from the store panel, so confirming it must close only the error.
  EXPECT_TRUE(Shown("Panel")) << "back in the store";
}

}  // namespace
}  // namespace truck::testing
