/*
 * Works out when a scene's notification is due and hands it to the notification manager. Start
 * resolves the channel id, reads the service's clock, computes the delivery time by trigger and
 * sends. An exception while sending is logged and goes no further.
 */
#include "retention/SceneNotification.h"

#include <ctime>
#include <exception>
#include <optional>
#include <tuple>

#include "platform/log/Log.h"
#include "platform/object/Registry.h"
#include "platform/sdk/DesktopNotifications.h"
#include "retention/NotificationManager.h"

namespace truck {
namespace {

std::string ChannelIdOf(SceneNotification::Channel channel) {
  switch (channel) {
    case SceneNotification::Channel::DailyReward:
      return NotificationManager::kGameChannel;
    case SceneNotification::Channel::Reminder:
      return NotificationManager::kReminderChannel;
    case SceneNotification::Channel::News:
      return NotificationManager::kNewsChannel;
  }
  return {};
}

}  // namespace

// Compares the wanted time with the local time as hour, minute, second in that order, then builds
// the date from today's fields. At 18:30:00 a wanted 9:00:00 has passed, so the day goes up by
// one; at exactly 9:00:00 it stays today. Fractions of a second in now do not take part.
std::chrono::system_clock::time_point SceneNotification::NextClockTime(
    std::chrono::system_clock::time_point now, int hours, int minutes, int seconds) {
  const std::time_t nowSeconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&nowSeconds, &local);
  const bool passed = std::tie(hours, minutes, seconds) < std::tie(local.tm_hour, local.tm_min, local.tm_sec);
  std::tm target = local;
  target.tm_hour = hours;
  target.tm_min = minutes;
  target.tm_sec = seconds;
  if (passed) ++target.tm_mday;  // mktime carries it across month and year ends
  target.tm_isdst = -1;          // the offset of that day, not of today
  return std::chrono::system_clock::from_time_t(std::mktime(&target));
}

void SceneNotification::Start() {
  channelId = ChannelIdOf(channel);
  NotificationManager* notifications = NotificationManager::Instance();
  // Without the service there is no clock to read, so nothing is sent; channelId is already set by
  // then.
  if (!notifications || !notifications->manager) return;
  // Taken from the service, so both triggers count from its clock.
  const auto now = notifications->manager->now();
  if (trigger == Trigger::AtClockTime) {
    deliveryTime =
        NextClockTime(now, static_cast<int>(time.x), static_cast<int>(time.y), static_cast<int>(time.z));
  } else {
    // Computed in double so that fractions survive: a time of (1.5, 0, 0) gives a delay of 5400
    // seconds.
    const std::chrono::duration<double> delay(double(time.x) * 3600 + double(time.y) * 60 + double(time.z));
    deliveryTime = now + std::chrono::duration_cast<std::chrono::system_clock::duration>(delay);
  }
  try {
    notifications->SendNotification(title, body, deliveryTime, id, std::nullopt, repeat, channelId,
                                    NotificationManager::smallIconName, NotificationManager::largeIconName);
  } catch (const std::exception& error) {
    log::Error("{}", error.what());
  }
}

TRUCK_COMPONENT(SceneNotification) {
  type.Field("id", &SceneNotification::id)
      .Field("time", &SceneNotification::time)
      .Field("trigger", &SceneNotification::trigger)
      .Field("channel", &SceneNotification::channel)
      .Field("repeat", &SceneNotification::repeat)
      .Field("title", &SceneNotification::title)
      .Field("body", &SceneNotification::body);
}

}  // namespace truck
