/*
 * Schedules notifications as systemd user timers by running command-line tools. Find checks that
 * the service manager and its tools are there, UnitPrefix makes the name that ties the timers to a
 * game, and Start, Stop and StopAll build their command on the caller's thread and pass it to
 * RunLater. The worker then runs the commands in order, so that stopping and restarting the same
 * id do not overtake each other.
 */
#include "platform/sdk/UserTimers.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/log/Log.h"

namespace truck {
namespace {

std::optional<std::string> FindProgram(std::string_view name, std::string_view searchPath) {
  std::size_t start = 0;
  while (start <= searchPath.size()) {
    // The last entry has no colon after it, so the end is capped at the length. For
    // "/usr/bin:/bin" the entries end at 8 and 13; start then becomes 14, beyond the length of 13,
    // and the loop stops.
    const std::size_t end = std::min(searchPath.find(':', start), searchPath.size());
    const std::string_view dir = searchPath.substr(start, end - start);
    start = end + 1;
    if (dir.empty() || dir.front() != '/') continue;  // relative entries would depend on the working folder
    const std::filesystem::path candidate = std::filesystem::path(dir) / name;
    // Takes the errors of the file check, so an unreadable or absent folder counts as no match
    // instead of throwing.
    std::error_code ec;
    if (std::filesystem::is_regular_file(candidate, ec) && access(candidate.c_str(), X_OK) == 0)
      return candidate.string();
  }
  return std::nullopt;
}

// What a program wrote to stderr, on one log line.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

}  // namespace

std::optional<ServiceManagerTools> UserTimers::Find(std::string_view runtimeDir,
                                                    std::string_view searchPath) {
  // An empty folder would turn the socket path below into one relative to the working folder.
  if (runtimeDir.empty()) return std::nullopt;
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::path(runtimeDir) / "systemd" / "private", ec))
    return std::nullopt;
  auto systemdRun = FindProgram("systemd-run", searchPath);
  auto systemctl = FindProgram("systemctl", searchPath);
  auto busctl = FindProgram("busctl", searchPath);
  // The tools are needed together: systemd-run sets a timer, busctl is what the timer runs, and
  // systemctl stops it.
  if (!systemdRun || !systemctl || !busctl) return std::nullopt;
  return ServiceManagerTools{std::move(*systemdRun), std::move(*systemctl), std::move(*busctl)};
}

std::optional<ServiceManagerTools> UserTimers::FindForThisSession() {
  const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
  const char* path = std::getenv("PATH");
  // getenv gives null for an unset variable, from which a string_view must not be built; the empty
  // string makes Find return none.
  return Find(runtimeDir ? runtimeDir : "", path ? path : "");
}

std::string UserTimers::UnitPrefix(std::string_view identifier) {
  std::string prefix;
  for (const char c : identifier) {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '.' || c == '-' || c == ':';
    // Replaces byte by byte, so "my game" becomes "my_game-notification", while a character of two
    // UTF-8 bytes becomes two underscores. Different identifiers can therefore end up with the
    // same prefix.
    prefix += kept ? c : '_';
  }
  return (prefix.empty() ? std::string("game") : prefix) + "-notification";
}

UserTimers::UserTimers(std::string unitPrefix, ServiceManagerTools tools,
                       std::shared_ptr<CommandRunner> runner)
    : prefix_(std::move(unitPrefix)), tools_(std::move(tools)), runner_(std::move(runner)) {}

UserTimers::~UserTimers() = default;

std::string UserTimers::UnitName(int id) const {
  return prefix_ + "-" + std::to_string(id);
}

std::vector<std::string> UserTimers::StartCommand(int id, std::int64_t delaySeconds,
                                                  const DesktopMessage& message) const {
  // A delay of zero or less becomes 1 second. The first "--" ends systemd-run's own options and
  // the second busctl's, so a text or number beginning with a dash is passed on as an argument.
  std::vector<std::string> command = {
      tools_.systemdRun,
      "--user",
      "--unit=" + UnitName(id),
      "--on-active=" + std::to_string(std::max<std::int64_t>(delaySeconds, 1)),
      "--timer-property=AccuracySec=1s",
      "--collect",
      "--",
      tools_.busctl,
      "--user",
      "--",
      "call",
      "org.freedesktop.Notifications",
      "/org/freedesktop/Notifications",
      "org.freedesktop.Notifications",
      "Notify",
      "susssasa{sv}i",
      message.appName,
      "0",
      message.appIcon,
      message.summary,
      message.body,
      "0"};
  const auto hints = message.StringHints();
  // busctl expects the number of dictionary entries before the entries themselves; the extra one
  // is urgency. Two string hints give "3", followed by three key, type, value groups.
  command.push_back(std::to_string(hints.size() + 1));
  for (const auto& [key, value] : hints) command.insert(command.end(), {key, "s", value});
  command.insert(command.end(), {"urgency", "y", std::to_string(message.urgency)});
  command.push_back(std::to_string(DesktopMessage::kServerExpiry));
  return command;
}

std::vector<std::string> UserTimers::StopCommand(int id) const {
  return {tools_.systemctl, "--user", "stop", UnitName(id) + ".timer"};
}

std::vector<std::string> UserTimers::StopAllCommand() const {
  // systemctl expands the pattern itself, against the units it has loaded, which is why it works
  // without a shell.
  return {tools_.systemctl, "--user", "stop", prefix_ + "-*.timer"};
}

void UserTimers::Start(int id, std::int64_t delaySeconds, const DesktopMessage& message, Accepted accepted) {
  // The command is complete before this returns, so the job keeps no reference to message.
  RunLater("starting the timer " + UnitName(id), StartCommand(id, delaySeconds, message),
           std::move(accepted));
}

void UserTimers::Stop(int id) {
  RunLater("stopping " + UnitName(id) + ".timer", StopCommand(id), {});
}

void UserTimers::StopAll() {
  RunLater("stopping " + prefix_ + "-*.timer", StopAllCommand(), {});
}

void UserTimers::RunLater(std::string what, std::vector<std::string> command, Accepted accepted) {
  worker_.Post([this, what = std::move(what), command = std::move(command), accepted = std::move(accepted)] {
    const CommandResult result = runner_->Run(command);
    if (!result.ok()) log::Error("notifications: {} failed: {}", what, OneLine(result.error));
    // Called after a failure too, with false, so the caller can fall back; the stop commands pass
    // an empty function.
    if (accepted) accepted(result.ok());
  });
}

}  // namespace truck
