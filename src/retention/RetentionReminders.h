#pragma once
// Schedules the "We miss you!" reminders once per start of the game, at 2 hours, 12 hours, 23 hours and
// about a week (600000 s) from now, through the notification manager. The manager's first frame clears
// the previous run's series first (this component asks for that work itself before scheduling, so the
// order holds wherever the two are placed), so one series is pending at a time, timed from the latest
// start. With the manager not initialised nothing is scheduled and nothing is logged. An error while
// scheduling is logged; the reminders before it stay and the rest are skipped.
//
// The first one created is the instance and outlives scene loads; a later one removes its object.
#include <array>
#include <string>

#include "platform/object/Component.h"

namespace truck {

class RetentionReminders : public Component {
 public:
  struct Reminder {
    int id;
    int delaySeconds;
    int number;        // how long away, in units
    const char* unit;  // " hours" or " day"
  };
  static constexpr const char* kTitle = "We miss you!";
  static constexpr std::array<Reminder, 4> kReminders = {{
      {2, 7200, 2, " hours"},
      {3, 43200, 12, " hours"},
      {4, 82800, 1, " day"},
      {5, 600000, 7, " day"},
  }};
  // "You've been away for " + number + unit.
  static std::string Body(const Reminder& reminder);

  static RetentionReminders* Instance();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  static inline Ref<RetentionReminders> instance_;
};

}  // namespace truck
