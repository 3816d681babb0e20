#include "mission/Autoplay.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/CoinWallet.h"
#include "mission/AutoplayRoute.h"
#include "mission/MissionController.h"
#include "platform/app/Application.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/object/Instantiate.h"
#include "platform/object/Registry.h"
#include "platform/object/Resources.h"
#include "platform/object/SceneManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/time/Clock.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"
#include "platform/vehicle/DrivingInput.h"
#include "platform/vehicle/VehicleController.h"

namespace truck {

namespace {

constexpr float kKmh = 1.0f / 3.6f;
constexpr float kDeceleration = 1.2f;  // m/s², what the driver plans its braking with
constexpr float kWheelbase = 4.5f;     // metres, a tractor unit's, for the pursuit geometry
constexpr float kArrived = 2.0f;       // metres from the last point
constexpr float kLookAhead = 30.0f;    // metres ahead of the front that the driver watches for vehicles
constexpr float kGapBehind = 4.0f;     // metres it keeps behind a vehicle ahead

glm::vec2 Flat(const glm::vec3& v) {
  return {v.x, v.z};
}

float Cross(glm::vec2 a, glm::vec2 b) {
  return a.y * b.x - a.x * b.y;  // > 0 when b lies to the right of a (+X right of +Z)
}

bool Shown(const Ref<GameObject>& object) {
  return object && object->activeInHierarchy();
}

std::string TextOf(const Ref<Text>& text) {
  return text ? text->text : std::string();
}

}  // namespace

void AutoplayTap::Reflect(RecordBuilder<AutoplayTap>& r) {
  r.Field("path", &AutoplayTap::path).Field("shownFor", &AutoplayTap::shownFor);
}

Autoplay* Autoplay::Install(std::int32_t level, const std::string& routeFile) {
  const GameObject* original = Resources::Current().Load("Autoplay/Driver");
  if (!original) return nullptr;
  GameObject* driver = Instantiate(*original);
  auto* autoplay = driver ? driver->GetComponent<Autoplay>() : nullptr;
  if (!autoplay) {
    log::Error("The template \"Autoplay/Driver\" has no Autoplay component");
    return nullptr;
  }
  autoplay->level = level;
  autoplay->routeFile = routeFile;
  log::Info("autoplay: playing level {}", level + 1);
  return autoplay;
}

Autoplay* Autoplay::InstallCampaign() {
  Autoplay* autoplay = Install(0, {});
  if (autoplay) autoplay->campaign = true;
  return autoplay;
}

void Autoplay::Awake() {
  DontDestroyOnLoad(gameObject());
}

void Autoplay::Update() {
  if (finished_) return;
  MissionController* mission = MissionController::instance.get();
  if (!mission_ && mission && mission->currentLevel == level) {
    mission_ = mission;
    missionSeen_ = true;
  }
  if (mission_ && mission_->spawnedVehicle) vehicleSeen_ = true;
  // A mission that cannot set its level up sends the player back to the menu, which would only lead
  // here again: the run ends instead.
  if (mission_ && !mission_->level) return GiveUp("the game has no level template for it");
  if (missionSeen_ && !mission_ && outcome_.empty() && !vehicleSeen_)
    return GiveUp("its mission was left before the vehicle was spawned (see the errors above)");
  if (!outcome_.empty() && !mission_) {
    // The player has left the result screen: the run is over.
    Finish();
    return;
  }

  const std::string levelPath = fmt::format(fmt::runtime(levelButton), level + 1);
  if (LevelLocked(levelPath)) {
    log::Error("autoplay: level {} is locked in this save; winning the levels before it unlocks it",
               level + 1);
    finished_ = true;
    Engine::Current().app().Quit();
    return;
  }
  std::vector<AutoplayTap> candidates = taps;
  candidates.push_back({levelPath, 0.5f});
  if (MissionController* played = mission_.get()) {
    Watch(*played);
    Drive(*played);
    if (AutoplayRoute* route = Route(*played); route && nextButton_ < route->buttons.size())
      candidates.insert(candidates.begin(), {ButtonPath(route->buttons[nextButton_]), 0.5f});
    ReleaseWhenGone();
  }
  Tap(candidates);
}

namespace {

// The button at path while it is on screen; nullptr otherwise.
const Button* ShownButton(const std::string& path) {
  const GameObject* object = FindGameObject(path);
  return object && object->activeInHierarchy() ? object->GetComponent<Button>() : nullptr;
}

}  // namespace

bool Autoplay::LevelLocked(const std::string& path) {
  const Button* button = ShownButton(path);
  return button && !button->interactable;
}

bool Autoplay::ShownLongEnough(const AutoplayTap& tap) {
  const Button* button = ShownButton(tap.path);
  const bool shown = button && button->interactable;
  auto it = std::find_if(seen_.begin(), seen_.end(), [&](const Seen& s) { return s.path == tap.path; });
  if (!shown) {
    if (it != seen_.end()) seen_.erase(it);
    return false;
  }
  const double now = Time::unscaledTime();
  if (it == seen_.end()) {
    seen_.push_back({tap.path, now});
    return tap.shownFor <= 0;
  }
  return now - it->since >= tap.shownFor;
}

void Autoplay::Tap(const std::vector<AutoplayTap>& candidates) {
  const double now = Time::unscaledTime();
  // Every candidate is looked at, so each one's shown time counts from when it appeared.
  const AutoplayTap* chosen = nullptr;
  for (const AutoplayTap& tap : candidates)
    if (ShownLongEnough(tap) && !chosen) chosen = &tap;
  // A loading screen covers whatever was shown below it.
  if (!chosen || now - lastTap_ < tapGap || SceneManager::Current().loading()) return;
  lastTap_ = now;
  const std::string path = chosen->path;
  std::erase_if(seen_, [&](const Seen& s) { return s.path == path; });
  if (route_ && nextButton_ < route_->buttons.size() && ButtonPath(route_->buttons[nextButton_]) == path) {
    const bool hold = route_->buttons[nextButton_] != path;
    ++nextButton_;
    if (hold) {
      // Held like a finger until the button goes away by itself.
      Ui::Press(path);
      held_ = path;
      return;
    }
  }
  Ui::Click(path);
}

std::string Autoplay::ButtonPath(const std::string& entry) {
  return entry.starts_with(kHold) ? entry.substr(kHold.size()) : entry;
}

void Autoplay::ReleaseWhenGone() {
  if (held_.empty()) return;
  const GameObject* object = FindGameObject(held_);
  if (object && object->activeInHierarchy()) return;
  // Gone from under the finger: there is nothing left to release.
  held_.clear();
}

AutoplayRoute* Autoplay::Route(MissionController& mission) {
  if (routeRead_) return route_.get();
  if (!mission.level) return nullptr;
  routeRead_ = true;
  route_ = mission.level->GetComponent<AutoplayRoute>();
  if (!route_) route_ = &mission.level->gameObject().AddComponent<AutoplayRoute>();
  if (!routeFile.empty()) {
    std::string error;
    if (!route_->ReadFile(routeFile, error)) log::Error("autoplay: {}", error);
  }
  if (route_->points.empty() && route_->drive)
    log::Error("autoplay: level {} has no route to drive", level + 1);
  return route_.get();
}

void Autoplay::Watch(MissionController& mission) {
  if (!outcome_.empty()) return;
  if (mission.failCaption && mission.failCaption->gameObject().activeInHierarchy() && caption_.empty())
    caption_ = TextOf(mission.failCaption);
  if (!mission.missionOver) return;
  const bool completed = Shown(mission.missionCompletePanel);
  const bool failed = Shown(mission.missionFailPanel);
  if (!completed && !failed) return;
  missionSeconds_ = Time::time() - mission.spawnTime;
  coins_ = CoinWallet::Balance();
  reward_ = mission.level ? mission.level->levelReward : 0;
  if (completed) {
    outcome_ = "completed";
  } else {
    outcome_ = "failed: ";
    if (!caption_.empty()) outcome_ += caption_ + ", then ";
    outcome_ += TextOf(mission.failReasonText);
  }
}

namespace {

// Front to rear axle, from the wheels' places on the vehicle; a tractor unit's when it has none.
float WheelbaseOf(const VehicleController& vehicle) {
  float front = -1e9f, rear = 1e9f;
  for (const VehicleWheel& wheel : vehicle.wheels) {
    if (!wheel.transform) continue;
    const float z =
        glm::dot(wheel.transform->position() - vehicle.transform().position(), vehicle.transform().forward());
    front = std::max(front, z);
    rear = std::min(rear, z);
  }
  return front > rear + 0.5f ? front - rear : kWheelbase;
}

// The vehicle a collider belongs to: the nearest VehicleController on it or above it.
const VehicleController* VehicleOf(const Transform& part) {
  for (const Transform* t = &part; t; t = t->parent())
    if (const auto* vehicle = t->gameObject().GetComponent<VehicleController>()) return vehicle;
  return nullptr;
}

// How far the vehicle's colliders reach ahead of its origin.
float FrontOf(const VehicleController& vehicle) {
  float front = 0;
  const Transform& self = vehicle.transform();
  for (const Collider* c : vehicle.gameObject().GetComponentsInChildren<Collider>()) {
    if (c->isTrigger()) continue;
    const Bounds b = c->bounds();
    for (int i = 0; i < 8; ++i) {
      const glm::vec3 corner(i & 1 ? b.max().x : b.min().x, i & 2 ? b.max().y : b.min().y,
                             i & 4 ? b.max().z : b.min().z);
      front = std::max(front, glm::dot(corner - self.position(), self.forward()));
    }
  }
  return front;
}

}  // namespace

float Autoplay::RoomAhead(const VehicleController& vehicle) const {
  const Transform& self = vehicle.transform();
  const glm::vec3 forward = self.forward();
  const glm::vec3 right = glm::normalize(glm::cross(forward, glm::vec3(0, 1, 0)));
  float room = std::numeric_limits<float>::infinity();
  for (const float side : {-0.9f, 0.0f, 0.9f}) {
    const glm::vec3 from = self.position() + glm::vec3(0, 0.3f, 0) + right * side;
    for (const RaycastHit& hit : Physics::RaycastAll(from, forward, front_ + kLookAhead,
                                                     Physics::kDefaultRaycastLayers, QueryTriggers::Ignore)) {
      const VehicleController* other = VehicleOf(hit.transform());
      // Its own body and its trailer are no obstacle, nor a vehicle parked for good (a car locked on a
      // trailer, the truck a scene holds); walls and kerbs the route already keeps clear of.
      if (!other || other == &vehicle || hit.transform().IsChildOf(self)) continue;
      if (const Rigidbody* body = other->rigidbody(); !body || body->isKinematic()) continue;
      room = std::min(room, hit.distance - front_);
      break;
    }
  }
  return room;
}

void Autoplay::Drive(MissionController& mission) {
  VehicleController* vehicle = mission.drivenVehicle.get();
  if (!vehicle && mission.spawnedVehicle) vehicle = mission.spawnedVehicle->GetComponent<VehicleController>();
  DrivingInput* input = nullptr;
  if (vehicle) input = vehicle->input ? vehicle->input.get() : vehicle->GetComponent<DrivingInput>();
  AutoplayRoute* route = Route(mission);
  if (!input || !route) return;
  // Only while the player could drive: the HUD is up and the mission is on.
  if (!route->drive || mission.missionOver || !Shown(mission.drivingHud)) {
    input->SetAnalog(0, 0, 0);
    return;
  }

  // Handed another vehicle, the driver follows that vehicle's route from where it stands.
  const Transform& truck = vehicle->transform();
  const bool truckDriven = &vehicle->gameObject() == mission.spawnedVehicle.get();
  if (driving_.get() != vehicle) {
    driving_ = vehicle;
    path_.clear();
    segment_ = 1;
    // The trucks' routes are laid out for a tractor unit's steering.
    wheelbase_ = truckDriven ? kWheelbase : WheelbaseOf(*vehicle);
    front_ = FrontOf(*vehicle);
  }
  const AutoplayVehicleRoute* own = truckDriven ? nullptr : route->RouteOf(vehicle->gameObject());
  if (!truckDriven && !own) {
    // A vehicle the route does not know waits where it is.
    input->SetAnalog(0, 1, 0);
    return;
  }
  const std::vector<glm::vec3>& points = own ? own->points : route->points;
  const float cruiseKmh = own ? own->cruiseKmh : route->cruiseKmh;
  const float turnKmh = std::min(route->turnKmh, cruiseKmh);
  const glm::vec2 position = Flat(truck.position());
  if (path_.empty()) {
    path_.push_back(position);
    for (const glm::vec3& p : points) path_.push_back(Flat(p));
  }
  const float speed = vehicle->speedMs();
  if (path_.size() < 2) {
    input->SetAnalog(0, 1, 0);
    return;
  }

  // Where the truck is along its segment; past the end of one it moves on to the next.
  float along = 0;
  glm::vec2 onPath = path_[segment_];
  while (true) {
    const glm::vec2 a = path_[segment_ - 1], b = path_[segment_];
    const float length = std::max(glm::distance(a, b), 1e-3f);
    along = std::clamp(glm::dot(position - a, b - a) / length, 0.0f, length);
    onPath = a + (b - a) * (along / length);
    if (along < length - 0.5f || segment_ + 1 >= path_.size()) break;
    ++segment_;
  }
  const float toEnd = [&] {
    float d = glm::distance(onPath, path_[segment_]);
    for (std::size_t i = segment_; i + 1 < path_.size(); ++i) d += glm::distance(path_[i], path_[i + 1]);
    return d;
  }();
  if (toEnd < kArrived ||
      (segment_ + 1 == path_.size() && glm::distance(position, path_.back()) < kArrived)) {
    input->SetAnalog(0, 1, 0);
    return;
  }

  // Pure pursuit of a point a little ahead along the path.
  const float lookahead = std::clamp(0.8f * std::abs(speed) + 5.0f, 5.0f, 14.0f);
  glm::vec2 aim = path_.back();
  {
    float left = lookahead;
    glm::vec2 from = onPath;
    for (std::size_t i = segment_; i < path_.size(); ++i) {
      const float d = glm::distance(from, path_[i]);
      if (d >= left) {
        aim = from + (path_[i] - from) * (left / d);
        break;
      }
      left -= d;
      from = path_[i];
    }
  }
  glm::vec2 forward = Flat(truck.forward());
  if (glm::length(forward) < 1e-3f) return;
  forward = glm::normalize(forward);
  const glm::vec2 toAim = aim - position;
  const float distance = std::max(glm::length(toAim), 1.0f);
  const float alpha = std::atan2(Cross(forward, toAim / distance), glm::dot(forward, toAim / distance));
  const float wheelAngle = glm::degrees(std::atan(2.0f * wheelbase_ * std::sin(alpha) / distance));
  const float limit = std::max(vehicle->steerLimit(), 1.0f);
  const float steer = std::clamp(wheelAngle / limit, -1.0f, 1.0f);

  // The speed that still allows each coming corner (and the stop at the end) at a steady braking.
  float target = cruiseKmh * kKmh;
  target = std::min(target, std::sqrt(2 * kDeceleration * std::max(toEnd - kArrived, 0.0f)));
  float ahead = glm::distance(onPath, path_[segment_]);
  for (std::size_t i = segment_; i + 1 < path_.size() && ahead < 80; ++i) {
    const glm::vec2 in = glm::normalize(path_[i] - path_[i - 1] + glm::vec2(1e-6f));
    const glm::vec2 out = glm::normalize(path_[i + 1] - path_[i] + glm::vec2(1e-6f));
    const float turn = std::acos(std::clamp(glm::dot(in, out), -1.0f, 1.0f));
    const float share = std::clamp(turn / glm::radians(80.0f), 0.0f, 1.0f);
    const float corner = (cruiseKmh + (turnKmh - cruiseKmh) * share) * kKmh;
    target = std::min(target, std::sqrt(corner * corner + 2 * kDeceleration * ahead));
    ahead += glm::distance(path_[i], path_[i + 1]);
  }
  // Slow down while the truck points well away from where it should go.
  if (std::abs(alpha) > glm::radians(35.0f)) target = std::min(target, turnKmh * kKmh);
  // A vehicle ahead: slow down to stop a few metres behind it, and wait there while it stands.
  const float room = RoomAhead(*vehicle) - kGapBehind;
  if (room < 0.5f) {
    input->SetAnalog(0, 1, steer);
    return;
  }
  target = std::min(target, std::sqrt(2 * kDeceleration * room));

  const float error = target - speed;
  const float throttle = error > 0 ? std::clamp(0.35f * error + 0.15f, 0.0f, 1.0f) : 0.0f;
  const float brake = error < -0.8f ? std::clamp(-0.25f * error, 0.0f, 1.0f) : 0.0f;
  input->SetAnalog(throttle, brake, steer);
}

void Autoplay::GiveUp(std::string_view reason) {
  log::Error("autoplay: level {} cannot be played: {}", level + 1, reason);
  if (campaign) return EndCampaign(2, fmt::format("first level it cannot play: {} ({})", level + 1, reason));
  finished_ = true;
  Engine::Current().app().Quit(2);
}

void Autoplay::Finish() {
  const bool won = outcome_ == "completed";
  if (won)
    log::Info("autoplay: level {} completed in {:.1f} s, reward {} coins, balance {}", level + 1,
              missionSeconds_, reward_, coins_);
  else
    log::Info("autoplay: level {} {} ({:.1f} s), balance {}", level + 1, outcome_, missionSeconds_, coins_);
  if (!campaign) {
    finished_ = true;
    Engine::Current().app().Quit();
    return;
  }
  if (!won) return EndCampaign(1, fmt::format("first level it cannot win: {} ({})", level + 1, outcome_));
  if (level + 1 >= kLevels) return EndCampaign(0, fmt::format("all {} levels won", kLevels));
  NextCampaignLevel();
}

void Autoplay::NextCampaignLevel() {
  ++level;
  seen_.clear();
  mission_.Reset();
  route_.Reset();
  routeRead_ = false;
  nextButton_ = 0;
  held_.clear();
  path_.clear();
  segment_ = 1;
  driving_.Reset();
  caption_.clear();
  outcome_.clear();
  missionSeconds_ = 0;
  coins_ = reward_ = 0;
  missionSeen_ = vehicleSeen_ = false;
  log::Info("autoplay: playing level {}", level + 1);
}

void Autoplay::EndCampaign(int exitCode, const std::string& summary) {
  finished_ = true;
  log::Info("autoplay campaign: {} levels won in one save; {}", level + (outcome_ == "completed" ? 1 : 0),
            summary);
  Engine::Current().app().Quit(exitCode);
}

TRUCK_COMPONENT(Autoplay) {
  type.Field("level", &Autoplay::level)
      .Field("taps", &Autoplay::taps)
      .Field("levelButton", &Autoplay::levelButton)
      .Field("tapGap", &Autoplay::tapGap)
      .Field("routeFile", &Autoplay::routeFile);
}

}  // namespace truck
