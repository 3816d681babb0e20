#pragma once
// What the desktop's notification server is asked to show: the arguments of one
// org.freedesktop.Notifications.Notify call (signature susssasa{sv}i) with no actions, no notification
// to replace (id 0) and the server's own expiry (-1).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace truck {

struct DesktopMessage {
  std::string appName;
  std::string appIcon;  // a picture file's absolute path; empty for none
  std::string summary;
  std::string body;
  std::string category;      // hint "category"
  std::string desktopEntry;  // hint "desktop-entry": the game's .desktop file name without ".desktop"
  std::string imagePath;     // hint "image-path": the large picture's absolute path
  std::uint8_t urgency = 1;  // hint "urgency": 0 low, 1 normal, 2 critical

  static constexpr std::int32_t kServerExpiry = -1;

  // The string hints in the order they are sent; empty values are left out.
  std::vector<std::pair<std::string, std::string>> StringHints() const {
    std::vector<std::pair<std::string, std::string>> hints;
    if (!category.empty()) hints.emplace_back("category", category);
    if (!desktopEntry.empty()) hints.emplace_back("desktop-entry", desktopEntry);
    if (!imagePath.empty()) hints.emplace_back("image-path", imagePath);
    return hints;
  }
};

}  // namespace truck
