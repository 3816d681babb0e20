/*
 * These tests place a SceneNotification and check when and how it gets scheduled through the
 * NotificationManager. The component works out its delivery time in its first frame, from the
 * fixture's clock and its own fields, so clock and fields must be set before Frames(1). Clock
 * times are built and compared as local calendar fields, which makes the expected values hold in
 * whatever time zone the tests run. Tests with several cases start a new run for each, and each
 * new run needs a new manager.
 */
#include "retention/SceneNotification.h"

#include <ctime>

#include "platform/object/Registry.h"
#include "retention/NotificationTestFixture.h"

namespace truck::testing {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using Clock = std::chrono::system_clock;

// A local calendar time with the full year and months from 1 to 12. The defaulted comparison goes
// field by field.
struct LocalTime {
  int year, month, day, hour, minute, second;
  bool operator==(const LocalTime&) const = default;
};

// std::tm counts years from 1900 and months from 0, so March 2026 is stored as 126 and 2.
Clock::time_point At(const LocalTime& t) {
  std::tm tm{};
  tm.tm_year = t.year - 1900;
  tm.tm_mon = t.month - 1;
  tm.tm_mday = t.day;
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  // A negative value lets mktime decide whether daylight saving applies on that date; a fixed 0
  // could put summer times an hour off.
  tm.tm_isdst = -1;
  return Clock::from_time_t(std::mktime(&tm));
}

LocalTime LocalOf(Clock::time_point time) {
  const std::time_t seconds = Clock::to_time_t(time);
  std::tm tm{};
  localtime_r(&seconds, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// GoogleTest finds this by argument-dependent lookup and uses it to print readable times when a
// comparison fails.
void PrintTo(const LocalTime& t, std::ostream* out) {
  *out << fmt::format("{}-{:02}-{:02} {:02}:{:02}:{:02}", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

class SceneNotificationTest : public NotificationsTest {
 public:
  SceneNotificationTest() { MakeManager(); }
  // The fields are filled in after the component is added but before any frame has run, so a
  // caller can still change channel or repeat on the returned object.
  SceneNotification& Place(SceneNotification::Trigger trigger, glm::vec3 time) {
    auto* n = &Make("Notification").AddComponent<SceneNotification>();
    n->id = 40;
    n->trigger = trigger;
    n->time = time;
    n->title = "Double coins";
    n->body = "Today only";
    return *n;
  }
  // The one pending entry.
  ScheduledNotification Scheduled() {
    const auto pending = desktop().Pending();
    // This check does not end the test, so an empty list still needs a value to return.
    EXPECT_EQ(pending.size(), 1u);
    return pending.empty() ? ScheduledNotification{} : pending[0];
  }
};

TEST_F(SceneNotificationTest, AClockTimeIsTodayUntilItHasPassedThenTheNextCalendarDay) {
  struct Case {
    const char* name;
    LocalTime setUp;
    glm::vec3 time;
    LocalTime delivered;
  };
  // The time holds hours, minutes and seconds. Today still counts when the clock is exactly at
  // that time, and one second later it is the next day. In the last row each part is cut
  // separately: 9.9 hours is 9, not 9:54.
  const Case cases[] = {
      {"the same second is today", {2026, 3, 10, 9, 0, 0}, {9, 0, 0}, {2026, 3, 10, 9, 0, 0}},
      {"a second later is tomorrow", {2026, 3, 10, 9, 0, 1}, {9, 0, 0}, {2026, 3, 11, 9, 0, 0}},
      {"a minute earlier is today", {2026, 3, 10, 8, 59, 0}, {9, 0, 0}, {2026, 3, 10, 9, 0, 0}},
      {"an hour later is tomorrow", {2026, 3, 10, 10, 0, 0}, {9, 30, 0}, {2026, 3, 11, 9, 30, 0}},
      {"the last day of a month goes to the first", {2026, 4, 30, 9, 0, 1}, {9, 0, 0}, {2026, 5, 1, 9, 0, 0}},
      {"the last day of February", {2026, 2, 28, 23, 0, 0}, {9, 0, 0}, {2026, 3, 1, 9, 0, 0}},
      {"the last day of the year", {2026, 12, 31, 18, 0, 0}, {9, 0, 0}, {2027, 1, 1, 9, 0, 0}},
      {"fractions are cut off", {2026, 3, 10, 8, 0, 0}, {9.9f, 30.7f, 15.2f}, {2026, 3, 10, 9, 30, 15}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NextRun();
    MakeManager();
    // Set after the new run has been made and before its frame, which is when the delivery time is
    // worked out.
    now = At(c.setUp);
    SceneNotification& placed = Place(SceneNotification::Trigger::AtClockTime, c.time);
    Frames(1);
    EXPECT_EQ(LocalOf(placed.deliveryTime), c.delivered);
    // Only the first row is due at the moment of setup. It goes straight to the notification
    // server and leaves no pending entry, so Scheduled() would fail for it.
    if (c.delivered == c.setUp) {
      EXPECT_TRUE(server.WaitFor(1)) << "due now: shown at once";
      EXPECT_TRUE(desktop().Pending().empty());
    } else {
      EXPECT_EQ(LocalOf(Scheduled().notification.deliveryTime), c.delivered);
    }
  }
}

TEST_F(SceneNotificationTest, ADelayCountsItsFractions) {
  SceneNotification& placed = Place(SceneNotification::Trigger::AfterDelay, {1.5f, 2, 3.25f});
  Frames(1);
  const std::chrono::duration<double> delay = placed.deliveryTime - now;
  // 1.5 hours are 5400 s, 2 minutes are 120 s, and with 3.25 s the delay is 5523.25 s. The
  // tolerance allows for rounding on the way from float to clock ticks.
  EXPECT_NEAR(delay.count(), 1.5 * 3600 + 2 * 60 + 3.25, 1e-3);
  EXPECT_EQ(Scheduled().notification.deliveryTime, placed.deliveryTime);
}

TEST_F(SceneNotificationTest, ItsChannelPicksTheChannelIdAndAnUnknownOneIsTheGameChannel) {
  struct Case {
    int channel;
    const char* channelId;
    const char* scheduledOn;
  };
  // 7 is not one of the channels. It leaves the component's channelId empty, and an empty id is
  // scheduled on the game channel.
  const Case cases[] = {{0, "game_channel0", "game_channel0"},
                        {1, "reminder_channel1", "reminder_channel1"},
                        {2, "news_channel2", "news_channel2"},
                        {7, "", "game_channel0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channel);
    NextRun();
    MakeManager();
    SceneNotification& placed = Place(SceneNotification::Trigger::AfterDelay, {0, 30, 0});
    placed.channel = static_cast<SceneNotification::Channel>(c.channel);
    // Set for one row only, so both values of the flag are seen to reach the entry.
    placed.repeat = c.channel == 2;
    Frames(1);
    EXPECT_EQ(placed.channelId, c.channelId);
    const ScheduledNotification entry = Scheduled();
    EXPECT_EQ(entry.notification.channelId, c.scheduledOn);
    EXPECT_EQ(entry.id, 40);
    EXPECT_EQ(entry.reschedule, placed.repeat);
    EXPECT_EQ(entry.notification.title, "Double coins");
    EXPECT_EQ(entry.notification.body, "Today only");
    EXPECT_EQ(entry.notification.smallIcon, NotificationManager::smallIconName);
    EXPECT_EQ(entry.notification.largeIcon, NotificationManager::largeIconName);
    EXPECT_FALSE(entry.notification.badgeNumber.has_value());
  }
}

TEST_F(SceneNotificationTest, AScenePlacesOneByItsFields) {
  TempDir dir;
  dir.Write("scenes/Offer.json", R"({"objects": [
    {"name": "Notifications", "components": [{"type": "NotificationManager"}]},
    {"name": "Offer", "components": [
      {"type": "SceneNotification", "id": 9, "time": [0, 0, 5], "trigger": 0, "channel": 2, "repeat": true,
       "title": "Showroom sale", "body": "Trucks at half price"}]}]})");
  // The new run drops the manager made by the fixture's constructor, so the scene's own manager is
  // the one in use. The service settings still come from GameAssets(), so the temporary directory
  // only has to hold the scene.
  NextRun(dir.path());
  ASSERT_TRUE(engine().scenes().LoadSceneNow("Offer"));
  Frames(1);
  const ScheduledNotification entry = Scheduled();
  EXPECT_EQ(entry.id, 9);
  EXPECT_TRUE(entry.reschedule);
  EXPECT_EQ(entry.notification.channelId, "news_channel2");
  EXPECT_EQ(entry.notification.deliveryTime, now + 5s);
  // Exactly two commands: the manager's clear, then one start that has the body text as an
  // argument of its own.
  EXPECT_THAT(Commands(), ElementsAre(StopAll(), ::testing::Contains("Trucks at half price")));
}

}  // namespace
}  // namespace truck::testing
