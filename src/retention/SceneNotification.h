#pragma once
// A one-off notification placed in a scene: at its first frame it works out its delivery time and
// schedules itself through the notification manager (with the scene icons, no badge).
//   AfterDelay:  now plus the hours, minutes and seconds of `time` (fractions count).
//   AtClockTime: the local clock time built from the whole parts of `time`, today if that time has not
//                passed yet (equal to now to the second counts as not passed), else the same clock time
//                on the next calendar day.
// The channel picks the channel id; a value outside the three leaves it empty, which is the game
// channel.
#include <chrono>
#include <glm/vec3.hpp>
#include <string>

#include "platform/object/Component.h"

namespace truck {

class SceneNotification : public Component {
 public:
  enum class Trigger : int { AfterDelay = 0, AtClockTime = 1 };
  enum class Channel : int { DailyReward = 0, Reminder = 1, News = 2 };

  std::chrono::system_clock::time_point deliveryTime;  // worked out at the first frame
  int id = 0;
  glm::vec3 time{0, 0, 0};  // hours, minutes, seconds
  Trigger trigger = Trigger::AfterDelay;
  Channel channel = Channel::DailyReward;
  bool repeat = false;  // the reschedule flag of the notification
  std::string title;
  std::string body;
  std::string channelId;  // chosen from channel at the first frame

  // The next local time h:m:s at or after now (see above).
  static std::chrono::system_clock::time_point NextClockTime(std::chrono::system_clock::time_point now,
                                                             int hours, int minutes, int seconds);

  void Start() override;
};

}  // namespace truck
