/*
 * These tests run a NotificationManager through engine frames and read the result in two places:
 * the channels and pending entries of the desktop service, and the commands and timers of the
 * recorded service manager. The manager does its setup in a frame, so the tests make it, run
 * Frames(1) and then look. A test that needs an unreachable desktop starts with
 * NextRun(GameAssets(), false), which replaces the engine and the service but keeps the fixture's
 * clock and service manager.
 */
#include "retention/NotificationManager.h"

#include "platform/object/Registry.h"
#include "retention/NotificationTestFixture.h"

namespace truck::testing {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using NotificationManagerTest = NotificationsTest;

TEST_F(NotificationManagerTest, ItsFirstFrameMakesTheThreeChannelsAndClearsWhatAnEarlierRunScheduled) {
  // This timer plays the part of one left by an earlier run. It carries the game's unit prefix, so
  // the stop pattern matches it, and without it the empty timer list below would prove nothing.
  serviceManager->AddTimer(std::string(kUnitPrefix) + "-3", 40000);
  MakeManager();
  EXPECT_THAT(Commands(), IsEmpty()) << "nothing before the first frame";
  Frames(1);
  EXPECT_TRUE(desktop().initialized());
  EXPECT_THAT(Commands(), ElementsAre(StopAll()));
  EXPECT_THAT(serviceManager->Timers(), IsEmpty());

  struct Row {
    const char* id;
    const char* name;
    const char* description;
  };
  const Row rows[] = {{"game_channel0", "Game Alerts", "Game notifications"},
                      {"news_channel2", "News", "News and Events"},
                      {"reminder_channel1", "Reminders", "Reminder notifications"}};
  const auto& channels = desktop().channels();
  // The size must match before the loop, because the loop indexes rows by the channel count. The
  // comparison by index also fixes the order of the channels.
  ASSERT_EQ(channels.size(), std::size(rows));
  for (std::size_t i = 0; i < channels.size(); ++i) {
    SCOPED_TRACE(rows[i].id);
    EXPECT_EQ(channels[i].id, rows[i].id);
    EXPECT_EQ(channels[i].name, rows[i].name);
    EXPECT_EQ(channels[i].description, rows[i].description);
    EXPECT_TRUE(channels[i].popUp);
    EXPECT_TRUE(channels[i].showsBadge);
    EXPECT_FALSE(channels[i].lights);
    EXPECT_TRUE(channels[i].vibrates);
    EXPECT_EQ(channels[i].vibrationPattern, (std::vector<int>{0, 400, 200, 400}));
    EXPECT_EQ(channels[i].importance, NotificationImportance::Default);
    EXPECT_EQ(channels[i].lockScreen, LockScreenVisibility::Public);
  }
}

TEST_F(NotificationManagerTest, NotInitialisedItClearsNothing) {
  NextRun(GameAssets(), false);
  // The same leftover timer as in the first test, but here it has to survive: with no bus to
  // reach, no stop command goes out.
  serviceManager->AddTimer(std::string(kUnitPrefix) + "-3", 40000);
  MakeManager();
  Frames(1);
  EXPECT_FALSE(desktop().initialized());
  EXPECT_THAT(Commands(), IsEmpty());
  EXPECT_EQ(serviceManager->Timers().size(), 1u);
}

TEST_F(NotificationManagerTest, TheFirstManagerStaysAcrossSceneLoadsAndALaterOneGivesWay) {
  NotificationManager& first = MakeManager("First");
  MakeManager("Second");
  // The first instance holds its place as soon as both exist, while the second object's removal is
  // checked only after a frame has run.
  EXPECT_EQ(NotificationManager::Instance(), &first);
  EXPECT_EQ(first.manager, &desktop());
  Frames(1);
  EXPECT_EQ(FindGameObject("Second"), nullptr);

  // The launch scene brings a manager of its own, which gives way too.
  ASSERT_TRUE(engine().scenes().LoadSceneNow("Launch"));
  Frames(2);
  EXPECT_EQ(NotificationManager::Instance(), &first);
  EXPECT_NE(FindGameObject("First"), nullptr);
  EXPECT_EQ(FindGameObject("Notifications"), nullptr);
  // The launch scene can add start commands of its own. Contains with Times(1) passes over those
  // and still fails on a second clear.
  EXPECT_THAT(Commands(), ::testing::Contains(StopAll()).Times(1)) << "one clear per run";
}

TEST_F(NotificationManagerTest, SendNotificationSetsOnlyWhatIsGiven) {
  struct Case {
    const char* name;
    std::string channelId;
    std::optional<int> id;
    std::optional<int> badge;
    bool reschedule;
    const char* expectedChannel;
  };
  const Case cases[] = {
      {"an empty channel is the game channel", "", 11, std::nullopt, false, "game_channel0"},
      {"a channel, a badge and the reschedule flag", "news_channel2", 12, 3, true, "news_channel2"},
      {"no id: the service picks one", "reminder_channel1", std::nullopt, std::nullopt, false,
       "reminder_channel1"},
  };
  NotificationManager& notifications = MakeManager();
  Frames(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one manager and one service, so the entry of the row before must go for the
    // pending count to be 1.
    desktop().CancelAll();
    const auto when = now + 3h;
    notifications.SendNotification("Title", "Body", when, c.id, c.badge, c.reschedule, c.channelId, "icon_0",
                                   "icon_1");
    const auto pending = desktop().Pending();
    ASSERT_EQ(pending.size(), 1u);
    const ScheduledNotification& entry = pending[0];
    const Notification& n = entry.notification;
    EXPECT_EQ(n.title, "Title");
    EXPECT_EQ(n.body, "Body");
    EXPECT_EQ(n.channelId, c.expectedChannel);
    EXPECT_EQ(n.deliveryTime, when);
    EXPECT_EQ(n.smallIcon, "icon_0");
    EXPECT_EQ(n.largeIcon, "icon_1");
    // Both sides are optionals, so a row without a badge also checks that none was set.
    EXPECT_EQ(n.badgeNumber, c.badge);
    EXPECT_EQ(entry.reschedule, c.reschedule);
    if (c.id) {
      EXPECT_EQ(entry.id, *c.id);
    }
    // For the row without an id the number itself is not predictable; what must hold is that the
    // notification carries the id of its entry.
    EXPECT_EQ(n.id, entry.id);
  }
}

TEST_F(NotificationManagerTest, NoNotificationFromTheServiceMeansNothingIsScheduled) {
  NextRun(GameAssets(), false);
  NotificationManager& notifications = MakeManager();
  Frames(1);
  // Capturing starts after the first frame, so messages from the service's failed start are not
  // counted.
  LogCapture log;
  notifications.SendNotification("Title", "Body", now + 1h, 20, std::nullopt, false, "", "icon_0", "icon_1");
  EXPECT_THAT(desktop().Pending(), IsEmpty());
  EXPECT_THAT(log.Lines(), IsEmpty()) << "skipped silently";
}

}  // namespace
}  // namespace truck::testing
