/*
 * Keeps one notification manager across scene changes and schedules notifications through the
 * desktop service. Awake settles which instance stays and which service it uses; Prepare then sets
 * up the channels once, from Start or from the first send, whichever comes earlier.
 * ScheduleReminder turns a delay into a delivery time and goes through SendNotification, which
 * fills in and schedules the notification.
 */
#include "retention/NotificationManager.h"

#include "platform/object/Instantiate.h"
#include "platform/object/Registry.h"
#include "platform/sdk/DesktopNotifications.h"

namespace truck {

NotificationManager* NotificationManager::Instance() {
  return instance_.get();
}

std::vector<NotificationChannel> NotificationManager::Channels() {
  const auto channel = [](const char* id, const char* name, const char* description) {
    NotificationChannel c;
    c.id = id;
    c.name = name;
    c.description = description;
    c.popUp = true;
    c.showsBadge = true;
    c.lights = false;
    c.vibrates = true;
    c.vibrationPattern = {0, 400, 200, 400};
    c.importance = NotificationImportance::Default;
    c.lockScreen = LockScreenVisibility::Public;
    return c;
  };
  return {channel(kGameChannel, "Game Alerts", "Game notifications"),
          channel(kNewsChannel, "News", "News and Events"),
          channel(kReminderChannel, "Reminders", "Reminder notifications")};
}

void NotificationManager::Awake() {
  // A second instance destroys its object and returns before touching instance_, so the first one
  // stays in charge.
  if (instance_ && instance_.get() != this) {
    Destroy(&gameObject());
    return;
  }
  instance_ = Ref<NotificationManager>(this);
  // A service assigned before Awake is kept.
  if (!manager) manager = &DesktopNotifications::Current();
  // Detached first, so the object does not go down with a parent that belongs to the scene.
  transform().SetParent(nullptr);
  DontDestroyOnLoad(gameObject());
}

void NotificationManager::Start() {
  if (instance_.get() == this) Prepare();
}

void NotificationManager::OnDestroy() {
  // A duplicate being destroyed must not clear the reference to the surviving instance.
  if (instance_.get() == this) instance_.Reset();
}

void NotificationManager::Prepare() {
  if (prepared_ || !manager) return;
  // Set before the attempt, so a failed Initialize is not retried and CancelAll runs at most once.
  // Without a service the flag stays false and a later call can still prepare.
  prepared_ = true;
  if (manager->Initialize(Channels())) manager->CancelAll();
}

bool NotificationManager::initialized() const {
  return manager && manager->initialized();
}

void NotificationManager::SendNotification(const std::string& title, const std::string& body,
                                           std::chrono::system_clock::time_point deliveryTime,
                                           std::optional<int> uniqueId, std::optional<int> badgeNumber,
                                           bool reschedule, const std::string& channelId,
                                           const std::string& smallIcon, const std::string& largeIcon) {
  // Must come before scheduling: Prepare cancels what is pending, so if it first ran later, from
  // Start, it would remove this notification.
  Prepare();
  if (!manager) return;
  std::optional<Notification> notification = manager->CreateNotification();
  if (!notification) return;
  notification->title = title;
  notification->body = body;
  notification->channelId = channelId.empty() ? kGameChannel : channelId;
  notification->deliveryTime = deliveryTime;
  notification->smallIcon = smallIcon;
  notification->largeIcon = largeIcon;
  // Without a given id or badge number, the values from CreateNotification stay.
  if (uniqueId) notification->id = *uniqueId;
  if (badgeNumber) notification->badgeNumber = *badgeNumber;
  // Schedule can return null, and then there is no entry to mark.
  if (ScheduledNotification* entry = manager->Schedule(std::move(*notification)))
    entry->reschedule = reschedule;
}

void NotificationManager::ScheduleReminder(int seconds, const std::string& title, const std::string& body,
                                           int id) {
  // Tested here as well because manager->now() is needed before SendNotification makes its own
  // check. With seconds at 3600, delivery is one hour from the service's current time.
  if (!manager) return;
  SendNotification(title, body, manager->now() + std::chrono::seconds(seconds), id, std::nullopt, false,
                   kReminderChannel, retentionIconName, retentionLargeIconName);
}

TRUCK_COMPONENT(NotificationManager) {
  type.Field("retentionIconName", &NotificationManager::retentionIconName)
      .Field("retentionLargeIconName", &NotificationManager::retentionLargeIconName);
}

}  // namespace truck
