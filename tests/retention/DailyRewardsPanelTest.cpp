// The menu's daily-reward panel over the reward calendar on a clock the test sets: the tiles, the claim
// button, the messages and what each day of the week pays.
#include <gmock/gmock.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/CoinWallet.h"
#include "core/ProgressStore.h"
#include "platform/sdk/DailyRewardCalendar.h"
#include "platform/ui/UiSystem.h"
#include "retention/DailyRewardsPanel.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

using namespace std::chrono;

// Local time without a zone, so the date is exactly the one written: March(14, 23, 59) is one
// minute before the 15th. Noon is the default, well away from midnight on either side.
local_seconds March(unsigned day, int hour = 12, int minute = 0, int second = 0) {
  return local_days{year{2025} / 3 / day} + hours{hour} + minutes{minute} + seconds{second};
}

const Json kScene = Json::parse(R"([
  {"name": "Wallet", "components": [{"type": "CoinWallet"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "DailyReward", "prefab": "Menu/DailyRewardPanel"}]}
])");

class DailyRewardsPanelTest : public EngineTest {
 public:
  DailyRewardsPanelTest() {
    // The clock reads `now` at every call, so a test moves time by assigning to it. It is set
    // before the scene is built, so the panel does not start on the real date.
    DailyRewardCalendar::Current().SetClock([this] { return now; });
    BuildActiveScene("MainMenu", kScene);
  }

  GameObject& Object(const std::string& path) {
    // An empty path means the panel itself; "Box/Close" becomes "DailyReward/Box/Close".
    Transform* t = world().Find("Canvas")->transform().Find("DailyReward" + (path.empty() ? "" : "/" + path));
    EXPECT_NE(t, nullptr) << path;
    return t->gameObject();
  }
  std::string TextOf(const std::string& path) { return Object(path).GetComponent<Text>()->text; }
  std::string Tile(int day, const char* part) { return "Box/Days/Day" + std::to_string(day) + "/" + part; }
  bool Shown(const std::string& path) { return Object(path).activeInHierarchy(); }

  // Activating the object is all it takes to open the panel, so whatever it shows has to be
  // brought up to date then.
  void Open() { Object("").SetActive(true); }
  void Close() { ASSERT_TRUE(Ui::Click("Canvas/DailyReward/Box/Close")); }
  // Returns whether the button took the click, which is false while it is not interactable.
  bool Claim() { return Ui::Click("Canvas/DailyReward/Box/Claim"); }
  bool ClaimTakesInput() { return Object("Box/Claim").GetComponent<Button>()->IsInteractable(); }
  std::string Message() { return TextOf("Box/Message"); }
  // The days ticked and the day highlighted, as the player sees them.
  std::vector<int> Ticked() {
    std::vector<int> days;
    for (int day = 1; day <= 7; ++day)
      if (Shown(Tile(day, "Claimed"))) days.push_back(day);
    return days;
  }
  std::vector<int> Highlighted() {
    std::vector<int> days;
    for (int day = 1; day <= 7; ++day)
      if (Shown(Tile(day, "Next"))) days.push_back(day);
    return days;
  }

  // Initialised before the constructor's body runs, although declared last, so the clock has a
  // value when the scene is built.
  local_seconds now = March(14);
};

TEST_F(DailyRewardsPanelTest, AFreshCalendarOffersDayOne) {
  EXPECT_FALSE(Shown("")) << "the panel starts hidden";
  Open();
  // Days 3 and 6 both show WORKHORSE: with no truck owned and nothing claimed, each tile names the
  // truck it would give if claimed now.
  const std::vector<std::pair<std::string, std::string>> shown = {
      {"5000", "COINS"},  {"10000", "COINS"},     {"TRUCK", "WORKHORSE"}, {"20000", "COINS"},
      {"25000", "COINS"}, {"TRUCK", "WORKHORSE"}, {"30000", "COINS"}};
  for (int day = 1; day <= 7; ++day) {
    EXPECT_EQ(TextOf(Tile(day, "Amount")), shown[day - 1].first) << "day " << day;
    EXPECT_EQ(TextOf(Tile(day, "Unit")), shown[day - 1].second) << "day " << day;
  }
  EXPECT_THAT(Ticked(), ::testing::IsEmpty());
  EXPECT_THAT(Highlighted(), ::testing::ElementsAre(1));
  EXPECT_TRUE(ClaimTakesInput());
  EXPECT_EQ(Message(), "YOUR DAY 1 REWARD IS READY");
}

TEST_F(DailyRewardsPanelTest, AClaimPaysOnceAndTheNextWaitsForTomorrow) {
  Open();
  ASSERT_TRUE(Claim());
  EXPECT_EQ(CoinWallet::Balance(), 5000);
  EXPECT_EQ(Message(), "+5000 COINS");
  EXPECT_THAT(Ticked(), ::testing::ElementsAre(1));
  EXPECT_THAT(Highlighted(), ::testing::ElementsAre(2)) << "tomorrow's day";
  EXPECT_FALSE(ClaimTakesInput());
  EXPECT_FALSE(Claim()) << "the button takes no click";

  Close();
  // Nearly twelve hours later but still the same date, so the next reward must not be offered yet.
  now = March(14, 23, 59);
  Open();
  EXPECT_EQ(Message(), DailyRewardsPanel::kComeBackTomorrow);
  EXPECT_FALSE(ClaimTakesInput());
  // Bypasses the disabled button to show that Claim() itself pays nothing more on the same day.
  Object("").GetComponent<DailyRewardsPanel>()->Claim();  // the operation called anyway
  EXPECT_EQ(CoinWallet::Balance(), 5000);
  EXPECT_EQ(Message(), DailyRewardsPanel::kComeBackTomorrow);
}

TEST_F(DailyRewardsPanelTest, APanelLeftOpenOverMidnightOffersTheNextDay) {
  now = March(14, 23, 59, 30);
  Open();
  ASSERT_TRUE(Claim());
  Frames(90);
  EXPECT_FALSE(ClaimTakesInput());
  EXPECT_EQ(Message(), "+5000 COINS") << "the claim's message stays while nothing changes";

  // Only 35 seconds after the claim: a new date is what counts, not 24 hours passed.
  now = March(15, 0, 0, 5);
  // The open panel looks at the calendar at intervals, so the run goes just past one interval for
  // it to notice the new day.
  engine().RunSeconds(DailyRewardsPanel::kCalendarCheckSeconds + 0.1);
  EXPECT_TRUE(ClaimTakesInput());
  EXPECT_EQ(Message(), "YOUR DAY 2 REWARD IS READY");
  ASSERT_TRUE(Claim());
  // Day 1 and day 2 together: 5000 + 10000.
  EXPECT_EQ(CoinWallet::Balance(), 15000);
}

TEST_F(DailyRewardsPanelTest, AClockSetBackClaimsNothing) {
  now = March(20);
  Open();
  ASSERT_TRUE(Claim());
  Close();
  // Three days before the claim. A date that merely differs from the last claim is not enough; it
  // has to be later.
  now = March(17);
  Open();
  EXPECT_FALSE(ClaimTakesInput());
  EXPECT_EQ(Message(), DailyRewardsPanel::kComeBackTomorrow);
  EXPECT_THAT(Ticked(), ::testing::ElementsAre(1));
  EXPECT_EQ(CoinWallet::Balance(), 5000);
}

// A week of daily claims through the panel, with some trucks owned before it.
struct Week {
  // `messages` holds one entry for each of the seven days, read as messages[day - 1].
  std::string name;
  std::vector<int> ownedBefore;
  std::vector<std::string> messages;  // after each day's claim
  int balance;                        // at the end of the week
  std::vector<int> ownedAfter;        // of trucks 1 to 5
};

void PrintTo(const Week& w, std::ostream* os) {
  *os << w.name;
}

class Weeks : public DailyRewardsPanelTest, public ::testing::WithParamInterface<Week> {};

TEST_P(Weeks, EachDayPaysItsReward) {
  // Ownership is stored before the first claim, because it decides what days 3 and 6 give.
  for (const int truck : GetParam().ownedBefore) ProgressStore::SetTruckOwned(truck);
  std::vector<int> ticked;
  for (int day = 1; day <= 7; ++day) {
    // The date doubles as the day of the reward week, from 1 to 7 March with no gap.
    now = March(static_cast<unsigned>(day));
    Open();
    EXPECT_THAT(Highlighted(), ::testing::ElementsAre(day));
    ASSERT_TRUE(Claim()) << "day " << day;
    EXPECT_EQ(Message(), GetParam().messages[day - 1]) << "day " << day;
    ticked.push_back(day);
    EXPECT_THAT(Ticked(), ::testing::ElementsAreArray(ticked));
    Close();
  }
  EXPECT_EQ(CoinWallet::Balance(), GetParam().balance);
  std::vector<int> owned;
  // Looks at truck 5 as well, although no week gives it, so handing it out by mistake would be
  // noticed.
  for (int truck = 1; truck <= 5; ++truck)
    if (ProgressStore::OwnsTruck(truck)) owned.push_back(truck);
  EXPECT_THAT(owned, ::testing::ElementsAreArray(GetParam().ownedAfter));

  // The next day starts a new week at day 1.
  now = March(8);
  Open();
  EXPECT_THAT(Ticked(), ::testing::IsEmpty());
  EXPECT_THAT(Highlighted(), ::testing::ElementsAre(1));
  ASSERT_TRUE(Claim());
  EXPECT_EQ(Message(), "+5000 COINS");
}

// A truck day gives the lowest-numbered truck not yet owned: 1 then 2 with none owned, 3 then 4
// when the first two are. With all four owned it pays 15000 coins instead. The coin days add up to
// 5000 + 10000 + 20000 + 25000 + 30000 = 90000, and two replaced trucks raise that to 120000.
INSTANTIATE_TEST_SUITE_P(
    Panel, Weeks,
    ::testing::Values(Week{"NoTrucksOwned",
                           {},
                           {"+5000 COINS", "+10000 COINS", "NEW TRUCK: WORKHORSE", "+20000 COINS",
                            "+25000 COINS", "NEW TRUCK: CABOVER", "+30000 COINS"},
                           90000,
                           {1, 2}},
                      Week{"TrucksOneAndTwoOwned",
                           {1, 2},
                           {"+5000 COINS", "+10000 COINS", "NEW TRUCK: TIPPER", "+20000 COINS",
                            "+25000 COINS", "NEW TRUCK: LONG NOSE", "+30000 COINS"},
                           90000,
                           {1, 2, 3, 4}},
                      Week{"AllFourOwned",
                           {1, 2, 3, 4},
                           {"+5000 COINS", "+10000 COINS", "+15000 COINS", "+20000 COINS", "+25000 COINS",
                            "+15000 COINS", "+30000 COINS"},
                           120000,
                           {1, 2, 3, 4}}),
    [](const auto& info) { return info.param.name; });

TEST_F(DailyRewardsPanelTest, ATruckDayShowsTheTruckItWouldGiveNow) {
  ProgressStore::SetTruckOwned(1);
  ProgressStore::SetTruckOwned(2);
  Open();
  // Trucks 1 and 2 are taken, so the next one is truck 3.
  EXPECT_EQ(TextOf(Tile(3, "Unit")), "TIPPER");
  Close();
  ProgressStore::SetTruckOwned(3);
  ProgressStore::SetTruckOwned(4);
  // Reopened so that the tiles are worked out again from the trucks owned by now; with 1 to 4
  // taken, both truck days change to coins.
  Open();
  EXPECT_EQ(TextOf(Tile(3, "Amount")), "15000");
  EXPECT_EQ(TextOf(Tile(6, "Unit")), "COINS");
}

TEST_F(DailyRewardsPanelTest, AClaimedTruckDayNamesNoOtherTruck) {
  for (unsigned day = 1; day <= 3; ++day) {
    now = March(day);
    Open();
    ASSERT_TRUE(Claim());
    Close();
  }
  // The clock still stands at 3 March, so day 3 is shown as claimed and day 6 as yet to come.
  Open();
  EXPECT_EQ(TextOf(Tile(3, "Amount")), "TRUCK");
  EXPECT_EQ(TextOf(Tile(3, "Unit")), "") << "truck 1 was given; truck 2 is day 6's";
  EXPECT_EQ(TextOf(Tile(6, "Unit")), "CABOVER");
}

}  // namespace
}  // namespace truck::testing
