#pragma once
// The game's notification components against a real desktop service: a private session bus with a test
// notification server, the recorded service manager and a clock the test sets.
#include <gmock/gmock.h>

#include <algorithm>

#include "platform/sdk/DesktopNotifications.h"
#include "platform_net/DesktopNotificationsTestBus.h"
#include "platform_net/DesktopNotificationsTestTimers.h"
#include "retention/NotificationManager.h"
#include "support/EngineFixture.h"

namespace truck::testing {

inline constexpr const char* kUnitPrefix = "com.truckmissions.game-notification";

// Outlives the engine, so the service's last calls still find the bus and the service manager.
struct WithDesktop {
  PrivateSessionBus bus;
  NotificationServer server{bus.address()};
  std::chrono::system_clock::time_point now = std::chrono::system_clock::from_time_t(1'800'000'000);
  std::shared_ptr<FakeServiceManager> serviceManager =
      std::make_shared<FakeServiceManager>([this] { return now; });
};

class NotificationsTest : public WithDesktop, public EngineTest {
 public:
  NotificationsTest() { InstallDesktop(); }
  void SetUp() override { ASSERT_TRUE(server.ready()) << "no private bus with a notification server"; }

  // The engine's service on the private bus (or on a bus that is not there).
  void InstallDesktop(bool reachable = true) {
    DesktopNotificationSettings settings =
        DesktopNotificationSettings::Load(GameAssets() / "notifications/settings.json");
    settings.busAddress = reachable ? bus.address() : "unix:path=/nonexistent/truck/bus";
    DesktopNotificationServices services;
    services.runner = serviceManager;
    services.serviceManager = FakeServiceManager::Tools();
    services.clock = [this] { return now; };
    desktop_ = &DesktopNotifications::Install(engine(), std::move(settings), std::move(services));
  }
  // A new run of the game: a new engine and service, the same desktop and service manager.
  void NextRun(std::filesystem::path assets = GameAssets(), bool reachable = true) {
    Restart(std::move(assets));
    InstallDesktop(reachable);
  }
  DesktopNotifications& desktop() { return *desktop_; }

  NotificationManager& MakeManager(const std::string& name = "Notifications") {
    return Make(name).AddComponent<NotificationManager>();
  }
  // Every command line the service manager was given, once the service has sent them.
  std::vector<std::vector<std::string>> Commands() {
    EXPECT_TRUE(desktop_->WaitUntilIdle(std::chrono::seconds(10)));
    return serviceManager->Commands();
  }
  static std::vector<std::string> StopAll() {
    return {"/usr/bin/systemctl", "--user", "stop", std::string(kUnitPrefix) + "-*.timer"};
  }
  // The Notify arguments a timer's service sends: app, replaces id, icon, summary, body, actions, hints...
  static std::vector<std::string> NotifyArguments(const std::vector<std::string>& command) {
    const auto signature = std::find(command.begin(), command.end(), "susssasa{sv}i");
    return signature == command.end() ? std::vector<std::string>{}
                                      : std::vector<std::string>(signature + 1, command.end());
  }
  // The value after an option such as "--unit=" in a command line; empty when absent.
  static std::string Option(const std::vector<std::string>& command, const std::string& option) {
    for (const std::string& part : command)
      if (part.starts_with(option)) return part.substr(option.size());
    return {};
  }

 private:
  DesktopNotifications* desktop_ = nullptr;
};

}  // namespace truck::testing
