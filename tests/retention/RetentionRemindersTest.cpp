/*
 * These tests check the series of reminders that RetentionReminders schedules through the
 * NotificationManager at its first frame. Each reminder can be seen twice: as a pending entry of
 * the desktop service and as a start command given to the recorded service manager. ExpectSeries
 * checks the commands, where the manager's clear has to precede the starts, since a later clear
 * would stop the new timers as well. Restarts go through NextRun, which keeps the timers and the
 * clock of the run before.
 */
#include "retention/RetentionReminders.h"

#include "retention/NotificationTestFixture.h"

namespace truck::testing {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using RetentionRemindersTest = NotificationsTest;

// The id is both the notification's id and the ending of its timer unit's name; the delay is in
// seconds.
struct ExpectedReminder {
  int id;
  int delay;
  const char* body;
};
// 7200 s is 2 hours and 43200 s is 12 hours; 82800 s is 23 hours and 600000 s is 6 days, 22 hours
// and 40 minutes, so the last two come shortly before the time their text names.
constexpr ExpectedReminder kSeries[] = {
    {2, 7200, "You've been away for 2 hours"},
    {3, 43200, "You've been away for 12 hours"},
    {4, 82800, "You've been away for 1 day"},
    {5, 600000, "You've been away for 7 day"},
};

// The start commands of a series, after the clear.
void ExpectSeries(const std::vector<std::vector<std::string>>& commands) {
  // One clear and four starts make five commands. A failed assertion leaves only this helper, not
  // the calling test, but it does keep the indexing below in range.
  ASSERT_EQ(commands.size(), 1 + std::size(kSeries));
  EXPECT_EQ(commands[0], NotificationsTest::StopAll()) << "the clear comes first";
  for (std::size_t i = 0; i < std::size(kSeries); ++i) {
    const ExpectedReminder& r = kSeries[i];
    SCOPED_TRACE(r.id);
    // Command 0 is the clear, so reminder i is found at i + 1.
    const std::vector<std::string>& command = commands[i + 1];
    EXPECT_EQ(NotificationsTest::Option(command, "--unit="),
              std::string(kUnitPrefix) + "-" + std::to_string(r.id));
    EXPECT_EQ(NotificationsTest::Option(command, "--on-active="), std::to_string(r.delay));
    const std::vector<std::string> notify = NotificationsTest::NotifyArguments(command);
    // NotifyArguments returns an empty list when the command has no Notify signature. Five entries
    // are needed to read the icon at 2, the title at 3 and the body at 4.
    ASSERT_GE(notify.size(), 5u);
    EXPECT_EQ(notify[3], "We miss you!");
    EXPECT_EQ(notify[4], r.body);
    EXPECT_THAT(notify[2], ::testing::EndsWith("notifications/icon_0.png"));
    EXPECT_THAT(notify, ::testing::Contains("reminder_channel1"));
  }
}

TEST_F(RetentionRemindersTest, TheFirstFrameSchedulesTheFourRemindersFromNow) {
  MakeManager();
  Make("Reminders").AddComponent<RetentionReminders>();
  Frames(1);
  ExpectSeries(Commands());

  const auto pending = desktop().Pending();
  ASSERT_EQ(pending.size(), std::size(kSeries));
  for (std::size_t i = 0; i < pending.size(); ++i) {
    SCOPED_TRACE(kSeries[i].id);
    const Notification& n = pending[i].notification;
    EXPECT_EQ(pending[i].id, kSeries[i].id);
    EXPECT_EQ(n.deliveryTime - now, std::chrono::seconds(kSeries[i].delay));
    EXPECT_EQ(n.title, "We miss you!");
    EXPECT_EQ(n.body, kSeries[i].body);
    EXPECT_EQ(n.channelId, "reminder_channel1");
    EXPECT_EQ(n.smallIcon, "icon_0");
    EXPECT_EQ(n.largeIcon, "icon_1");
    EXPECT_FALSE(n.badgeNumber.has_value());
    EXPECT_FALSE(pending[i].reschedule);
  }
}

TEST_F(RetentionRemindersTest, ASecondStartLeavesExactlyOneSeriesTimedFromIt) {
  MakeManager();
  Make("Reminders").AddComponent<RetentionReminders>();
  Frames(1);
  // Commands() also waits for the service to go idle, so the first run's starts are recorded
  // before NextRun replaces the service. The recorder is kept, which is why the second run brings
  // the total to 10.
  EXPECT_EQ(Commands().size(), 5u);

  // Less than the shortest delay of 2 hours, so all four timers of the first run are still waiting
  // at the second start.
  now += 40min;  // the player comes back within the hour
  const auto secondStart = now;
  NextRun();
  MakeManager();
  Make("Reminders").AddComponent<RetentionReminders>();
  Frames(1);
  EXPECT_EQ(Commands().size(), 10u);

  const auto timers = serviceManager->Timers();
  ASSERT_EQ(timers.size(), std::size(kSeries));
  for (const ExpectedReminder& r : kSeries) {
    SCOPED_TRACE(r.id);
    const auto it = timers.find(std::string(kUnitPrefix) + "-" + std::to_string(r.id));
    ASSERT_NE(it, timers.end());
    // Timed from the second start: reminder 2 now fires 2 hours and 40 minutes after the first
    // start, not 2 hours.
    EXPECT_EQ(it->second.firesAt, secondStart + std::chrono::seconds(r.delay));
  }
}

TEST_F(RetentionRemindersTest, PlacedBeforeTheManagerTheClearStillComesFirst) {
  // The reminders are created first here. If they were also scheduled first, the manager's clear
  // would stop them again, so the four timers left at the end matter as much as the command order.
  Make("Reminders").AddComponent<RetentionReminders>();
  MakeManager();
  Frames(1);
  ExpectSeries(Commands());
  EXPECT_EQ(serviceManager->Timers().size(), std::size(kSeries));
}

TEST_F(RetentionRemindersTest, OnlyTheFirstInstanceSchedules) {
  MakeManager();
  RetentionReminders* first = &Make("Reminders").AddComponent<RetentionReminders>();
  Make("MoreReminders").AddComponent<RetentionReminders>();
  EXPECT_EQ(RetentionReminders::Instance(), first);
  Frames(1);
  ExpectSeries(Commands());
  EXPECT_EQ(FindGameObject("MoreReminders"), nullptr);
}

TEST_F(RetentionRemindersTest, WithTheManagerNotInitialisedNothingIsScheduledAndNothingLogged) {
  NextRun(GameAssets(), false);
  MakeManager();
  Frames(1);
  LogCapture log;
  Make("Reminders").AddComponent<RetentionReminders>();
  Frames(1);
  EXPECT_THAT(log.Lines(), IsEmpty());
  EXPECT_THAT(desktop().Pending(), IsEmpty());
  EXPECT_THAT(Commands(), IsEmpty());
}

TEST_F(RetentionRemindersTest, AnErrorWhileSchedulingIsLoggedAndTheRemindersBeforeItStay) {
  MakeManager();
  Make("Reminders").AddComponent<RetentionReminders>();
  // The first two calls succeed, leaving ids 2 and 3. The third fails, and the single logged error
  // shows that the series ends there instead of going on to id 5.
  desktop().FailSchedulingAfter(2, "the scheduler is full");
  LogCapture log;
  Frames(1);
  EXPECT_THAT(log.Errors(), ElementsAre("the scheduler is full"));
  std::vector<int> ids;
  for (const ScheduledNotification& entry : desktop().Pending()) ids.push_back(entry.id);
  EXPECT_THAT(ids, ElementsAre(2, 3));
}

TEST_F(RetentionRemindersTest, TheLaunchSceneSchedulesTheSeriesAtItsFirstFrame) {
  // No manager or reminders are made by hand here; both come from the scene, along with the icon
  // names checked below.
  ASSERT_TRUE(engine().scenes().LoadSceneNow("Launch"));
  Frames(1);
  ExpectSeries(Commands());
  ASSERT_NE(NotificationManager::Instance(), nullptr);
  EXPECT_EQ(NotificationManager::Instance()->retentionIconName, "icon_0");
  EXPECT_EQ(NotificationManager::Instance()->retentionLargeIconName, "icon_1");
  EXPECT_NE(RetentionReminders::Instance(), nullptr);
}

}  // namespace
}  // namespace truck::testing
