#pragma once
// The driver of one traffic vehicle, on its VehicleController (status Ai): follows its chain of road
// nodes in its lane, takes a random exit at each junction (never back the way it came), stops at a node
// whose signal holds its direction and queues behind traffic ahead. Six short rays from raycastPoint
// (front, both front diagonals, both sides, rear) feel the way: it steers away from what the diagonals
// and sides see and slows for what is ahead. Blocked closer than frontBlockDistance ahead (by anything
// but traffic, which it follows) or sideBlockDistance beside, it honks once, waits 0.5 to 1 s, backs off
// while the obstacle is still seen and drives on 1 s after the rays are clear.
//
// Steering turns the bearing of the lane point ahead into a steer by smooth-step (3u^2 - 2u^3 of the
// bearing over fullSteerAngle), so it eases in near straight ahead and saturates gently.
#include <glm/glm.hpp>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "world/RoadNode.h"

namespace truck {

class Rigidbody;
class VehicleController;
struct RaycastHit;

class TrafficDriver : public Component {
 public:
  enum class State { Driving, Waiting, BackingOff, Clearing };

  // The rays' origin, at the vehicle's nose; the vehicle's own origin when unset.
  Ref<Transform> raycastPoint;
  float upperRayHeight = 1.2f;  // each ray is cast again this much higher, to see a truck's chassis
  float cruiseSpeedKmh = 40;
  float turnSpeedKmh = 15;    // at a full steer
  float fullSteerAngle = 45;  // degrees of bearing that give a full steer
  float reachDistance = 4;    // a node is passed within this of its lane point
  float frontRayLength = 10;
  float diagonalRayLength = 6;
  float sideRayLength = 2;
  float rearRayLength = 2;  // clearance kept behind while backing off
  float frontBlockDistance = 5;
  float sideBlockDistance = 0.5f;
  float queueGap = 3;  // kept to the traffic ahead
  float backOffThrottle = 0.5f;

  void Start() override;
  void OnEnable() override;
  void Update() override;

  // Puts the vehicle in the lane of `node` facing along the road (along the path with `forward`), 0.5
  // above the ground under it, at rest, and drives on from there.
  void PlaceAt(RoadNode& node, bool forward);

  State state() const { return state_; }
  int honks() const { return honks_; }
  // Stopped at a signal, or queued behind traffic ahead.
  bool holding() const { return holding_; }
  RoadNode* target() const { return target_.get(); }
  bool forward() const { return forward_; }

 private:
  struct Rays {
    float front, frontLeft, frontRight, left, right, rear;
    bool frontIsTraffic;
    bool frontTrafficHolding;
  };
  Rays Cast() const;
  float CastOne(const glm::vec3& origin, const glm::vec3& direction, float length,
                RaycastHit* nearest = nullptr) const;
  void Advance();
  void Drive(const Rays& rays);
  void Send(float throttle, float steer, float brake);
  void Honk();
  bool ObstacleSeen(const Rays& rays) const;

  Ref<VehicleController> vehicle_;
  Ref<Rigidbody> body_;
  Ref<RoadNode> target_;
  Ref<RoadNode> from_;
  bool forward_ = true;
  State state_ = State::Driving;
  float stateTime_ = 0;
  float waitTime_ = 0;
  bool holding_ = false;
  int honks_ = 0;
};

}  // namespace truck
