/*
 * Sends each line to the console and to every registered LogCapture, and counts errors. All of it
 * shares one LogState: its mutex guards the list of captures, while each capture's own mutex
 * guards its lines. Write takes them in that order, and any new code needing both must do the same
 * to avoid a deadlock.
 */
#include "platform/log/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>

namespace truck {
namespace {

struct LogState {
  std::mutex mutex;
  std::vector<LogCapture*> captures;
  std::atomic<int> errors{0};
  std::atomic<bool> console{true};
  std::shared_ptr<spdlog::logger> logger = [] {
    auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    auto l = std::make_shared<spdlog::logger>("truck", sink);
    // Prints the level's letter and the text, as in "[E] cannot open gamepad".
    l->set_pattern("[%L] %v");
    return l;
  }();
};

LogState& State() {
  // Built on first use, which C++ makes thread-safe, so logging works even from the constructors
  // of other static objects.
  static LogState state;
  return state;
}

}  // namespace

namespace log {

void Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  // Counted before the console check, so silenced errors still show in ErrorCount.
  if (level == LogLevel::Error) ++s.errors;
  if (s.console) {
    if (level == LogLevel::Error)
      s.logger->error(text);
    else
      s.logger->info(text);
  }
  std::lock_guard lock(s.mutex);
  for (LogCapture* c : s.captures) {
    std::lock_guard inner(c->mutex_);
    // Stores a copy, since text is only a view that may end with the caller's string.
    c->lines_.push_back({level, std::string(text)});
  }
}

int ErrorCount() {
  return State().errors.load();
}
void SetConsoleEnabled(bool enabled) {
  State().console = enabled;
}

}  // namespace log

LogCapture::LogCapture() {
  std::lock_guard lock(State().mutex);
  State().captures.push_back(this);
}

LogCapture::~LogCapture() {
  // Waits for a Write in progress to finish with this capture; once it is off the list, later
  // lines cannot reach it.
  std::lock_guard lock(State().mutex);
  std::erase(State().captures, this);
}

std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard lock(mutex_);
  // Returned as a copy, because other threads may add lines once the lock is released.
  return lines_;
}

std::vector<std::string> LogCapture::Errors() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const LogLine& l : lines_)
    if (l.level == LogLevel::Error) out.push_back(l.text);
  return out;
}

bool LogCapture::Contains(std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const LogLine& l) { return l.text.find(fragment) != std::string::npos; });
}

bool LogCapture::ContainsError(std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) {
    return l.level == LogLevel::Error && l.text.find(fragment) != std::string::npos;
  });
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace truck
