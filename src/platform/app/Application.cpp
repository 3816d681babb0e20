#include "platform/app/Application.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "platform/log/Log.h"

extern char** environ;

namespace truck {
namespace {

constexpr int kLowestQuality = 0;
constexpr int kHighestQuality = 3;

char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return Lower(x) == Lower(y); });
}

// Quoted for the log: a refused URL may hold a newline or other bytes that would forge log lines.
std::string Printable(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7f) {
      out += fmt::format("\\x{:02x}", byte);
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

Application::Application(Settings settings) : settings_(std::move(settings)) {}

Application::~Application() {
  ReapFinishedChildren();
}

bool Application::IsReachable() const {
  if (reachabilityOverride_) return *reachabilityOverride_;
  ifaddrs* interfaces = nullptr;
  if (getifaddrs(&interfaces) != 0) {
    log::Error("app: could not list the network interfaces: {}", std::strerror(errno));
    return false;
  }
  bool reachable = false;
  for (const ifaddrs* i = interfaces; i != nullptr && !reachable; i = i->ifa_next) {
    if (i->ifa_addr == nullptr || (i->ifa_flags & IFF_UP) == 0 || (i->ifa_flags & IFF_LOOPBACK) != 0)
      continue;
    const int family = i->ifa_addr->sa_family;
    reachable = family == AF_INET || family == AF_INET6;
  }
  freeifaddrs(interfaces);
  return reachable;
}

bool Application::IsAllowedUrl(std::string_view url) {
  // Control characters, spaces and non-ASCII bytes are refused outright: a link is percent-encoded, and
  // anything else could split or disguise the argument handed to the opener.
  const bool printable = std::all_of(url.begin(), url.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte > 0x20 && byte < 0x7f;
  });
  if (!printable) return false;
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view scheme = url.substr(0, colon);
  const std::string_view rest = url.substr(colon + 1);
  if (EqualsIgnoringCase(scheme, "http") || EqualsIgnoringCase(scheme, "https")) {
    return rest.size() > 2 && rest.starts_with("//");
  }
  if (EqualsIgnoringCase(scheme, "market")) return !rest.empty();
  return false;
}

bool Application::OpenURL(std::string_view url) {
  ReapFinishedChildren();
  if (!IsAllowedUrl(url)) {
    log::Error("app: refused to open \"{}\": only http, https and market links are opened", Printable(url));
    return false;
  }
  openedUrls_.emplace_back(url);
  if (settings_.headless) {
    log::Info("app: headless, not opening {}", openedUrls_.back());
    return true;
  }
  // posix_spawnp takes char* const[]: the strings outlive the call and are not modified.
  std::string program = "xdg-open";
  std::string argument = openedUrls_.back();
  std::array<char*, 3> argv = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    log::Error("app: could not start xdg-open for {}: {}", argument, std::strerror(rc));
    return false;
  }
  children_.push_back(pid);
  return true;
}

void Application::ReapFinishedChildren() {
  std::erase_if(children_, [](pid_t pid) {
    int status = 0;
    const pid_t result = waitpid(pid, &status, WNOHANG);
    // Gone either way: reaped now, or no longer our child (ECHILD).
    return result == pid || (result < 0 && errno == ECHILD);
  });
}

void Application::SetQualityLevel(int level) {
  const int clamped = std::clamp(level, kLowestQuality, kHighestQuality);
  if (clamped == qualityLevel_) return;
  qualityLevel_ = clamped;
  // A snapshot, so that a listener may add or remove listeners while being called; one removed by an
  // earlier listener of this round is skipped.
  const auto listeners = qualityListeners_;
  for (const auto& [id, listener] : listeners) {
    const bool stillListening = std::any_of(qualityListeners_.begin(), qualityListeners_.end(),
                                            [id = id](const auto& entry) { return entry.first == id; });
    if (stillListening) listener(clamped);
  }
}

int Application::OnQualityChanged(std::function<void(int)> listener) {
  const int id = nextListenerId_++;
  qualityListeners_.emplace_back(id, std::move(listener));
  return id;
}

void Application::RemoveQualityListener(int id) {
  std::erase_if(qualityListeners_, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace truck
