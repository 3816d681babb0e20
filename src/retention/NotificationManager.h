#pragma once
// The one place that schedules the game's local notifications, through the desktop notifications
// service. It owns the game's three channels and, at its first frame, initialises the service with them
// and clears everything an earlier run scheduled, so each run starts from nothing.
//
// Start order. Callers that schedule at their own first frame (RetentionReminders, SceneNotification)
// call Prepare() first: it is the manager's first-frame work, done once, by whichever comes first. So
// the clear always comes before anything of this run is scheduled, wherever the manager and its callers
// sit in the scenes. The launch scene also lists the manager first.
//
// The first manager created is the instance and outlives scene loads; a later one removes its object.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/object/Component.h"
#include "platform/sdk/NotificationChannel.h"

namespace truck {

class DesktopNotifications;

class NotificationManager : public Component {
 public:
  static constexpr const char* kGameChannel = "game_channel0";
  static constexpr const char* kReminderChannel = "reminder_channel1";
  static constexpr const char* kNewsChannel = "news_channel2";

  // Icons of the notifications placed in scenes.
  static inline std::string smallIconName = "icon_0";
  static inline std::string largeIconName = "icon_1";
  // Icons of the retention reminders.
  std::string retentionIconName = "icon_0";
  std::string retentionLargeIconName = "icon_1";
  // The service that schedules and delivers: the engine's, taken when the manager is created.
  DesktopNotifications* manager = nullptr;

  static NotificationManager* Instance();
  // The three channels, in the order they are made.
  static std::vector<NotificationChannel> Channels();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Initialises the service with the channels and, when that works, cancels every scheduled
  // notification. Once; later calls do nothing.
  void Prepare();
  bool initialized() const;

  // Schedules one notification. An empty channelId is the game channel; the id and badge number are set
  // only when given. Nothing happens when the service gives no notification (not initialised).
  void SendNotification(const std::string& title, const std::string& body,
                        std::chrono::system_clock::time_point deliveryTime, std::optional<int> uniqueId,
                        std::optional<int> badgeNumber, bool reschedule, const std::string& channelId,
                        const std::string& smallIcon, const std::string& largeIcon);
  // A reminder `seconds` from now on the reminder channel with the retention icons, no badge, not
  // rescheduled.
  void ScheduleReminder(int seconds, const std::string& title, const std::string& body, int id);

 private:
  static inline Ref<NotificationManager> instance_;
  bool prepared_ = false;
};

}  // namespace truck
