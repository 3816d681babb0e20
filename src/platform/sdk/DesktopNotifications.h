#pragma once
// Stand-in for a phone's local notifications package, on the Linux desktop: channels, notifications
// scheduled for a time, delivery to the desktop's notification server over D-Bus, and timers of the
// user's service manager so that what is due later also arrives while the game is closed.
//
// Settings come from `notifications/settings.json` under the asset roots:
//   {"appName": "...", "desktopEntry": "...", "iconFolder": "notifications"}
// appName is the sender the desktop shows, desktopEntry the game's .desktop name (hint
// "desktop-entry"), and icon names are PNG files in iconFolder ("icon_0" is <iconFolder>/icon_0.png).
// A headless run (tests, benchmarks, autoplay) has no desktop: its service reads no settings and opens no
// bus, so nothing it does reaches the player's screen.
//
// Initialize(channels) opens the session bus (the address in DBUS_SESSION_BUS_ADDRESS, else the user's
// default bus); the service reports itself initialised when that works, and otherwise stays
// uninitialised for the run, saying why once in the log. Only an initialised service creates
// notifications.
//
// Who delivers a scheduled notification. Each one has exactly one deliverer, so none is shown twice:
//   - due within a second: the running game, at once;
//   - due later: a timer of the user's service manager (UserTimers) when one runs, and then never the
//     game, even if it is still running when the time comes;
//   - due later with no service manager, or when it refused the timer: the running game when its time
//     comes; closing the game drops it (the first time this happens is logged).
// The game delivers at the first frame at or after the delivery time, by the service's clock.
//
// CancelAll() forgets what the game would deliver and stops every timer of the game's unit prefix (made
// from the package identifier), those of earlier runs included. Scheduling an id that is pending
// replaces it.
//
// D-Bus calls and service-manager commands run on worker threads; the game's calls never wait for
// them. Main thread only.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/sdk/CommandRunner.h"
#include "platform/sdk/DesktopMessage.h"
#include "platform/sdk/Notification.h"
#include "platform/sdk/NotificationChannel.h"
#include "platform/sdk/UserTimers.h"

namespace truck {

class Engine;
class NotificationBus;

struct DesktopNotificationSettings {
  std::string appName = "Game";
  std::string desktopEntry;
  std::string iconFolder = "notifications";
  std::string busAddress;  // a D-Bus address; empty for the user's session bus
  bool offline = false;    // no desktop at all: Initialize opens no bus

  // Reads the settings file. A missing or malformed file is logged as an error and gives the defaults.
  static DesktopNotificationSettings Load(const std::filesystem::path& file);
};

// What the service works with; every part has a real default.
struct DesktopNotificationServices {
  using WallClock = std::function<std::chrono::system_clock::time_point()>;
  std::shared_ptr<CommandRunner> runner;              // null: programs started with posix_spawn
  std::optional<ServiceManagerTools> serviceManager;  // none: nothing outlives the game
  WallClock clock;                                    // null: the system clock

  // posix_spawn, the service manager of this session (if any) and the system clock.
  static DesktopNotificationServices ForThisSession();
};

class DesktopNotifications final : public EngineSystem {
 public:
  // Settings from the engine's asset roots and the services of this session; offline when headless.
  explicit DesktopNotifications(Engine& engine);
  DesktopNotifications(Engine& engine, DesktopNotificationSettings settings,
                       DesktopNotificationServices services);
  ~DesktopNotifications() override;
  DesktopNotifications(const DesktopNotifications&) = delete;
  DesktopNotifications& operator=(const DesktopNotifications&) = delete;

  // The running engine's service, made on first use.
  static DesktopNotifications& Current();
  // Makes the engine's service with these settings and services; when one exists already it is kept
  // (logged).
  static DesktopNotifications& Install(Engine& engine, DesktopNotificationSettings settings,
                                       DesktopNotificationServices services);

  // Keeps the channels and opens the bus the first time; true when initialised.
  bool Initialize(std::vector<NotificationChannel> channels);
  bool initialized() const { return bus_ != nullptr; }
  const std::vector<NotificationChannel>& channels() const { return channels_; }

  // A blank notification to fill in; none while not initialised.
  std::optional<Notification> CreateNotification() const;
  // Schedules it and returns its entry, valid until it is delivered, replaced or cancelled. Null (an
  // error logged) while not initialised.
  ScheduledNotification* Schedule(Notification notification);
  void CancelAll();

  // The notifications not yet delivered, by id. Those handed to the service manager stay listed until
  // their time.
  std::vector<ScheduledNotification> Pending() const;
  std::chrono::system_clock::time_point now() const { return clock_(); }
  bool schedulesWhileClosed() const { return timers_ != nullptr; }
  const std::string& unitPrefix() const { return unitPrefix_; }
  // The absolute path of an icon's picture; empty (an error logged once per name) when there is none.
  std::string IconFile(const std::string& iconName);
  // What the desktop is asked to show for a notification.
  DesktopMessage MessageFor(const Notification& notification);

  // Waits until the worker threads have done what was asked of them so far.
  bool WaitUntilIdle(std::chrono::milliseconds timeout) const;

  // Test double: Schedule throws std::runtime_error(message) once `successes` more have been scheduled.
  void FailSchedulingAfter(int successes, std::string message);

  void AfterUpdate() override;

 private:
  struct Entry {
    ScheduledNotification scheduled;
    std::uint64_t ticket = 0;  // tells this entry from a later one of the same id
  };
  int NextFreeId();
  void HandOver(Entry& entry, std::int64_t delaySeconds);

  Engine& engine_;
  DesktopNotificationSettings settings_;
  DesktopNotificationServices::WallClock clock_;
  std::string unitPrefix_;
  std::vector<NotificationChannel> channels_;
  std::map<int, Entry> pending_;
  std::uint64_t nextTicket_ = 1;
  int nextAutomaticId_ = 1 << 20;  // far from the ids callers choose
  bool triedBus_ = false;
  bool saidNoServiceManager_ = false;
  std::set<std::string> missingIcons_;
  std::optional<int> failAfter_;
  std::string failMessage_;

  std::unique_ptr<UserTimers> timers_;
  std::unique_ptr<NotificationBus> bus_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // answers check it before touching us
};

}  // namespace truck
