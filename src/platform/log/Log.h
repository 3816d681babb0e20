#pragma once
// Plain text log lines at two levels. Every line also goes to any active LogCapture, so tests can read
// what a behaviour logged. Safe to call from any thread.
#include <fmt/core.h>

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace truck {

enum class LogLevel { Info, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

namespace log {

void Write(LogLevel level, std::string_view text);
inline void Info(std::string_view text) {
  Write(LogLevel::Info, text);
}
inline void Error(std::string_view text) {
  Write(LogLevel::Error, text);
}

template <class... A>
void Info(fmt::format_string<A...> f, A&&... args) {
  Write(LogLevel::Info, fmt::format(f, std::forward<A>(args)...));
}
template <class... A>
void Error(fmt::format_string<A...> f, A&&... args) {
  Write(LogLevel::Error, fmt::format(f, std::forward<A>(args)...));
}

// Errors logged since the process started (the executable's report counts them).
int ErrorCount();
// Silences the console output (the capture still sees every line); benchmarks use it.
void SetConsoleEnabled(bool enabled);

}  // namespace log

// Records every line logged while it exists. Captures nest; each sees the lines of its own lifetime.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> Lines() const;
  std::vector<std::string> Errors() const;
  bool Contains(std::string_view fragment) const;
  bool ContainsError(std::string_view fragment) const;
  void Clear();

 private:
  friend void log::Write(LogLevel, std::string_view);
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
};

}  // namespace truck
