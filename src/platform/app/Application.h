#pragma once
// Services of the running application: identity, opening links, quitting, reachability and the display
// settings the renderer and the frame loop read. Main thread only.
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace truck {

class Application {
 public:
  struct Settings {
    std::string identifier = "com.truckmissions.game";  // package identifier (a setting of the build)
    std::string version = "1.0";
    bool headless = true;
  };

  explicit Application(Settings settings);
  // Reaps the link openers that have finished; one still running is left to init, never waited for.
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  const std::string& identifier() const { return settings_.identifier; }
  const std::string& version() const { return settings_.version; }
  bool headless() const { return settings_.headless; }

  // True when a non-loopback interface is up with an address, unless a test override is set.
  bool IsReachable() const;
  void SetReachabilityOverride(std::optional<bool> value) { reachabilityOverride_ = value; }

  // Opens an http, https or market link (scheme case-insensitive; printable ASCII only, no spaces). A
  // refused URL is logged as an error and returns false. Windowed, the link is handed to xdg-open as one
  // argument, never through a shell; headless, it is only recorded. Every accepted URL is recorded.
  bool OpenURL(std::string_view url);
  const std::vector<std::string>& openedUrls() const { return openedUrls_; }
  // Whether OpenURL would accept the URL.
  static bool IsAllowedUrl(std::string_view url);

  void Quit() { quitRequested_ = true; }
  // Quits with a status for the process to exit with (0 is a success).
  void Quit(int exitCode) {
    exitCode_ = exitCode;
    quitRequested_ = true;
  }
  bool quitRequested() const { return quitRequested_; }
  int exitCode() const { return exitCode_; }

  // Developer mode: the game's testing shortcuts (keys that skip ahead or start staged scenes) work only
  // while it is on. Off unless the program's command line asks for it at start-up.
  void SetDeveloperMode(bool on) { developerMode_ = on; }
  bool developerMode() const { return developerMode_; }

  // Read by the windowing layer, which keeps the screen saver off while set.
  void SetKeepScreenOn(bool on) { keepScreenOn_ = on; }
  bool keepScreenOn() const { return keepScreenOn_; }

  // Frames per second the loop aims for; any value <= 0 means uncapped and reads back as -1.
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps > 0 ? fps : -1; }
  int targetFrameRate() const { return targetFrameRate_; }

  // Clamped to 0..3. Listeners run after the level has changed, and only when it did.
  void SetQualityLevel(int level);
  int qualityLevel() const { return qualityLevel_; }
  int OnQualityChanged(std::function<void(int)> listener);
  void RemoveQualityListener(int id);

 private:
  void ReapFinishedChildren();

  Settings settings_;
  std::optional<bool> reachabilityOverride_;
  std::vector<std::string> openedUrls_;
  std::vector<pid_t> children_;
  bool quitRequested_ = false;
  int exitCode_ = 0;
  bool keepScreenOn_ = false;
  bool developerMode_ = false;
  int targetFrameRate_ = -1;
  int qualityLevel_ = 3;
  int nextListenerId_ = 1;
  std::vector<std::pair<int, std::function<void(int)>>> qualityListeners_;
};

}  // namespace truck
