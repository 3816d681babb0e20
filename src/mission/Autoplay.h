#pragma once
// A tester that plays one level by itself, headless or in a window: it taps through the menus to the
// level, drives the truck along the level's route with the analog driving input a gamepad uses (and
// each other vehicle the mission hands the player, a loaded car, along that vehicle's own route),
// slows down and waits behind any vehicle ahead, presses the mission buttons as they show, leaves the result
// screen the way a player does and, once the mission's scene is gone, prints the outcome and ends the run. It
// never moves the truck itself: what it proves is that the level can be won with the real controls. A level
// the game cannot set up (no template) ends the run with an error and exit status 2.
//
// A campaign plays from the first level on in one save: each level won leads through its result screen
// (and the menus, where Next goes there) to the next one, until the last level is won (exit status 0),
// a level is lost (1) or a level cannot be played (2); the run then names the first level it could not
// win or play.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace truck {

class AutoplayRoute;
class MissionController;
class VehicleController;
template <class S>
class RecordBuilder;

// A button the driver presses whenever it is shown: the menus' and the mission panels' way on.
struct AutoplayTap {
  std::string path;
  float shownFor = 0.5f;  // unscaled seconds it must have been shown, as a player reads before tapping
  static void Reflect(RecordBuilder<AutoplayTap>& r);
};

class Autoplay : public Component {
 public:
  std::int32_t level = 0;  // zero-based index of the level to play
  // In priority order: of the buttons shown long enough, the first is pressed, one per `tapGap`.
  std::vector<AutoplayTap> taps;
  // The level's button in the level selection; "{}" stands for the level number (index + 1).
  std::string levelButton = "Canvas/LevelSelectionPanel/Grid/Level{}";
  float tapGap = 0.3f;
  // Replaces the level's own route (tests drive into water or through hurdles with it).
  std::string routeFile;

  // Makes the driver from the template "Autoplay/Driver"; it lives across scene loads. nullptr, with
  // the reason logged, when the template is missing.
  static Autoplay* Install(std::int32_t level, const std::string& routeFile);
  // The same, for a campaign from the first level on.
  static Autoplay* InstallCampaign();

  static constexpr std::int32_t kLevels = 30;
  bool campaign = false;

  // "completed" or "failed: <reason>" once the mission is over; empty before.
  const std::string& outcome() const { return outcome_; }

  void Awake() override;
  void Update() override;

 private:
  struct Seen {
    std::string path;
    double since = 0;
  };
  // Presses the first button in `candidates` that has been shown for its time.
  void Tap(const std::vector<AutoplayTap>& candidates);
  bool ShownLongEnough(const AutoplayTap& tap);
  // The level selection shows the level's button greyed out.
  static bool LevelLocked(const std::string& path);
  void Watch(MissionController& mission);
  void Drive(MissionController& mission);
  // Metres from the driven vehicle's front to the nearest other vehicle straight ahead; infinity when
  // the way is clear.
  float RoomAhead(const VehicleController& vehicle) const;
  void Finish();
  // A campaign moves on to the next level; the state of the one just won is dropped.
  void NextCampaignLevel();
  void EndCampaign(int exitCode, const std::string& summary);
  // Ends the run with exit status 2: the level cannot be played at all.
  void GiveUp(std::string_view reason);
  // A route button written "hold:<path>" is pressed and held until it hides itself.
  static constexpr std::string_view kHold = "hold:";
  static std::string ButtonPath(const std::string& entry);
  void ReleaseWhenGone();
  // The route of the mission being played, from the level (or the route file), made once.
  AutoplayRoute* Route(MissionController& mission);

  std::vector<Seen> seen_;
  double lastTap_ = -1e9;
  Ref<MissionController> mission_;  // the mission being played; gone once its scene is left
  Ref<AutoplayRoute> route_;
  bool routeRead_ = false;
  std::size_t nextButton_ = 0;
  std::string held_;  // the button held down now
  // The route as driven: the truck's start, then the route's points; the truck is on segment
  // (segment_ - 1, segment_).
  std::vector<glm::vec2> path_;
  std::size_t segment_ = 1;
  Ref<VehicleController> driving_;  // the vehicle the path is for
  float wheelbase_ = 4.5f;          // of that vehicle, for the pursuit geometry
  float front_ = 0;                 // how far its body reaches ahead of its origin
  std::string caption_;             // a fail caption seen before the result
  std::string outcome_;
  double missionSeconds_ = 0;
  std::int32_t coins_ = 0;
  std::int32_t reward_ = 0;
  bool finished_ = false;
  bool missionSeen_ = false;
  bool vehicleSeen_ = false;
};

}  // namespace truck
