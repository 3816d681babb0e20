/*
 * Checks the coin wallet and the saved progress together with the preference keys behind them. The
 * fixture puts one wallet component into the world and runs a frame. The tests then write through
 * the static calls of CoinWallet and ProgressStore and read back either through the same classes
 * or straight from Prefs, which pins the key names as well as the values. Expected totals are
 * absolute, so they hold only if a test begins with empty preferences. The daily reward runs as a
 * table of cases on the same fixture.
 */
#include <gmock/gmock.h>

#include "core/CoinWallet.h"
#include "core/DailyRewardTable.h"
#include "core/ProgressKeys.h"
#include "core/ProgressStore.h"
#include "core/Tags.h"
#include "platform/store/Prefs.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

// The long-lived coin wallet of the first scene; progress is read and written without any object.
class Progress : public EngineTest {
 public:
  // The frame is needed because the wallet moves to the persistent scene on its first frame, which
  // the duplicate test checks.
  Progress() {
    GameObject& d = Make("Wallet");
    wallet = &d.AddComponent<CoinWallet>();
    Frames(1);
  }
  // Points at the component on the Wallet object. Balance calls are static, but the event and the
  // rewarded video are reached through this instance.
  CoinWallet* wallet;
};

TEST_F(Progress, FirstLaunchDefaults) {
  EXPECT_EQ(CoinWallet::Balance(), 0);
  EXPECT_EQ(ProgressStore::LevelsUnlocked(), 0);
  EXPECT_EQ(ProgressStore::CurrentLevel(), 0);
  EXPECT_EQ(ProgressStore::CurrentTruck(), 0);
  EXPECT_EQ(ProgressStore::CurrentTrailer(), 0);
  EXPECT_EQ(ProgressStore::Mode(), 0);
  for (int truck = 0; truck < 10; ++truck) EXPECT_FALSE(ProgressStore::OwnsTruck(truck));
  EXPECT_EQ(ProgressStore::PlayerName(), "");
  EXPECT_EQ(ProgressStore::CompanyName(), "");
  EXPECT_FALSE(ProgressStore::TutorialSeen());
  EXPECT_FALSE(ProgressStore::IsUserInfoSet());
  EXPECT_EQ(ProgressStore::DistanceTravelled(), 0.0f);
  EXPECT_EQ(ProgressStore::GameTime(), 0);
  EXPECT_FALSE(ProgressStore::PrivacyPolicyAccepted());
  // Reading the unset flag above must not create its key, so an unanswered policy stays distinct
  // from a stored 0.
  EXPECT_FALSE(Prefs::HasKey(keys::PrivacyPolicy));
}

TEST_F(Progress, EveryCoinWriteRaisesTheEventOnce) {
  int raised = 0;
  // The listener captures a local by reference, so it is removed by its id before the test ends.
  const int id = wallet->balanceChanged.AddListener([&] { ++raised; });
  CoinWallet::SetBalance(100);
  EXPECT_EQ(raised, 1);
  CoinWallet::SetBalance(100);
  EXPECT_EQ(raised, 2) << "also when the value does not change";
  CoinWallet::SetBalance(-40);
  EXPECT_EQ(CoinWallet::Balance(), -40) << "a negative balance is kept as is";
  // Add raises the event once as well: the fourth write takes -40 to 5.
  CoinWallet::Add(45);
  EXPECT_EQ(raised, 4);
  EXPECT_EQ(Prefs::GetInt(keys::Coins), 5);
  wallet->balanceChanged.RemoveListener(id);
  // Writing the same 5 would still raise the event for a listener, so a count that stays at 4
  // proves the removal.
  CoinWallet::SetBalance(5);
  EXPECT_EQ(raised, 4);
}

TEST_F(Progress, AccumulatingSettersAdd) {
  ProgressStore::AddGameEarnings(100);
  ProgressStore::AddGameEarnings(100);
  EXPECT_EQ(ProgressStore::GameEarnings(), 200);
  ProgressStore::AddDistanceTravelled(12.5f);
  ProgressStore::AddDistanceTravelled(0.25f);
  EXPECT_FLOAT_EQ(ProgressStore::DistanceTravelled(), 12.75f);
  ProgressStore::AddGameTime(30);
  ProgressStore::AddGameTime(12);
  EXPECT_EQ(Prefs::GetInt("GameTime"), 42);
  ProgressStore::SetLevelsUnlocked(7);
  // The lower value wins, so the setter keeps no maximum; a caller that must not lose progress has
  // to compare first.
  ProgressStore::SetLevelsUnlocked(3);
  EXPECT_EQ(ProgressStore::LevelsUnlocked(), 3) << "plain setters replace";
}

TEST_F(Progress, NamesAreStoredInUpperCase) {
  ProgressStore::SetPlayerName("ann o'neil");
  ProgressStore::SetCompanyName("Haul & Co ümlaut");
  EXPECT_EQ(ProgressStore::PlayerName(), "ANN O'NEIL");
  // The ü comes back in lower case while the letters around it are raised: the conversion leaves
  // this non-ASCII character alone.
  EXPECT_EQ(ProgressStore::CompanyName(), "HAUL & CO üMLAUT");
  // The raw value is already in upper case, so the conversion happens on writing, not on reading.
  EXPECT_EQ(Prefs::GetString(keys::PlayerName), "ANN O'NEIL");
}

TEST_F(Progress, IndexedKeysAreThePrefixAndTheDecimalIndex) {
  ProgressStore::SetTruckOwned(10);
  // Index 10 shows that the number is appended whole and without padding.
  EXPECT_EQ(Prefs::GetInt("Vehicle10"), 1);
  EXPECT_TRUE(ProgressStore::OwnsTruck(10));
  EXPECT_EQ(keys::GetWatchVideo(3), "GetWatchVideo3");
  EXPECT_EQ(keys::IsUnlocked(0), "isUnlocked0");
  ProgressStore::MarkUserInfoSet();
  ProgressStore::MarkTutorialSeen();
  EXPECT_EQ(Prefs::GetInt("UserInfoSet"), 1);
  EXPECT_EQ(Prefs::GetInt("Tutorial"), 1);
}

TEST_F(Progress, RewardedVideoPaysThousandInTheMenusAndNothingDuringAMission) {
  LogCapture log;
  wallet->RewardedAdWatched();
  EXPECT_EQ(CoinWallet::Balance(), 1000);
  EXPECT_TRUE(log.Contains("Reward Received"));
  int missionPayouts = 0;
  // While a handler is set, the watched video goes to it instead of paying the wallet, so the
  // balance stays at 1000.
  CoinWallet::SetMissionRewardHandler([&] { ++missionPayouts; });
  wallet->RewardedAdWatched();
  // The handler is static state and captures a local of this test, so it must be cleared before
  // the local goes away.
  CoinWallet::SetMissionRewardHandler(nullptr);
  EXPECT_EQ(missionPayouts, 1);
  EXPECT_EQ(CoinWallet::Balance(), 1000);
}

// One day's claim: the trucks owned beforehand, the whole balance expected afterwards, and the
// truck handed over.
struct DailyCase {
  int day;
  std::vector<int> ownedBefore;
  int coins;
  int truckGiven;  // -1: none
};

// WithParamInterface adds the parameter without a second test base, so Progress can stay the
// fixture.
class DailyReward : public Progress, public ::testing::WithParamInterface<DailyCase> {};

// Ownership is set before paying because the reward depends on it. The loop over trucks 1 to 4
// also catches a truck that was wrongly granted or lost; a truckGiven of -1 matches none of them.
TEST_P(DailyReward, PaysTheDaysReward) {
  for (int t : GetParam().ownedBefore) ProgressStore::SetTruckOwned(t);
  CoinWallet::PayDailyReward(GetParam().day);
  EXPECT_EQ(CoinWallet::Balance(), GetParam().coins);
  for (int t = 1; t <= 4; ++t) {
    const bool before = std::count(GetParam().ownedBefore.begin(), GetParam().ownedBefore.end(), t) > 0;
    EXPECT_EQ(ProgressStore::OwnsTruck(t), before || t == GetParam().truckGiven) << "truck " << t;
  }
}

// On days 2 and 5 these cases expect the lowest truck not yet owned: {1, 2} gives 3 and {1, 3}
// gives 2. With all four owned, coins are paid instead. Days 7 and -1 lie outside the table and
// pay nothing.
INSTANTIATE_TEST_SUITE_P(Days, DailyReward,
                         ::testing::Values(DailyCase{0, {}, 5000, -1}, DailyCase{1, {}, 10000, -1},
                                           DailyCase{2, {}, 0, 1}, DailyCase{2, {1, 2}, 0, 3},
                                           DailyCase{5, {1, 2, 3, 4}, kTruckDayCoinsWhenAllOwned, -1},
                                           DailyCase{2, {1, 2, 3, 4}, kTruckDayCoinsWhenAllOwned, -1},
                                           DailyCase{5, {1, 3}, 0, 2}, DailyCase{3, {}, 20000, -1},
                                           DailyCase{4, {}, 25000, -1}, DailyCase{6, {}, 30000, -1},
                                           DailyCase{7, {}, 0, -1}, DailyCase{-1, {}, 0, -1}));

TEST_F(Progress, TimedRewardOnlyLogs) {
  LogCapture log;
  CoinWallet::PayTimedReward(3);
  // The claim is logged at error level although nothing failed.
  EXPECT_TRUE(log.ContainsError("Claimed Time Reward With Index : 3"));
  EXPECT_EQ(CoinWallet::Balance(), 0);
}

TEST_F(Progress, DuplicatesOfTheLongLivedObjectsGiveWay) {
  EXPECT_EQ(CoinWallet::Instance(), wallet);
  GameObject& secondData = Make("SecondWallet");
  secondData.AddComponent<CoinWallet>();
  Frames(1);
  EXPECT_EQ(secondData.GetComponent<CoinWallet>(), nullptr) << "only the duplicate component goes";
  EXPECT_EQ(CoinWallet::Instance(), wallet) << "the survivor is found again";
  EXPECT_EQ(wallet->gameObject().scene(), &world().persistentScene()) << "kept on its first frame";
}

TEST_F(Progress, AchievementFlagsAreOfferedOnlyUntilClaimed) {
  ProgressStore::OfferAchievement(1);
  EXPECT_EQ(Prefs::GetInt("Achievement1Available"), 1);
  // The claimed flag is written directly to set up the state; the offer must then leave no
  // Available key at all, not even a 0.
  Prefs::SetInt("Achievement2Claimed", 1);
  ProgressStore::OfferAchievement(2);
  EXPECT_FALSE(Prefs::HasKey("Achievement2Available"));
}

TEST(TagsTest, SharedTagsAndWaitsAreExact) {
  EXPECT_EQ(tags::Player, "Player");
  EXPECT_EQ(tags::Hurdle, "Hurdle");
  EXPECT_NE(tags::Hurdle, "hurdle");
  EXPECT_FLOAT_EQ(waits::oneSecond.seconds, 1.0f);
  EXPECT_FLOAT_EQ(waits::twoHundredths.seconds, 0.02f);
}

}  // namespace
}  // namespace truck::testing
