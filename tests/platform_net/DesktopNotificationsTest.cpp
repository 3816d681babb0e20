/*
 * Checks which route a notification takes to the desktop: a Notify call made by the running game,
 * or a timer command given to the user's service manager. The calls land on a test server on a
 * private bus, and the commands are recorded by a fake service manager. Time stands still unless a
 * test moves now, after which Settle lets the workers finish and their answers reach the main
 * thread before results are checked. The remaining tests cover finding the system programs,
 * running a command and naming the timer units.
 */
#include <gmock/gmock.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/sdk/DesktopNotifications.h"
#include "platform_net/DesktopNotificationsTestBus.h"
#include "platform_net/DesktopNotificationsTestTimers.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Time = std::chrono::system_clock::time_point;

// A timer's unit name is this prefix, a dash and the notification's id, so id 7 becomes the prefix
// followed by -7.
constexpr const char* kPrefix = "com.truckmissions.game-notification";

// The bus, its notification server and the service manager outlive the engine, so the service's last
// calls still find them.
struct WithDesktop {
  // Declared before the server, which connects to its address while being built and must
  // disconnect before the daemon is ended.
  PrivateSessionBus bus;
  NotificationServer server{bus.address()};
  // A fixed start, so that delays come out as exact numbers. Tests add to it; the service and the
  // fake service manager both read it.
  Time now = std::chrono::system_clock::from_time_t(1'800'000'000);
  std::shared_ptr<FakeServiceManager> serviceManager =
      std::make_shared<FakeServiceManager>([this] { return now; });
};

// The order of the bases matters: WithDesktop is built first and destroyed last, so the engine and
// its systems are gone before the bus and the server.
class DesktopNotificationsTest : public WithDesktop, public EngineTest {
 public:
  // A fatal failure here keeps the test body from running, so no test goes on with an empty
  // address or a nameless server.
  void SetUp() override {
    ASSERT_FALSE(bus.address().empty()) << "dbus-daemon could not be started";
    ASSERT_TRUE(server.ready()) << "the test notification server did not get its name";
  }

  // The shipped settings on the private bus, the recorded service manager (or none), the test's clock.
  DesktopNotifications& Install(bool withServiceManager, std::string busAddress = {}) {
    DesktopNotificationSettings settings =
        DesktopNotificationSettings::Load(GameAssets() / "notifications/settings.json");
    // An address passed in replaces the private bus, which lets a test point the service at a bus
    // that does not exist.
    settings.busAddress = busAddress.empty() ? bus.address() : busAddress;
    DesktopNotificationServices services;
    // The fake runner is installed in both cases, so a command started by mistake is recorded and
    // a test can assert that there was none. Leaving serviceManager unset is what tells the
    // service that timers are unavailable.
    services.runner = serviceManager;
    if (withServiceManager) services.serviceManager = FakeServiceManager::Tools();
    services.clock = [this] { return now; };
    return DesktopNotifications::Install(engine(), std::move(settings), std::move(services));
  }
  // Registers two channels that differ in importance. The default one must reach the desktop as
  // urgency 1, and the High one as urgency 2.
  DesktopNotifications& Initialized(bool withServiceManager) {
    DesktopNotifications& desktop = Install(withServiceManager);
    NotificationChannel reminders;
    reminders.id = "reminder_channel1";
    NotificationChannel urgent;
    urgent.id = "urgent";
    urgent.importance = NotificationImportance::High;
    EXPECT_TRUE(desktop.Initialize({reminders, urgent}));
    return desktop;
  }
  Notification Due(std::chrono::seconds in, std::string title = "Fuel up") {
    Notification n;
    n.title = std::move(title);
    // The leading dash could be taken for an option, and the quotes, line break, semicolon and
    // $HOME would change if a shell read them. The text has to arrive unaltered by either route.
    n.body = "-50 coins off \"today\"\nat the station; $HOME";
    n.channelId = "reminder_channel1";
    n.smallIcon = "icon_0";
    n.largeIcon = "icon_1";
    n.deliveryTime = now + in;
    return n;
  }
  // Lets the worker threads finish and their answers reach the main thread.
  void Settle(DesktopNotifications& desktop) {
    ASSERT_TRUE(desktop.WaitUntilIdle(10s));
    // The frame hands the workers' answers to the main thread, which may start new work in
    // response, such as an in-game delivery. The second wait covers that work.
    Frames(1);
    ASSERT_TRUE(desktop.WaitUntilIdle(10s));
  }
  // Normalised because the expected path is compared as text, where a leftover "./" would count as
  // a difference.
  static std::string Icon(const char* name) {
    return (GameAssets() / "notifications" / (std::string(name) + ".png")).lexically_normal().string();
  }
  // The full argument vector expected for one timer. The first "--" ends systemd-run's own options
  // and the second ends busctl's, so a title such as "-Replaced-" stays data. After the signature
  // come its values in order: the first "0" is the id to replace, the next "0" says there are no
  // actions, and "4" counts the hints, each given as key, type and value. The final "-1" is the
  // expiry time.
  std::vector<std::string> TimerStart(int id, int seconds, const Notification& n, int urgency = 1) const {
    return {"/usr/bin/systemd-run",
            "--user",
            std::string("--unit=") + kPrefix + "-" + std::to_string(id),
            "--on-active=" + std::to_string(seconds),
            "--timer-property=AccuracySec=1s",
            "--collect",
            "--",
            "/usr/bin/busctl",
            "--user",
            "--",
            "call",
            "org.freedesktop.Notifications",
            "/org/freedesktop/Notifications",
            "org.freedesktop.Notifications",
            "Notify",
            "susssasa{sv}i",
            "Truck Missions",
            "0",
            Icon("icon_0"),
            n.title,
            n.body,
            "0",
            "4",
            "category",
            "s",
            n.channelId,
            "desktop-entry",
            "s",
            "truckgame",
            "image-path",
            "s",
            Icon("icon_1"),
            "urgency",
            "y",
            std::to_string(urgency),
            "-1"};
  }
};

// Used for both routes, so a timer's command must produce the same Notify call as the game itself.
// Urgency is checked apart from the hints map because the server keeps only string hints there.
void ExpectShown(const ReceivedNotification& got, const Notification& sent) {
  EXPECT_EQ(got.appName, "Truck Missions");
  EXPECT_EQ(got.replacesId, 0u);
  EXPECT_EQ(got.appIcon, DesktopNotificationsTest::Icon("icon_0"));
  EXPECT_TRUE(std::filesystem::is_regular_file(got.appIcon));
  EXPECT_EQ(got.summary, sent.title);
  EXPECT_EQ(got.body, sent.body);
  EXPECT_THAT(got.actions, IsEmpty());
  EXPECT_EQ(got.hints,
            (std::map<std::string, std::string>{{"category", sent.channelId},
                                                {"desktop-entry", "truckgame"},
                                                {"image-path", DesktopNotificationsTest::Icon("icon_1")}}));
  EXPECT_TRUE(std::filesystem::is_regular_file(got.hints.at("image-path")));
  EXPECT_EQ(got.urgency, 1) << "normal";
  EXPECT_EQ(got.expireTimeout, -1);
}

TEST_F(DesktopNotificationsTest, ADueNotificationArrivesWithItsTextsIconsAndChannel) {
  DesktopNotifications& desktop = Initialized(false);
  const Notification sent = Due(0s);
  ASSERT_NE(desktop.Schedule(sent), nullptr);
  // One frame is enough to send what is already due; the call then crosses the bus to the server's
  // thread, hence the wait that follows.
  Frames(1);
  ASSERT_TRUE(server.WaitFor(1));
  ExpectShown(server.Received()[0], sent);
  EXPECT_THAT(desktop.Pending(), IsEmpty());
  EXPECT_THAT(serviceManager->Commands(), IsEmpty()) << "nothing due later: no timer";
}

TEST_F(DesktopNotificationsTest, WithoutAServiceManagerTheRunningGameDeliversWhenTheTimeComes) {
  LogCapture log;
  DesktopNotifications& desktop = Initialized(false);
  desktop.Schedule(Due(60s, "first"));
  desktop.Schedule(Due(90s, "second"));
  Settle(desktop);
  // One second short of the first delivery time. The next step reaches exactly 60 s, which counts
  // as due, and 30 s more reaches the second one.
  now += 59s;
  Settle(desktop);
  EXPECT_THAT(server.Received(), IsEmpty());
  now += 1s;
  Settle(desktop);
  ASSERT_EQ(server.Received().size(), 1u);
  EXPECT_EQ(server.Received()[0].summary, "first");
  now += 30s;
  Settle(desktop);
  ASSERT_EQ(server.Received().size(), 2u);
  EXPECT_EQ(server.Received()[1].summary, "second");

  EXPECT_THAT(serviceManager->Commands(), IsEmpty());
  // Two notifications were scheduled without timers, yet the notice may appear only once, and not
  // as an error.
  int said = 0;
  for (const LogLine& line : log.Lines())
    said += line.text.find("no user service manager") != std::string::npos;
  EXPECT_EQ(said, 1) << "a no-op, logged once";
  EXPECT_THAT(log.Errors(), IsEmpty());
}

TEST_F(DesktopNotificationsTest, TimerCommandLinesAreArgumentVectorsWithEveryTextAsOneArgument) {
  DesktopNotifications& desktop = Initialized(true);
  const Notification first = Due(std::chrono::seconds(90), "Fuel up; rm -rf ~");
  Notification later = Due(600s, "-Replaced-");
  later.id = 7;
  Notification replaced = first;
  replaced.id = 7;
  // 90.2 s is rounded up to 91, so the timer can't fire before the delivery time.
  replaced.deliveryTime = now + 90s + 200ms;  // part of a second counts as a whole one
  desktop.Schedule(replaced);
  // Reusing id 7 must stop the old timer before starting the new one, since both have the same
  // unit name.
  desktop.Schedule(later);
  Notification urgent = Due(30s);
  urgent.id = 8;
  urgent.channelId = "urgent";
  desktop.Schedule(urgent);
  desktop.CancelAll();
  Settle(desktop);

  // Compared in order as well as content. The last command's pattern covers ids 7 and 8 at once,
  // whatever their delays.
  EXPECT_THAT(serviceManager->Commands(),
              ElementsAre(TimerStart(7, 91, replaced),
                          std::vector<std::string>{"/usr/bin/systemctl", "--user", "stop",
                                                   std::string(kPrefix) + "-7.timer"},
                          TimerStart(7, 600, later), TimerStart(8, 30, urgent, 2),
                          std::vector<std::string>{"/usr/bin/systemctl", "--user", "stop",
                                                   std::string(kPrefix) + "-*.timer"}));
}

TEST_F(DesktopNotificationsTest, ATimerIsTheOnlyDelivererEvenWhileTheGameRuns) {
  DesktopNotifications& desktop = Initialized(true);
  Notification sent = Due(120s);
  sent.id = 4;
  desktop.Schedule(sent);
  Settle(desktop);
  ASSERT_EQ(desktop.Pending().size(), 1u);
  EXPECT_EQ(desktop.Pending()[0].delivery, NotificationDelivery::ServiceManager);

  // 480 s past the delivery time. The entry leaves Pending() because its time has gone by, but the
  // game sends nothing, or the user would see the notification twice.
  now += 600s;
  Settle(desktop);
  EXPECT_THAT(server.Received(), IsEmpty()) << "the game leaves it to the timer";
  EXPECT_THAT(desktop.Pending(), IsEmpty());

  // The timer's own command reaches the desktop with the same notification.
  ASSERT_EQ(serviceManager->Timers().count(std::string(kPrefix) + "-4"), 1u);
  // Runs the command recorded for the timer against the private bus, which shows that busctl's
  // arguments form a valid call.
  const CommandResult fired = serviceManager->Fire(std::string(kPrefix) + "-4", bus.address());
  ASSERT_TRUE(fired.ok()) << fired.error;
  ASSERT_TRUE(server.WaitFor(1));
  ASSERT_EQ(server.Received().size(), 1u);
  ExpectShown(server.Received()[0], sent);
}

TEST_F(DesktopNotificationsTest, ATimerTheServiceManagerRefusesIsDeliveredByTheRunningGame) {
  DesktopNotifications& desktop = Initialized(true);
  serviceManager->RefuseTimers(true);
  LogCapture log;
  // The refusal comes back from a worker, so the switch to InGame is visible only after Settle.
  desktop.Schedule(Due(30s));
  Settle(desktop);
  EXPECT_THAT(log.Errors(), ElementsAre(HasSubstr("Access denied")));
  ASSERT_EQ(desktop.Pending().size(), 1u);
  EXPECT_EQ(desktop.Pending()[0].delivery, NotificationDelivery::InGame);
  now += 30s;
  Settle(desktop);
  ASSERT_TRUE(server.WaitFor(1));
  EXPECT_EQ(server.Received().size(), 1u);
}

TEST_F(DesktopNotificationsTest, CancelAllForgetsTheGamesOwnAndStopsOnlyItsTimers) {
  serviceManager->AddTimer(std::string(kPrefix) + "-2", 3000);  // from an earlier run
  // Ends like one of the game's units but has another prefix, so the stop pattern must not match
  // it.
  serviceManager->AddTimer("org.other.game-notification-2", 3000);
  DesktopNotifications& desktop = Initialized(true);
  desktop.Schedule(Due(0s));  // due now: the game's own
  desktop.Schedule(Due(50s));
  // No frame has run since the due notification was scheduled, so it is still waiting in the game
  // and can be cancelled too.
  desktop.CancelAll();
  Settle(desktop);
  now += 100s;
  Settle(desktop);
  EXPECT_THAT(server.Received(), IsEmpty());
  EXPECT_THAT(desktop.Pending(), IsEmpty());
  std::vector<std::string> left;
  for (const auto& [unit, timer] : serviceManager->Timers()) left.push_back(unit);
  EXPECT_THAT(left, ElementsAre("org.other.game-notification-2"));
}

TEST_F(DesktopNotificationsTest, WithoutADesktopItStaysUninitialisedAndSaysSoOnce) {
  struct Case {
    const char* name;
    std::function<DesktopNotifications&()> make;
    const char* said;
  };
  // The first case takes the service the engine sets up by itself; the second installs one whose
  // bus address leads nowhere.
  const Case cases[] = {
      {"a headless run", [&]() -> DesktopNotifications& { return DesktopNotifications::Current(); },
       "no desktop in this run"},
      {"no bus at the address",
       [&]() -> DesktopNotifications& { return Install(true, "unix:path=/nonexistent/truck/bus"); },
       "no session bus"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new engine for each case: the service and its record of what it has already logged would
    // otherwise carry over.
    Restart(GameAssets());
    LogCapture log;
    DesktopNotifications& desktop = c.make();
    EXPECT_FALSE(desktop.Initialize({}));
    EXPECT_FALSE(desktop.Initialize({}));
    EXPECT_FALSE(desktop.initialized());
    int said = 0;
    for (const LogLine& line : log.Lines()) said += line.text.find(c.said) != std::string::npos;
    EXPECT_EQ(said, 1);
    EXPECT_THAT(log.Errors(), IsEmpty()) << "a desktop without notifications is no fault of the game";
    EXPECT_FALSE(desktop.CreateNotification().has_value());
    EXPECT_EQ(desktop.Schedule(Due(10s)), nullptr);
    // One error in total, although both CreateNotification() and Schedule() were refused.
    EXPECT_THAT(log.Errors(), ElementsAre(HasSubstr("not initialised")));
  }
  EXPECT_THAT(serviceManager->Commands(), IsEmpty());
}

TEST_F(DesktopNotificationsTest, AMissingIconIsReportedOnceAndLeftOut) {
  DesktopNotifications& desktop = Initialized(false);
  LogCapture log;
  Notification sent = Due(0s);
  sent.smallIcon = "no_such_icon";
  desktop.Schedule(sent);
  // A different id, so the second notification does not replace the first and both must arrive.
  sent.id = 77;
  desktop.Schedule(sent);
  Frames(1);
  ASSERT_TRUE(server.WaitFor(2));
  EXPECT_EQ(server.Received()[0].appIcon, "");
  EXPECT_EQ(server.Received()[1].hints.at("image-path"), Icon("icon_1"));
  // Two notifications name the missing file but one error is logged, and the icon that does exist
  // is still sent.
  EXPECT_THAT(log.Errors(), ElementsAre(HasSubstr("notifications/no_such_icon.png")));
}

TEST(UserTimersTest, TheServiceManagerIsFoundOnlyWithItsSocketAndItsThreePrograms) {
  TempDir dir("truck-timers");
  const auto program = [&](const std::string& folder, const char* name) {
    const auto file = dir.Write(folder + "/" + name, "#!/bin/sh\n");
    // The execute permission is set because a file that can't be run should not pass for a
    // program.
    chmod(file.c_str(), 0755);
  };
  for (const char* name : {"systemd-run", "systemctl", "busctl"}) program("bin", name);
  program("partial", "systemd-run");
  program("partial", "busctl");
  // An ordinary file at the socket's path is enough for this lookup.
  dir.Write("run/systemd/private", "");
  const std::string run = (dir.path() / "run").string();
  const std::string bin = (dir.path() / "bin").string();
  const std::string partial = (dir.path() / "partial").string();

  struct Case {
    const char* name;
    std::string runtimeDir;
    std::string path;
    bool found;
  };
  // A search path entry that doesn't exist is skipped and the next one is tried. Relative entries
  // are ignored, since what they name depends on the current folder. The "no private socket" case
  // uses a folder that exists but has no systemd/private in it.
  const Case cases[] = {
      {"socket and programs", run, "/nonexistent:" + bin, true},
      {"no runtime folder", "", bin, false},
      {"no private socket", (dir.path() / "bin").string(), bin, false},
      {"systemctl missing", run, partial, false},
      {"only relative entries", run, "bin:./bin", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto tools = UserTimers::Find(c.runtimeDir, c.path);
    ASSERT_EQ(tools.has_value(), c.found);
    if (!tools) continue;
    EXPECT_EQ(tools->systemdRun, bin + "/systemd-run");
    EXPECT_EQ(tools->systemctl, bin + "/systemctl");
    EXPECT_EQ(tools->busctl, bin + "/busctl");
  }
}

TEST(SpawnCommandRunnerTest, RunsAnArgumentVectorAndReportsHowItEnded) {
  struct Case {
    const char* name;
    std::vector<std::string> argv;
    bool started;
    int exitStatus;
    const char* error;
  };
  // An exit status of -1 covers both a process ended by a signal and one that never started;
  // started tells them apart. In the second case the shell script compares its $1 with the exact
  // text, so any splitting or expansion on the way would make it exit with a failure.
  const Case cases[] = {
      {"success", {"/bin/sh", "-c", "exit 0"}, true, 0, ""},
      {"each text is one argument, never read by a shell",
       {"/bin/sh", "-c", R"([ "$1" = 'a "b"; $HOME `x`' ] && [ "$EXTRA" = yes ])", "sh",
        R"(a "b"; $HOME `x`)"},
       true,
       0,
       ""},
      {"a failure says what it wrote to stderr",
       {"/bin/sh", "-c", "echo 'Unit x.timer already exists.' >&2; exit 3"},
       true,
       3,
       "Unit x.timer already exists."},
      {"ended by a signal", {"/bin/sh", "-c", "kill -9 $$"}, true, -1, "ended by signal 9"},
      {"no such program",
       {"no-such-program-for-the-test"},
       false,
       -1,
       "cannot start no-such-program-for-the-test"},
  };
  // The extra variable must be added to the child's environment; the script in the second case
  // tests for it.
  SpawnCommandRunner runner({"EXTRA=yes"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CommandResult result = runner.Run(c.argv);
    EXPECT_EQ(result.started, c.started);
    EXPECT_EQ(result.exitStatus, c.exitStatus);
    EXPECT_THAT(result.error, ::testing::StartsWith(c.error));
  }
}

// Letters, dots and dashes stay, while the slash, the space and the star each become an
// underscore. A star left in the name would act as a wildcard when CancelAll stops timers by
// pattern.
TEST(UserTimersTest, UnitNamesComeFromThePackageIdentifier) {
  const std::pair<const char*, const char*> cases[] = {
      {"com.truckmissions.game", "com.truckmissions.game-notification"},
      {"com.example/my game*", "com.example_my_game_-notification"},
      {"", "game-notification"},
  };
  for (const auto& [identifier, prefix] : cases)
    EXPECT_EQ(UserTimers::UnitPrefix(identifier), prefix) << identifier;
}

}  // namespace
}  // namespace truck::testing
