#pragma once
// One local notification: what it says, where it goes and when, and its entry once scheduled.
#include <chrono>
#include <optional>
#include <string>

namespace truck {

struct Notification {
  std::string title;
  std::string body;
  std::string channelId;
  std::chrono::system_clock::time_point deliveryTime;
  std::string smallIcon;  // icon names among the game's pictures: "icon_0" is <icon folder>/icon_0.png
  std::string largeIcon;
  std::optional<int> id;  // none: the service picks one
  std::optional<int> badgeNumber;
};

// Who shows a scheduled notification when its time comes.
enum class NotificationDelivery {
  InGame,          // the running game
  HandingOver,     // being handed to the user's service manager; the running game if it refuses
  ServiceManager,  // a timer of the user's service manager, whether or not the game still runs
};

struct ScheduledNotification {
  int id = 0;
  Notification notification;
  // Whether the notification should be scheduled again after the device restarts. Desktop timers end
  // with the user's session whatever it says; it travels with the entry for callers that read it back.
  bool reschedule = false;
  NotificationDelivery delivery = NotificationDelivery::InGame;
};

}  // namespace truck
