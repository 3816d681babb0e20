#include <gmock/gmock.h>

#include "core/AchievementFlags.h"
#include "core/Data_Container.h"
#include "core/DatabaseManager.h"
#include "core/ProgressKeys.h"
#include "core/StaticObjects.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

// The long-lived objects of the first scene: a DatabaseManager and a Data_Container.
class Progress : public EngineTest {
 public:
  Progress() {
    GameObject& o = Make("Progress");
    db = &o.AddComponent<DatabaseManager>();
    GameObject& d = Make("Data");
    data = &d.AddComponent<Data_Container>();
    Frames(1);
  }
  DatabaseManager* db;
  Data_Container* data;
};

TEST_F(Progress, FirstLaunchDefaults) {
  EXPECT_EQ(data->Coins(), 0);
  EXPECT_EQ(db->GetLevelsUnlocked(), 0);
  EXPECT_EQ(db->GetCurrentLevel(), 0);
  EXPECT_EQ(db->GetCurrentVehicle(), 0);
  EXPECT_EQ(db->GetCurrentTrailer(), 0);
  EXPECT_EQ(db->GetCurrentMode(), 0);
  for (int truck = 0; truck < 10; ++truck) EXPECT_EQ(db->GetVehicleUnlocked(truck), 0);
  EXPECT_EQ(db->GetPlayerName(), "");
  EXPECT_EQ(db->GetCompanyName(), "");
  EXPECT_EQ(db->GetTutorialValue(), 0);
  EXPECT_FALSE(db->IsUserInfoSet());
  EXPECT_EQ(db->GetDistanceTravelled(), 0.0f);
  EXPECT_FALSE(Prefs::HasKey(keys::PrivacyPolicy));
}

TEST_F(Progress, EveryCoinWriteRaisesTheEventOnce) {
  int raised = 0;
  const int id = data->onCoinsUpdate.AddListener([&] { ++raised; });
  data->SetCoins(100);
  EXPECT_EQ(raised, 1);
  data->SetCoins(100);
  EXPECT_EQ(raised, 2) << "also when the value does not change";
  data->SetCoins(-40);
  EXPECT_EQ(data->Coins(), -40) << "a negative balance is kept as is";
  data->onCoinsUpdate.RemoveListener(id);
  data->SetCoins(5);
  EXPECT_EQ(raised, 3);
}

TEST_F(Progress, AccumulatingSettersAdd) {
  db->SetGameEarning(100);
  db->SetGameEarning(100);
  EXPECT_EQ(db->GetGameEarning(), 200);
  db->SetDistanceTravelled(12.5f);
  db->SetDistanceTravelled(0.25f);
  EXPECT_FLOAT_EQ(db->GetDistanceTravelled(), 12.75f);
  db->SetLevelsUnlocked(7);
  db->SetLevelsUnlocked(3);
  EXPECT_EQ(db->GetLevelsUnlocked(), 3) << "plain setters replace";
}

TEST_F(Progress, NamesAreStoredInUpperCase) {
  db->SetPlayerName("ann o'neil");
  db->SetCompanyName("Haul & Co ümlaut");
  EXPECT_EQ(db->GetPlayerName(), "ANN O'NEIL");
  EXPECT_EQ(db->GetCompanyName(), "HAUL & CO üMLAUT");
  EXPECT_EQ(Prefs::GetString(keys::PlayerName), "ANN O'NEIL");
}

TEST_F(Progress, IndexedKeysAreThePrefixAndTheDecimalIndex) {
  db->SetVehicleUnlocked(10);
  EXPECT_EQ(Prefs::GetInt("Vehicle10"), 1);
  EXPECT_EQ(db->GetVehicleUnlocked(10), 1);
  EXPECT_EQ(keys::GetWatchVideo(3), "GetWatchVideo3");
  EXPECT_EQ(keys::IsUnlocked(0), "isUnlocked0");
  db->SetUserInfo();
  db->SetTutorialValue();
  EXPECT_TRUE(db->IsUserInfoSet());
  EXPECT_EQ(db->GetTutorialValue(), 1);
}

TEST_F(Progress, RewardedVideoPaysThousandInTheMenusAndNothingDuringAMission) {
  LogCapture log;
  data->RewardedAdWatched();
  EXPECT_EQ(data->Coins(), 1000);
  EXPECT_TRUE(log.Contains("Reward Received"));
  int missionPayouts = 0;
  Data_Container::SetMissionRewardHandler([&] { ++missionPayouts; });
  data->RewardedAdWatched();
  Data_Container::SetMissionRewardHandler(nullptr);
  EXPECT_EQ(missionPayouts, 1);
  EXPECT_EQ(data->Coins(), 1000);
}

struct DailyCase {
  int day;
  std::vector<int> ownedBefore;
  int coins;
  int truckGiven;  // -1: none
};

class DailyReward : public Progress, public ::testing::WithParamInterface<DailyCase> {};

TEST_P(DailyReward, PaysTheDaysReward) {
  for (int t : GetParam().ownedBefore) db->SetVehicleUnlocked(t);
  Data_Container::DailyRewardCallBack(GetParam().day, 0);
  EXPECT_EQ(data->Coins(), GetParam().coins);
  for (int t = 1; t <= 4; ++t) {
    const bool before = std::count(GetParam().ownedBefore.begin(), GetParam().ownedBefore.end(), t) > 0;
    EXPECT_EQ(db->GetVehicleUnlocked(t), before || t == GetParam().truckGiven ? 1 : 0) << "truck " << t;
  }
}

INSTANTIATE_TEST_SUITE_P(Days, DailyReward,
                         ::testing::Values(DailyCase{0, {}, 5000, -1}, DailyCase{1, {}, 10000, -1},
                                           DailyCase{2, {}, 0, 1}, DailyCase{2, {1, 2}, 0, 3},
                                           DailyCase{5, {1, 2, 3, 4}, 0, -1}, DailyCase{3, {}, 20000, -1},
                                           DailyCase{4, {}, 25000, -1}, DailyCase{6, {}, 30000, -1},
                                           DailyCase{7, {}, 0, -1}, DailyCase{-1, {}, 0, -1}));

TEST_F(Progress, TimedRewardOnlyLogs) {
  LogCapture log;
  Data_Container::TimeRewardCallBack(3);
  EXPECT_TRUE(log.ContainsError("Claimed Time Reward With Index : 3"));
  EXPECT_EQ(data->Coins(), 0);
}

TEST_F(Progress, DuplicatesOfTheLongLivedObjectsGiveWay) {
  EXPECT_EQ(DatabaseManager::instance.get(), db);
  EXPECT_EQ(Data_Container::Instance(), data);
  GameObject& second = Make("SecondProgress");
  second.AddComponent<DatabaseManager>();
  Ref<GameObject> secondRef(second);
  GameObject& secondData = Make("SecondData");
  secondData.AddComponent<Data_Container>();
  Frames(1);
  EXPECT_FALSE(secondRef) << "a second DatabaseManager takes its object with it";
  EXPECT_EQ(DatabaseManager::instance.get(), db);
  EXPECT_EQ(secondData.GetComponent<Data_Container>(), nullptr) << "only the duplicate component goes";
  EXPECT_EQ(Data_Container::Instance(), data) << "the survivor is found again";
  EXPECT_EQ(db->gameObject().scene(), &world().persistentScene());
  EXPECT_EQ(data->gameObject().scene(), &world().persistentScene()) << "kept on its first frame";
}

TEST_F(Progress, AchievementFlagsAreOfferedOnlyUntilClaimed) {
  OfferAchievement(1);
  EXPECT_EQ(Prefs::GetInt("Achievement1Available"), 1);
  Prefs::SetInt("Achievement2Claimed", 1);
  OfferAchievement(2);
  EXPECT_FALSE(Prefs::HasKey("Achievement2Available"));
}

TEST(StaticObjectsTest, TagsAreExactAndTheSeparatorKeepsItsBlanks) {
  EXPECT_EQ(StaticObjects::checkPointTag, "checkPoint");
  EXPECT_NE(StaticObjects::checkPointTag, "CheckPoint");
  EXPECT_NE(StaticObjects::LoaderTag, StaticObjects::LoaderParkingTag);
  EXPECT_EQ(std::string("2") + std::string(StaticObjects::colonText) + "05", "2 : 05");
  EXPECT_FLOAT_EQ(StaticObjects::waitOneSecond.seconds, 1.0f);
  EXPECT_FLOAT_EQ(StaticObjects::wait_02Seconds.seconds, 0.02f);
  EXPECT_EQ(&StaticObjects::waitTenSeconds, &waits::tenSeconds) << "one shared object";
}

}  // namespace
}  // namespace truck::testing
