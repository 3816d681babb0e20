// The daily-reward calendar on a clock the test sets: when a claim is due, which day it is for, and the
// state it keeps in the store.
#include <gmock/gmock.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/sdk/DailyRewardCalendar.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

using namespace std::chrono;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Local date and time in March 2025.
local_seconds March(unsigned day, int hour = 12, int minute = 0, int second = 0) {
  // March(14, 8, 30) is 2025-03-14 08:30:00. The default hour is noon, far from local midnight,
  // where the calendar's date changes.
  return local_days{year{2025} / 3 / day} + hours{hour} + minutes{minute} + seconds{second};
}

// Gives each test a calendar on the fixture engine's store. A test moves time by assigning now,
// which the calendar's clock reads on each call, and finds the days announced by successful claims
// in claimed.
class CalendarTest : public EngineTest {
 public:
  CalendarTest() {
    calendar.AddClaimListener([this](int day) { claimed.push_back(day); });
  }

  // Declared before the calendar, whose clock function reads it through this.
  local_seconds now = March(14);
  DailyRewardCalendar calendar{engine(), [this] { return now; }};
  std::vector<int> claimed;  // days the listeners heard of
  KeyValueStore& store() { return engine().store(); }
};

// One step of a timeline: at a local time, either look whether a claim is due or try to claim.
struct Step {
  local_seconds at;
  enum Action { Look, Claim } action;
  int expect;  // Look: 1 when a claim is due, else 0. Claim: the day claimed, 0 when refused.
};

struct Timeline {
  std::string name;
  std::vector<Step> steps;
};

// GoogleTest finds this overload by its name and prints the timeline's name in messages, instead
// of the raw bytes of the struct.
void PrintTo(const Timeline& t, std::ostream* os) {
  *os << t.name;
}

// Joins the calendar fixture with a timeline parameter, so each timeline starts with a new engine
// and calendar.
class Timelines : public CalendarTest, public ::testing::WithParamInterface<Timeline> {};

// Replays a timeline step by step. A Look must not change the outcome of a later Claim on the same
// day, and each Claim is checked three ways: its result, the day offered before it, and what the
// listeners heard.
TEST_P(Timelines, AllowOneClaimPerLocalDay) {
  std::vector<int> heard;
  for (const Step& step : GetParam().steps) {
    now = step.at;
    const std::string when = DailyRewardCalendar::FormatDate(year_month_day{floor<days>(step.at)});
    if (step.action == Step::Look) {
      EXPECT_EQ(calendar.claimDue(), step.expect == 1) << "looking on " << when;
      continue;
    }
    // Read before Claim(), because a successful claim moves the cycle on and nextDay() would then
    // name the following day.
    const int next = calendar.nextDay();
    EXPECT_EQ(calendar.Claim(), step.expect != 0) << "claiming on " << when;
    if (step.expect != 0) {
      EXPECT_EQ(next, step.expect) << "the day offered on " << when;
      heard.push_back(step.expect);
    }
  }
  // Compared once at the end and in order, so a refused claim that still called the listeners
  // would show up as an extra entry.
  EXPECT_THAT(claimed, ElementsAreArray(heard)) << "the listeners hear of every claim, and only of those";
}

// Two rules explain these timelines. A claim needs a date later than the last one claimed, and no
// earlier than the latest one seen. After a claim on the 20th, the 16th and the evening of the
// 20th are refused and the 21st gives day 3; after a mere look on the 20th, the 20th itself still
// gives day 2. Skipped dates do not reset the cycle: claims on the 14th, 15th and 19th give days
// 1, 2 and 3. Names hold only letters because GoogleTest builds test names from them.
INSTANTIATE_TEST_SUITE_P(Calendar, Timelines,
                         ::testing::Values(Timeline{"ASecondClaimTheSameDayIsRefused",
                                                    {{March(14, 9), Step::Look, 1},
                                                     {March(14, 9), Step::Claim, 1},
                                                     {March(14, 18), Step::Look, 0},
                                                     {March(14, 23, 59, 59), Step::Claim, 0}}},
                                           Timeline{"LocalMidnightOpensTheNextDay",
                                                    {{March(14, 23, 59, 58), Step::Claim, 1},
                                                     {March(14, 23, 59, 59), Step::Look, 0},
                                                     {March(15, 0, 0, 0), Step::Look, 1},
                                                     {March(15, 0, 0, 1), Step::Claim, 2}}},
                                           Timeline{"MissedDaysContinueTheCycleWhereItWas",
                                                    {{March(14), Step::Claim, 1},
                                                     {March(15), Step::Claim, 2},
                                                     {March(19), Step::Look, 1},
                                                     {March(19), Step::Claim, 3},
                                                     {March(30), Step::Claim, 4}}},
                                           Timeline{"AClockSetBackAfterAClaimWaitsForADayAfterIt",
                                                    {{March(14), Step::Claim, 1},
                                                     {March(20), Step::Claim, 2},
                                                     {March(16), Step::Look, 0},
                                                     {March(16), Step::Claim, 0},
                                                     {March(20, 23), Step::Claim, 0},
                                                     {March(21), Step::Claim, 3}}},
                                           Timeline{"AClockSetBackAfterOnlyLookingWaitsForTheDayLookedAt",
                                                    {{March(14), Step::Claim, 1},
                                                     {March(20), Step::Look, 1},
                                                     {March(16), Step::Claim, 0},
                                                     {March(19, 23, 59), Step::Claim, 0},
                                                     {March(20), Step::Claim, 2}}},
                                           Timeline{"AWeekCompletedStartsANewCycleAtDayOne",
                                                    {{March(1), Step::Claim, 1},
                                                     {March(2), Step::Claim, 2},
                                                     {March(3), Step::Claim, 3},
                                                     {March(4), Step::Claim, 4},
                                                     {March(6), Step::Claim, 5},
                                                     {March(7), Step::Claim, 6},
                                                     {March(8), Step::Claim, 7},
                                                     {March(8, 20), Step::Claim, 0},
                                                     {March(9), Step::Claim, 1},
                                                     {March(10), Step::Claim, 2}}}),
                         [](const auto& info) { return info.param.name; });

TEST_F(CalendarTest, AClaimIsStoredBeforeTheListenersHearOfIt) {
  std::string storedWhenHeard;
  // Runs inside Claim(), so it sees what the store holds at the moment listeners are called. If
  // the date were written after the listeners ran, the string would not yet be today's and
  // claimDue() would still be true.
  calendar.AddClaimListener([this, &storedWhenHeard](int) {
    storedWhenHeard = store().GetString(DailyRewardCalendar::kLastClaimDateKey);
    EXPECT_FALSE(calendar.claimDue()) << "a listener that asks again is refused";
  });
  now = March(14, 8, 30);
  ASSERT_TRUE(calendar.Claim());
  EXPECT_EQ(storedWhenHeard, "2025-03-14");
  EXPECT_EQ(store().GetInt(DailyRewardCalendar::kDayKey), 1);
  EXPECT_EQ(store().GetString(DailyRewardCalendar::kLatestDateSeenKey), "2025-03-14");
  EXPECT_THAT(claimed, ElementsAre(1));
}

// Two calendars share one store here, which stands for a restart: whatever the second one knows,
// it must have read from there.
TEST_F(CalendarTest, TheStateLivesInTheStoreNotInTheCalendar) {
  now = March(14);
  ASSERT_TRUE(calendar.Claim());
  now = March(20);
  // Looking has a side effect: it records the 20th as the latest date seen, while the last claim
  // stays on the 14th.
  EXPECT_TRUE(calendar.claimDue());  // seen, not claimed

  // The next run of the game, with the clock set back.
  DailyRewardCalendar nextRun(engine(), [this] { return now; });
  // The 15th is after the last claim but before the 20th already seen, so nothing is due.
  now = March(15);
  EXPECT_FALSE(nextRun.claimDue()) << "the latest date seen was kept";
  now = March(20);
  // The stored day is 1, from the first calendar's claim, so 2 comes next.
  EXPECT_EQ(nextRun.nextDay(), 2);
  EXPECT_TRUE(nextRun.Claim());
  EXPECT_FALSE(calendar.claimDue()) << "both read the same store";
  EXPECT_THAT(claimed, ElementsAre(1)) << "listeners belong to their calendar";
}

// After day 7 the stored day alone cannot tell a full week from a new one; the date decides. On
// the 7th claimedDays() stays 7, and on the 8th, with a claim due, it drops to 0.
TEST_F(CalendarTest, ACompletedWeekShowsAllSevenDaysUntilTheNextClaimIsDue) {
  for (unsigned day = 1; day <= 7; ++day) {
    now = March(day);
    // Asked on the new date but before claiming: on March 3 two days are claimed, and day 3 is
    // still open.
    EXPECT_EQ(calendar.claimedDays(), static_cast<int>(day) - 1);
    ASSERT_TRUE(calendar.Claim());
  }
  EXPECT_EQ(calendar.claimedDays(), 7);
  // The next day is already 1 on the date of the seventh claim, although that claim is not yet
  // due.
  EXPECT_EQ(calendar.nextDay(), 1);
  now = March(8);
  EXPECT_EQ(calendar.claimedDays(), 0) << "a fresh cycle is on show";
  ASSERT_TRUE(calendar.Claim());
  EXPECT_EQ(calendar.claimedDays(), 1);
  EXPECT_THAT(claimed, ElementsAre(1, 2, 3, 4, 5, 6, 7, 1));
}

// The bad date does not discard the stored day: with 3 in the store, the claim gives day 4 and
// overwrites the date with a readable one.
TEST_F(CalendarTest, AnUnreadableStoredDateCountsAsNoneAndIsReportedOnce) {
  store().SetInt(DailyRewardCalendar::kDayKey, 3);
  store().SetString(DailyRewardCalendar::kLastClaimDateKey, "yesterday");
  LogCapture log;
  EXPECT_TRUE(calendar.claimDue());
  // Asked twice on purpose: the second look meets the same bad text and must not log it again.
  EXPECT_TRUE(calendar.claimDue());
  EXPECT_THAT(log.Errors(), ElementsAre(::testing::HasSubstr("'yesterday' is not a date")));
  ASSERT_TRUE(calendar.Claim());
  EXPECT_THAT(claimed, ElementsAre(4)) << "the cycle goes on";
  EXPECT_EQ(store().GetString(DailyRewardCalendar::kLastClaimDateKey), "2025-03-14");
}

// Both 12 and -4 lead to day 1 as the next one, so a damaged value can't make the calendar offer a
// day beyond seven or below one.
TEST_F(CalendarTest, AStoredDayOutsideTheCycleIsKeptInside) {
  store().SetInt(DailyRewardCalendar::kDayKey, 12);
  EXPECT_EQ(calendar.nextDay(), 1);
  store().SetInt(DailyRewardCalendar::kDayKey, -4);
  EXPECT_EQ(calendar.nextDay(), 1);
  EXPECT_EQ(calendar.claimedDays(), 0);
}

// ParseDate accepts exactly the ten-character form FormatDate writes, and only for dates that
// exist. 2025-02-29 has the right shape but 2025 is no leap year, and "+202-02-29" has the right
// length but a sign in place of a digit.
TEST(CalendarDates, ReadOnlyWhatTheyWrite) {
  const year_month_day leapDay{year{2024}, month{2}, day{29}};
  EXPECT_EQ(DailyRewardCalendar::FormatDate(leapDay), "2024-02-29");
  EXPECT_EQ(DailyRewardCalendar::ParseDate("2024-02-29"), leapDay);
  for (const char* bad :
       {"", "2024-2-29", "2025-02-29", "2024-13-01", "2024-02-29 ", "24-02-29", "2024/02/29", "+202-02-29"})
    EXPECT_EQ(DailyRewardCalendar::ParseDate(bad), std::nullopt) << '"' << bad << '"';
}

// Compares addresses, so an equal but separate calendar would fail: Current() must hand out the
// very object the engine holds as its system.
TEST_F(CalendarTest, TheEnginesCalendarIsMadeOnceOnFirstUse) {
  DailyRewardCalendar& first = DailyRewardCalendar::Current();
  EXPECT_EQ(&DailyRewardCalendar::Current(), &first);
  EXPECT_EQ(engine().GetSystem<DailyRewardCalendar>(), &first);
}

}  // namespace
}  // namespace truck::testing
