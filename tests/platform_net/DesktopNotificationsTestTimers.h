#pragma once
// Stands in for the user's service manager: records every command line it is given, keeps the timers
// that systemd-run starts and systemctl stops (by unit name, with glob patterns), and fires a timer on
// request by running its busctl command against a test bus.
#include <fnmatch.h>

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sdk/CommandRunner.h"
#include "platform/sdk/UserTimers.h"

namespace truck::testing {

class FakeServiceManager final : public CommandRunner {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;
  struct Timer {
    std::int64_t delaySeconds = 0;
    std::chrono::system_clock::time_point firesAt;
    std::vector<std::string> command;  // what its service runs
  };

  explicit FakeServiceManager(Clock clock = [] { return std::chrono::system_clock::now(); })
      : clock_(std::move(clock)) {}

  static ServiceManagerTools Tools() {
    return {"/usr/bin/systemd-run", "/usr/bin/systemctl", "/usr/bin/busctl"};
  }

  CommandResult Run(const std::vector<std::string>& argv) override {
    std::lock_guard lock(mutex_);
    commands_.push_back(argv);
    if (argv.size() > 1 && argv[0] == Tools().systemdRun) return StartTimer(argv);
    if (argv.size() > 3 && argv[0] == Tools().systemctl && argv[1] == "--user" && argv[2] == "stop") {
      for (std::size_t i = 3; i < argv.size(); ++i)
        std::erase_if(timers_, [&](const auto& timer) {
          return fnmatch(argv[i].c_str(), (timer.first + ".timer").c_str(), 0) == 0;
        });
      return {true, 0, {}};
    }
    return {false, -1, "unknown program " + argv[0]};
  }

  std::vector<std::vector<std::string>> Commands() const {
    std::lock_guard lock(mutex_);
    return commands_;
  }
  std::map<std::string, Timer> Timers() const {
    std::lock_guard lock(mutex_);
    return timers_;
  }
  // A timer of another run (or another program) that is already waiting.
  void AddTimer(const std::string& unit, std::int64_t delaySeconds) {
    std::lock_guard lock(mutex_);
    timers_[unit] = {delaySeconds, clock_() + std::chrono::seconds(delaySeconds), {}};
  }
  void RefuseTimers(bool refuse) {
    std::lock_guard lock(mutex_);
    refuse_ = refuse;
  }
  // Runs the timer's service with the given session bus, as the service manager would when it fires,
  // and unloads it.
  CommandResult Fire(const std::string& unit, const std::string& busAddress) {
    std::vector<std::string> command;
    {
      std::lock_guard lock(mutex_);
      const auto it = timers_.find(unit);
      if (it == timers_.end()) return {false, -1, "no timer " + unit};
      command = it->second.command;
      timers_.erase(it);
    }
    return SpawnCommandRunner({"DBUS_SESSION_BUS_ADDRESS=" + busAddress}).Run(command);
  }

 private:
  CommandResult StartTimer(const std::vector<std::string>& argv) {
    std::string unit;
    Timer timer;
    std::size_t i = 1;
    for (; i < argv.size() && argv[i] != "--"; ++i) {
      if (argv[i].starts_with("--unit=")) unit = argv[i].substr(7);
      if (argv[i].starts_with("--on-active=")) timer.delaySeconds = std::stoll(argv[i].substr(12));
    }
    timer.command.assign(argv.begin() + static_cast<std::ptrdiff_t>(std::min(i + 1, argv.size())),
                         argv.end());
    if (refuse_) return {true, 1, "Failed to start transient timer unit: Access denied"};
    if (unit.empty() || timers_.contains(unit)) return {true, 1, "Unit " + unit + ".timer already exists."};
    timer.firesAt = clock_() + std::chrono::seconds(timer.delaySeconds);
    timers_[unit] = std::move(timer);
    return {true, 0, {}};
  }

  Clock clock_;
  mutable std::mutex mutex_;
  std::vector<std::vector<std::string>> commands_;
  std::map<std::string, Timer> timers_;
  bool refuse_ = false;
};

}  // namespace truck::testing
