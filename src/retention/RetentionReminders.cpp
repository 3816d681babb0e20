/*
 * Turns the fixed reminder table into scheduled notifications, one ScheduleReminder call per row.
 * Awake settles which component is the instance, and Start lets only that one reach the
 * notification manager.
 */
#include "retention/RetentionReminders.h"

#include <exception>

#include "platform/log/Log.h"
#include "platform/object/Instantiate.h"
#include "platform/object/Registry.h"
#include "retention/NotificationManager.h"

namespace truck {

// The unit brings its own leading space: number 2 with " hours" gives "You've been away for 2
// hours".
std::string RetentionReminders::Body(const Reminder& reminder) {
  return "You've been away for " + std::to_string(reminder.number) + reminder.unit;
}

RetentionReminders* RetentionReminders::Instance() {
  return instance_.get();
}

void RetentionReminders::Awake() {
  if (instance_ && instance_.get() != this) {
    Destroy(&gameObject());
    return;
  }
  instance_ = Ref<RetentionReminders>(this);
  transform().SetParent(nullptr);
  DontDestroyOnLoad(gameObject());
}

void RetentionReminders::Start() {
  // A duplicate whose removal Awake has asked for must not schedule a second series, should its
  // Start still run.
  if (instance_.get() != this) return;
  NotificationManager* notifications = NotificationManager::Instance();
  if (!notifications) return;
  notifications->Prepare();
  if (!notifications->initialized()) return;
  try {
    for (const Reminder& reminder : kReminders)
      notifications->ScheduleReminder(reminder.delaySeconds, kTitle, Body(reminder), reminder.id);
  } catch (const std::exception& error) {
    log::Error("{}", error.what());
  }
}

// A duplicate going away must leave the instance in place.
void RetentionReminders::OnDestroy() {
  if (instance_.get() == this) instance_.Reset();
}

TRUCK_COMPONENT(RetentionReminders) {}

}  // namespace truck
