#pragma once
// A channel (group) of notifications with the settings a phone applies to every notification in it.
// The desktop has no channels: a notification names its channel in its "category" hint and takes its
// urgency from the channel's importance; the other settings are kept so the channels can be listed.
#include <string>
#include <vector>

namespace truck {

enum class NotificationImportance { Low, Default, High };
enum class LockScreenVisibility { Public, Private, Secret };

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  bool popUp = true;  // shown over what is on screen, not only listed
  bool showsBadge = true;
  bool lights = false;
  bool vibrates = true;
  std::vector<int> vibrationPattern;  // milliseconds: wait, vibrate, wait, vibrate, ...
  NotificationImportance importance = NotificationImportance::Default;
  LockScreenVisibility lockScreen = LockScreenVisibility::Public;
};

}  // namespace truck
