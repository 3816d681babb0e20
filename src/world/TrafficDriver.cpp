#include "world/TrafficDriver.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <limits>

#include "core/SoundPlayer.h"
#include "platform/engine/Random.h"
#include "platform/object/GameObject.h"
#include "platform/object/Registry.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/time/Clock.h"
#include "platform/vehicle/VehicleController.h"
#include "world/Junction.h"
#include "world/RoadNode.h"

namespace truck {
namespace {

constexpr float kNone = std::numeric_limits<float>::infinity();
constexpr float kClearTime = 1;  // seconds of clear rays before driving on
constexpr float kMinWait = 0.5f, kMaxWait = 1;
constexpr float kMaxBackOffTime = 4;  // with no room behind

float SmoothStep(float u) {
  u = std::clamp(u, 0.0f, 1.0f);
  return u * u * (3 - 2 * u);
}

glm::vec3 Flat(const glm::vec3& v) {
  return {v.x, 0, v.z};
}

bool IsWithin(const Transform& t, const Transform& root) {
  for (const Transform* p = &t; p; p = p->parent())
    if (p == &root) return true;
  return false;
}

}  // namespace

void TrafficDriver::Start() {
  vehicle_ = GetComponent<VehicleController>();
  body_ = GetComponent<Rigidbody>();
}

void TrafficDriver::OnEnable() {
  state_ = State::Driving;
  stateTime_ = 0;
  holding_ = false;
}

void TrafficDriver::PlaceAt(RoadNode& node, bool forward) {
  const glm::vec3 heading = node.Heading(forward);
  const glm::vec3 lane = node.LanePoint(heading);
  glm::vec3 at = lane;
  for (const RaycastHit& hit : Physics::RaycastAll(lane + glm::vec3(0, 20, 0), {0, -1, 0}, 40,
                                                   Physics::kDefaultRaycastLayers, QueryTriggers::Ignore)) {
    if (IsWithin(hit.transform(), transform())) continue;
    at = hit.point;
    break;
  }
  transform().SetPosition(at + glm::vec3(0, 0.5f, 0));
  transform().SetRotation(glm::angleAxis(std::atan2(heading.x, heading.z), glm::vec3(0, 1, 0)));
  if (Rigidbody* rb = GetComponent<Rigidbody>(); rb && rb->body()) {
    rb->SetVelocity(glm::vec3(0));
    rb->SetAngularVelocity(glm::vec3(0));
  }
  target_ = &node;
  from_ = node.Following(!forward);
  forward_ = forward;
  state_ = State::Driving;
  stateTime_ = 0;
  holding_ = false;
}

float TrafficDriver::CastOne(const glm::vec3& origin, const glm::vec3& direction, float length,
                             RaycastHit* nearest) const {
  // Each ray is cast at the nose's height and again higher up: a truck's chassis and a trailer's deck
  // stand clear of the ground, so a low ray alone would pass under them.
  float nearestDistance = kNone;
  for (const float height : {0.0f, upperRayHeight}) {
    for (const RaycastHit& hit : Physics::RaycastAll(origin + glm::vec3(0, height, 0), direction, length,
                                                     Physics::kDefaultRaycastLayers, QueryTriggers::Ignore)) {
      if ((body_ && hit.rigidbody == body_.get()) || IsWithin(hit.transform(), transform())) continue;
      if (hit.distance < nearestDistance) {
        nearestDistance = hit.distance;
        if (nearest) *nearest = hit;
      }
      break;
    }
  }
  return nearestDistance;
}

TrafficDriver::Rays TrafficDriver::Cast() const {
  const Transform& t = transform();
  const glm::vec3 origin = raycastPoint ? raycastPoint->position() : t.position();
  const glm::vec3 f = glm::normalize(Flat(t.forward()) + glm::vec3(0, 1e-6f, 0));
  const glm::vec3 r{f.z, 0, -f.x};
  Rays rays{};
  RaycastHit ahead;
  rays.front = CastOne(origin, f, frontRayLength, &ahead);
  rays.frontLeft = CastOne(origin, glm::normalize(f - r), diagonalRayLength);
  rays.frontRight = CastOne(origin, glm::normalize(f + r), diagonalRayLength);
  rays.left = CastOne(origin, -r, sideRayLength);
  rays.right = CastOne(origin, r, sideRayLength);
  // Backwards from the nose: the vehicle's own length first, then the clearance behind it.
  const float ownLength = 2 * glm::length(Flat(origin - t.position()));
  rays.rear = CastOne(origin, -f, ownLength + rearRayLength);
  if (rays.rear != kNone) rays.rear = std::max(0.0f, rays.rear - ownLength);
  rays.frontIsTraffic = false;
  rays.frontTrafficHolding = false;
  if (rays.front != kNone) {
    const TrafficDriver* other = ahead.rigidbody ? ahead.rigidbody->GetComponent<TrafficDriver>()
                                                 : ahead.gameObject().GetComponentInParent<TrafficDriver>();
    rays.frontIsTraffic = other != nullptr;
    rays.frontTrafficHolding = other && other->holding();
  }
  return rays;
}

bool TrafficDriver::ObstacleSeen(const Rays& r) const {
  return r.front != kNone || r.left < sideBlockDistance || r.right < sideBlockDistance;
}

void TrafficDriver::Advance() {
  RoadNode* at = target_.get();
  if (!at) return;
  RoadNode* next = at->Following(forward_);
  if (auto* junction = next ? next->GetComponent<Junction>() : nullptr) {
    const std::vector<RoadNode*> exits = junction->ExitsFrom(at);
    if (exits.empty()) return;
    RoadNode* exit =
        exits[static_cast<std::size_t>(Random::Current().Range(0, static_cast<int>(exits.size())))];
    from_ = at;
    forward_ = junction->LeavesForwards(*exit);
    target_ = exit;
    return;
  }
  if (!next) return;
  from_ = at;
  target_ = next;
}

void TrafficDriver::Send(float throttle, float steer, float brake) {
  if (vehicle_) vehicle_->SetAiInput(throttle, steer, brake);
}

void TrafficDriver::Honk() {
  ++honks_;
  if (SoundPlayer* player = SoundPlayer::instance.get()) player->PlayOneShotClip(player->hornClip);
}

void TrafficDriver::Drive(const Rays& rays) {
  const Transform& t = transform();
  const glm::vec3 here = t.position();
  const float speed = vehicle_ ? vehicle_->speedMs() : 0.0f;

  // Pass the nodes already reached; a node that holds this direction is not passed.
  for (int guard = 0; guard < 4 && target_; ++guard) {
    RoadNode& node = *target_;
    const glm::vec3 heading = node.Heading(forward_);
    const glm::vec3 toLane = Flat(node.LanePoint(heading) - here);
    const bool reached = glm::length(toLane) < reachDistance || glm::dot(toLane, heading) < 0;
    if (!reached || node.HoldsTraffic(forward_)) break;
    RoadNode* before = target_.get();
    Advance();
    if (target_.get() == before) break;
  }
  if (!target_) {
    holding_ = true;
    Send(0, 0, 1);
    return;
  }

  RoadNode& node = *target_;
  const glm::vec3 heading = node.Heading(forward_);
  const glm::vec3 lane = node.LanePoint(heading);
  const glm::vec3 local = t.InverseTransformDirection(lane - here);
  const float bearing = glm::degrees(std::atan2(local.x, local.z));
  const float u = std::min(std::abs(bearing) / fullSteerAngle, 1.0f);
  float steer = std::copysign(SmoothStep(u), bearing);
  // Away from what the diagonals and sides see, the closer the harder.
  const auto push = [](float distance, float length) {
    return distance == kNone ? 0.0f : 1.0f - std::clamp(distance / length, 0.0f, 1.0f);
  };
  steer += 0.6f * (push(rays.frontLeft, diagonalRayLength) - push(rays.frontRight, diagonalRayLength));
  steer += 0.4f * (push(rays.left, sideRayLength) - push(rays.right, sideRayLength));
  steer = std::clamp(steer, -1.0f, 1.0f);

  float wanted = (cruiseSpeedKmh + (turnSpeedKmh - cruiseSpeedKmh) * u) / 3.6f;
  bool held = false;
  // Stopping at a signal: the nose comes to rest at the node's lane point.
  if (node.HoldsTraffic(forward_)) {
    const float nose = raycastPoint ? glm::length(Flat(raycastPoint->position() - here)) : 0.0f;
    const float left = glm::dot(Flat(lane - here), heading) - nose;
    wanted = std::min(wanted, std::max(0.0f, left) * 0.8f);
    held = left < 2;
  }
  // Slowing for what is ahead: traffic is followed at queueGap, anything else stops short of the block.
  if (rays.front != kNone) {
    const float gap = rays.frontIsTraffic ? queueGap : frontBlockDistance;
    wanted = std::min(wanted, std::max(0.0f, rays.front - gap) * 0.8f);
    if (rays.frontIsTraffic && rays.front < queueGap + 2)
      held = held || rays.frontTrafficHolding || speed < 1;
  }
  holding_ = held;

  const float error = wanted - speed;
  float throttle = std::clamp(error * 0.5f, 0.0f, 1.0f);
  float brake = error < -0.5f ? std::clamp(-error * 0.4f, 0.0f, 1.0f) : 0.0f;
  if (wanted < 0.2f && std::abs(speed) < 1) {
    throttle = 0;
    brake = 1;
  }
  Send(throttle, steer, brake);
}

void TrafficDriver::Update() {
  const float dt = Time::deltaTime();
  stateTime_ += dt;
  const Rays rays = Cast();
  switch (state_) {
    case State::Driving: {
      const bool frontBlocked = rays.front < frontBlockDistance && !rays.frontIsTraffic;
      const bool sideBlocked = rays.left < sideBlockDistance || rays.right < sideBlockDistance;
      if (frontBlocked || sideBlocked) {
        Honk();
        state_ = State::Waiting;
        stateTime_ = 0;
        waitTime_ = Random::Current().Range(kMinWait, kMaxWait);
        holding_ = false;
        Send(0, 0, 1);
        return;
      }
      Drive(rays);
      return;
    }
    case State::Waiting:
      Send(0, 0, 1);
      if (stateTime_ >= waitTime_) {
        state_ = State::BackingOff;
        stateTime_ = 0;
      }
      return;
    case State::BackingOff:
      if (!ObstacleSeen(rays)) {
        state_ = State::Clearing;
        stateTime_ = 0;
        Send(0, 0, 1);
        return;
      }
      // Boxed in front and back: hold still, and try the road again after a while.
      if (rays.rear < 0.5f) {
        Send(0, 0, 1);
        if (stateTime_ >= kMaxBackOffTime) {
          state_ = State::Clearing;
          stateTime_ = 0;
        }
        return;
      }
      Send(-backOffThrottle, 0, 0);
      return;
    case State::Clearing:
      Send(0, 0, 1);
      if (ObstacleSeen(rays) && rays.rear >= 0.5f) {
        state_ = State::BackingOff;
        stateTime_ = 0;
      } else if (stateTime_ >= kClearTime) {
        state_ = State::Driving;
        stateTime_ = 0;
      }
      return;
  }
}

TRUCK_COMPONENT(TrafficDriver) {
  type.Field("raycastPoint", &TrafficDriver::raycastPoint)
      .Field("upperRayHeight", &TrafficDriver::upperRayHeight)
      .Field("cruiseSpeedKmh", &TrafficDriver::cruiseSpeedKmh)
      .Field("turnSpeedKmh", &TrafficDriver::turnSpeedKmh)
      .Field("fullSteerAngle", &TrafficDriver::fullSteerAngle)
      .Field("reachDistance", &TrafficDriver::reachDistance)
      .Field("frontRayLength", &TrafficDriver::frontRayLength)
      .Field("diagonalRayLength", &TrafficDriver::diagonalRayLength)
      .Field("sideRayLength", &TrafficDriver::sideRayLength)
      .Field("rearRayLength", &TrafficDriver::rearRayLength)
      .Field("frontBlockDistance", &TrafficDriver::frontBlockDistance)
      .Field("sideBlockDistance", &TrafficDriver::sideBlockDistance)
      .Field("queueGap", &TrafficDriver::queueGap)
      .Field("backOffThrottle", &TrafficDriver::backOffThrottle);
}

}  // namespace truck
