#pragma once
// Notifications that arrive while the game is closed: each one is a transient timer of the user's
// service manager (systemd --user) whose service asks the desktop's notification server to show it.
//
//   systemd-run --user --unit=<prefix>-<id> --on-active=<seconds> --timer-property=AccuracySec=1s
//     --collect -- busctl --user -- call org.freedesktop.Notifications /org/freedesktop/Notifications
//     org.freedesktop.Notifications Notify susssasa{sv}i <app> 0 <icon> <title> <body> 0 <n> <hints> -1
//   systemctl --user stop <prefix>-<id>.timer      (one)
//   systemctl --user stop <prefix>-*.timer         (all of the game's)
//
// Every text is an argument of its own and no shell is involved, so titles and bodies reach the desktop
// exactly as written. The commands run on a worker thread of their own, one at a time in the order
// asked, so a stop asked before a start always comes first. Transient timers end with the user's
// session (log out, restart).
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/CommandRunner.h"
#include "platform/sdk/DesktopMessage.h"
#include "platform/sdk/SerialWorker.h"

namespace truck {

// The programs that talk to the user's service manager, as absolute paths.
struct ServiceManagerTools {
  std::string systemdRun;
  std::string systemctl;
  std::string busctl;
};

class UserTimers {
 public:
  // The user's service manager runs when its private socket is at <runtimeDir>/systemd/private; the
  // three programs are looked up in searchPath (a PATH value). None when either is missing.
  static std::optional<ServiceManagerTools> Find(std::string_view runtimeDir, std::string_view searchPath);
  // Find with this process's XDG_RUNTIME_DIR and PATH.
  static std::optional<ServiceManagerTools> FindForThisSession();
  // A unit name prefix made from a package identifier: characters a unit name cannot hold become '_'.
  static std::string UnitPrefix(std::string_view identifier);

  // Accepted tells on the worker thread whether the service manager took a timer.
  using Accepted = std::function<void(bool)>;

  UserTimers(std::string unitPrefix, ServiceManagerTools tools, std::shared_ptr<CommandRunner> runner);
  ~UserTimers();
  UserTimers(const UserTimers&) = delete;
  UserTimers& operator=(const UserTimers&) = delete;

  // Asks for message to be shown after delaySeconds (at least 1).
  void Start(int id, std::int64_t delaySeconds, const DesktopMessage& message, Accepted accepted = {});
  void Stop(int id);
  void StopAll();
  bool WaitUntilIdle(std::chrono::milliseconds timeout) { return worker_.WaitUntilIdle(timeout); }

  // The command lines the calls above run.
  std::vector<std::string> StartCommand(int id, std::int64_t delaySeconds,
                                        const DesktopMessage& message) const;
  std::vector<std::string> StopCommand(int id) const;
  std::vector<std::string> StopAllCommand() const;
  std::string UnitName(int id) const;

 private:
  void RunLater(std::string what, std::vector<std::string> command, Accepted accepted);

  std::string prefix_;
  ServiceManagerTools tools_;
  std::shared_ptr<CommandRunner> runner_;
  SerialWorker worker_;  // last: it finishes the commands asked for before the members above go
};

}  // namespace truck
