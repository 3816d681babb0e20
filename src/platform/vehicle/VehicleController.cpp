/*
 * Turns driver or AI input into forces on a Bullet raycast vehicle, and the simulated result back
 * into wheel, trailer and fork poses. OnEnable registers a callback that runs ahead of each
 * physics step; it builds the Bullet vehicle once the body exists, gathers throttle, brake and
 * steer, and passes them to the drivetrain code, which sets force, brake and angle per wheel. The
 * frame update then poses the wheel Transforms, but only after a step has run. wheels, rest_ and
 * wheelIndex_ are parallel lists joined by index, and builtFor_ records which body the Bullet
 * vehicle belongs to.
 */
#include "platform/vehicle/VehicleController.h"

#include <btBulletDynamicsCommon.h>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/object/Registry.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/DrivingInput.h"
#include "platform/vehicle/VehicleRaycaster.h"

namespace truck {

namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
// One radian per second is about 9.55 rpm.
constexpr float kRadPerSecToRpm = 60.0f / (2.0f * std::numbers::pi_v<float>);
}  // namespace

void VehicleWheel::Reflect(RecordBuilder<VehicleWheel>& r) {
  r.Field("transform", &VehicleWheel::transform)
      .Field("radius", &VehicleWheel::radius)
      .Field("suspensionRestLength", &VehicleWheel::suspensionRestLength)
      .Field("steer", &VehicleWheel::steer)
      .Field("drive", &VehicleWheel::drive)
      .Field("brake", &VehicleWheel::brake);
}

VehicleController::VehicleController() = default;
// Defined here, where btRaycastVehicle and VehicleRaycaster are complete types: the header only
// forward-declares them, and unique_ptr needs the full type to delete.
VehicleController::~VehicleController() = default;

Rigidbody* VehicleController::rigidbody() const {
  return body_.get();
}

void VehicleController::OnEnable() {
  // The body may be added after this component; it is looked for again until Start.
  body_ = GetComponent<Rigidbody>();
  // An input set beforehand wins over one found on this object.
  if (!input) input = GetComponent<DrivingInput>();
  physics_ = &Engine::Current().System<PhysicsWorld>();
  // The callback captures this, so the handle is kept and OnDisable must unregister it.
  preStep_ = physics_->AddPreStep([this](float dt) { PreStep(dt); });
}

void VehicleController::Start() {
  // The last search for a body: once started, PreStep no longer looks for one.
  if (!body_) body_ = GetComponent<Rigidbody>();
  if (!input) input = GetComponent<DrivingInput>();
  if (!body_) {
    log::Error("VehicleController on '{}': the object has no Rigidbody, so it cannot drive",
               gameObject().path());
    return;
  }
  if (trailer) SetTrailerVisible(trailerVisible);
}

// Teardown comes first because it needs physics_ to take the vehicle out of the world. Afterwards
// physics_ is null and preStep_ is 0, so the second call that OnDestroy makes finds nothing left
// to do.
void VehicleController::OnDisable() {
  Teardown();
  if (physics_ && preStep_) physics_->RemovePreStep(preStep_);
  preStep_ = 0;
  physics_ = nullptr;
}

void VehicleController::OnDestroy() {
  OnDisable();
}

void VehicleController::Teardown() {
  // Only drops our own objects: the chassis body may already be gone.
  if (vehicle_ && physics_) physics_->RemoveAction(vehicle_.get());
  // The vehicle goes before the raycaster it points to. Clearing wheelIndex_ lets Build fill it
  // again from index 0.
  vehicle_.reset();
  raycaster_.reset();
  builtFor_ = nullptr;
  wheelIndex_.clear();
}

// Makes the Bullet vehicle for the current body. Returns false, with any earlier vehicle left as
// it was, while the Rigidbody has no Bullet body yet; PreStep then tries again at the next step.
bool VehicleController::Build() {
  Rigidbody* rb = body_.get();
  btRigidBody* chassis = rb ? rb->body() : nullptr;
  if (!chassis) return false;
  Teardown();
  // A vehicle that falls asleep stops answering its driver.
  chassis->setActivationState(DISABLE_DEACTIVATION);
  raycaster_ = std::make_unique<VehicleRaycaster>(physics_->dynamicsWorld());
  btRaycastVehicle::btVehicleTuning tuning;
  vehicle_ = std::make_unique<btRaycastVehicle>(tuning, chassis, raycaster_.get());
  vehicle_->setCoordinateSystem(0, 1, 2);  // +X right, +Y up, +Z forward, as the content is authored
  // Rest poses are taken once: later the wheel Transforms show the simulation, not the authored layout.
  if (rest_.size() != wheels.size()) {
    rest_.clear();
    const glm::quat inv = glm::inverse(transform().rotation());
    for (const VehicleWheel& w : wheels) {
      // A wheel without a Transform still gets a default entry, so that rest_[i] keeps matching
      // wheels[i].
      WheelRest r;
      if (const Transform* t = w.transform.get()) {
        r.child = t->parent() == &transform();
        // Wheels that aren't direct children are stored relative to the vehicle too, so the
        // suspension and steering math is the same for both kinds; only the final write in
        // SyncWheels differs.
        r.position = r.child ? t->localPosition() : transform().InverseTransformPoint(t->position());
        r.rotation = r.child ? t->localRotation() : inv * t->rotation();
      }
      rest_.push_back(r);
    }
  }
  // Mounts, suspension direction and axle in the chassis' centre-of-mass frame.
  const btTransform toChassis = chassis->getCenterOfMassTransform().inverse();
  const glm::quat rot = transform().rotation();
  const btVector3 down = toChassis.getBasis() * bt::ToBt(rot * glm::vec3(0, -1, 0));
  const btVector3 axle = toChassis.getBasis() * bt::ToBt(rot * glm::vec3(-1, 0, 0));
  for (std::size_t i = 0; i < wheels.size(); ++i) {
    const VehicleWheel& w = wheels[i];
    if (!w.transform) {
      // The -1 holds the place of a wheel that Bullet doesn't know, since Bullet numbers only the
      // wheels added to it.
      wheelIndex_.push_back(-1);
      continue;
    }
    // The mount is the top of the spring, one rest length above the wheel centre. A centre at y
    // 0.4 with a rest length of 0.3 gives a mount at 0.7, so a spring at rest length puts the
    // wheel back at 0.4.
    const glm::vec3 mountLocal = rest_[i].position + glm::vec3(0, w.suspensionRestLength, 0);
    const btVector3 mount = toChassis * bt::ToBt(transform().TransformPoint(mountLocal));
    // The suspension figures are copied into the wheel here, so a change to these fields shows
    // only after the next build. Grip is the exception: Drive writes it again every step.
    tuning.m_suspensionStiffness = suspensionStiffness;
    tuning.m_suspensionCompression = suspensionCompression;
    tuning.m_suspensionDamping = suspensionDamping;
    // Bullet wants centimetres: 0.4 units become 40.
    tuning.m_maxSuspensionTravelCm = maxSuspensionTravel * 100.0f;
    tuning.m_frictionSlip = grip;
    tuning.m_maxSuspensionForce = maxSuspensionForce;
    btWheelInfo& info =
        vehicle_->addWheel(mount, down, axle, w.suspensionRestLength, w.radius, tuning, w.steer != 0);
    info.m_rollInfluence = rollInfluence;
    wheelIndex_.push_back(vehicle_->getNumWheels() - 1);
  }
  physics_->AddAction(vehicle_.get());
  builtFor_ = chassis;
  return true;
}

// The part of the velocity along the vehicle's own +Z, so a pure sideways slide reads 0. Also 0
// while there is no body.
float VehicleController::speedMs() const {
  const Rigidbody* rb = body_.get();
  if (!rb || !rb->body()) return 0;
  return glm::dot(rb->velocity(), rb->rotation() * glm::vec3(0, 0, 1));
}

// Blends linearly from maxSteerAngle to highSpeedSteerAngle. With the defaults, 50 km/h gives t =
// 0.5 and 35 + (8 - 35) * 0.5 = 21.5 degrees. The absolute speed makes reversing count alike, and
// a steerLimitSpeedKmh of 0 or less gives the high-speed angle at every speed.
float VehicleController::steerLimit() const {
  const float t =
      steerLimitSpeedKmh > 0 ? std::clamp(std::abs(speedKmh()) / steerLimitSpeedKmh, 0.0f, 1.0f) : 1.0f;
  return maxSteerAngle + (highSpeedSteerAngle - maxSteerAngle) * t;
}

int VehicleController::wheelsOnGround() const {
  int n = 0;
  if (vehicle_)
    for (int i = 0; i < vehicle_->getNumWheels(); ++i)
      n += vehicle_->getWheelInfo(i).m_raycastInfo.m_isInContact ? 1 : 0;
  return n;
}

// Looks up the torque in N m. The curve's points must be in rising rpm order; outside them the end
// values hold, and an empty curve means full maxTorque. With the defaults, 2500 rpm lies midway
// between 1500 and 3500, so the fraction is 0.95 and the torque 380.
float VehicleController::EngineTorque(float rpm) const {
  if (rpm >= maxRpm) return 0;
  float fraction = 1;
  if (!torqueCurve.empty()) {
    if (rpm <= torqueCurve.front().x) {
      fraction = torqueCurve.front().y;
    } else if (rpm >= torqueCurve.back().x) {
      fraction = torqueCurve.back().y;
    } else {
      for (std::size_t i = 1; i < torqueCurve.size(); ++i) {
        const glm::vec2 a = torqueCurve[i - 1], b = torqueCurve[i];
        if (rpm <= b.x) {
          // Two points at the same rpm would divide by zero, so the later one's value is taken.
          fraction = b.x > a.x ? a.y + (b.y - a.y) * (rpm - a.x) / (b.x - a.x) : b.y;
          break;
        }
      }
    }
  }
  float torque = maxTorque * fraction;
  // Power is torque times angular speed, so the cap is watts over rad/s: 100 kW at 3000 rpm (314
  // rad/s) allows about 318 N m.
  if (maxPowerKw > 0 && rpm > 0) torque = std::min(torque, maxPowerKw * 1000.0f / (rpm / kRadPerSecToRpm));
  return torque;
}

void VehicleController::ToggleGear() {
  selection_ = selection_ == GearSelection::Drive ? GearSelection::Reverse : GearSelection::Drive;
  // Starts again from first gear; Drive then shifts up by at most one gear per step.
  gear_ = 0;
}

void VehicleController::SetAiInput(float throttle, float steer, float brake) {
  aiThrottle_ = std::clamp(throttle, -1.0f, 1.0f);
  aiSteer_ = std::clamp(steer, -1.0f, 1.0f);
  aiBrake_ = std::clamp(brake, 0.0f, 1.0f);
}

// Runs before each physics step: makes sure the vehicle fits the current body, picks the input
// source and hands the values to Drive.
void VehicleController::PreStep(float dt) {
  if (!body_ && !started()) body_ = GetComponent<Rigidbody>();
  Rigidbody* rb = body_.get();
  if (!rb || !rb->body()) return;
  if (rb->body() != builtFor_ && !Build()) return;
  const Rigidbody* towed = trailer ? trailer->GetComponent<Rigidbody>() : nullptr;
  // Set anew each step because showing the trailer remakes its body. The wheel rays must hit
  // neither the chassis nor the towed body.
  raycaster_->SetIgnored(builtFor_, towed ? towed->body() : nullptr);

  // These zeros stand when no input is received, so the vehicle coasts on rolling resistance and
  // its steering eases back to the centre.
  float throttle = 0, brake = 0, steer = 0;
  if (receivesInput()) {
    if (status == ControlStatus::Player) {
      if (DrivingInput* in = input.get()) {
        // Every pending press counts, so two presses within one step cancel out.
        for (int n = in->TakeGearToggles(); n > 0; --n) ToggleGear();
        throttle = in->throttle();
        brake = in->brake();
        steer = in->steer();
      }
    } else if (status == ControlStatus::Ai) {
      // For the AI the sign of the throttle picks the direction and its size the strength; 0 keeps
      // the current selection.
      if (aiThrottle_ < 0 && selection_ == GearSelection::Drive) ToggleGear();
      if (aiThrottle_ > 0 && selection_ == GearSelection::Reverse) ToggleGear();
      throttle = std::abs(aiThrottle_);
      brake = aiBrake_;
      steer = aiSteer_;
    }
  }
  Drive(throttle, brake, steer, dt);
  stepped_ = true;
}

// One step of the drivetrain: engine speed from road speed, gear choice, force per driven wheel,
// brake impulse and steering, then all of it written to the Bullet wheels.
void VehicleController::Drive(float throttle, float brake, float steer, float dt) {
  const float speed = speedMs();
  const bool reverse = selection_ == GearSelection::Reverse;

  // Engine speed follows the driven wheels through the gear; the gearbox shifts on it.
  float driveRadius = 0;
  int driven = 0;
  for (const VehicleWheel& w : wheels)
    if (w.drive && w.transform) {
      driveRadius += w.radius;
      ++driven;
    }
  driveRadius = driven ? driveRadius / static_cast<float>(driven) : 0.4f;
  const auto ratioOf = [&](int g) {
    return reverse ? reverseRatio : gearRatios.empty() ? 1.0f : gearRatios[static_cast<std::size_t>(g)];
  };
  const float wheelRpm = std::abs(speed) / driveRadius * kRadPerSecToRpm;
  if (!reverse && !gearRatios.empty()) {
    // gearRatios may have been changed since the last step, so the index is brought into range
    // before ratioOf uses it.
    gear_ = std::clamp(gear_, 0, static_cast<int>(gearRatios.size()) - 1);
    // Shifting down is judged by the rpm the lower gear would have, which keeps the gearbox from
    // hunting. With the defaults and 0.4 wheels, first gear shifts up near 60 km/h, where second
    // runs at about 3090 rpm, and second shifts down only below about 26 km/h.
    if (wheelRpm * ratioOf(gear_) * finalDrive > shiftUpRpm &&
        gear_ + 1 < static_cast<int>(gearRatios.size()))
      ++gear_;
    else if (gear_ > 0 && wheelRpm * ratioOf(gear_ - 1) * finalDrive < shiftDownRpm)
      --gear_;
  }
  const float ratio = ratioOf(gear_) * finalDrive;
  // The idle floor lets the vehicle pull away from standstill, and at maxRpm EngineTorque gives
  // nothing.
  rpm_ = std::clamp(wheelRpm * ratio, idleRpm, maxRpm);

  const float limit = (reverse ? maxReverseSpeedKmh : maxSpeedKmh) / 3.6f;
  const float along = reverse ? -speed : speed;  // speed in the selected direction
  float force = 0;
  // Any braking cuts the engine, and so does reaching the limit, which doesn't slow the vehicle
  // down by itself.
  if (throttle > 0 && brake <= 0 && driven > 0 && along < limit) {
    const float wheelTorque = EngineTorque(rpm_) * ratio * throttle;
    // Torque over radius is force, shared equally by the driven wheels. At standstill with the
    // defaults, 304 N m * 12.58 / 0.4 is about 9560 N, or 4780 N on each of two wheels.
    force = wheelTorque / driveRadius / static_cast<float>(driven);
    if (reverse) force = -force;
  }
  // Bullet's brake is an impulse, hence force times step time.
  const float brakeImpulse = (brake > 0 ? brakeForce * brake : rollingResistance) * dt;

  // Steering eases towards the asked angle, limited more the faster the vehicle goes.
  const float maxAngle = steerLimit();
  const float target = std::clamp(steer, -1.0f, 1.0f) * maxAngle;
  const float stepAngle = steerSpeed * dt;
  steerAngle_ = std::clamp(target, steerAngle_ - stepAngle, steerAngle_ + stepAngle);
  // The limit shrinks as speed rises, so an angle already held is cut to it at once instead of
  // easing.
  steerAngle_ = std::clamp(steerAngle_, -maxAngle, maxAngle);

  for (std::size_t i = 0; i < wheels.size() && i < wheelIndex_.size(); ++i) {
    const int b = wheelIndex_[i];
    if (b < 0) continue;
    const VehicleWheel& w = wheels[i];
    btWheelInfo& info = vehicle_->getWheelInfo(b);
    info.m_frictionSlip = grip;
    // Bullet ignores a wheel's brake while it has engine force, and a brake is its largest impulse.
    vehicle_->applyEngineForce(w.drive ? force : 0, b);
    // A driven wheel under power gets no brake. Otherwise a braked wheel takes the full impulse,
    // and an unbraked one only rolling resistance while the others brake.
    vehicle_->setBrake(
        w.drive && force != 0 ? 0 : (w.brake || brake <= 0 ? brakeImpulse : rollingResistance * dt), b);
    vehicle_->setSteeringValue(steerAngle_ * w.steer * kDegToRad, b);
  }
}

void VehicleController::SyncWheels() {
  // Wheel poses in the vehicle's own space, from what the step left: suspension travel, steering, spin.
  // Cheaper than Bullet's world-space wheel transforms, and keeps each wheel's authored rest rotation.
  for (std::size_t i = 0; i < wheels.size() && i < wheelIndex_.size() && i < rest_.size(); ++i) {
    const int b = wheelIndex_[i];
    Transform* t = wheels[i].transform.get();
    if (b < 0 || !t) continue;
    btWheelInfo& info = vehicle_->getWheelInfo(b);
    // Bullet keeps adding to the angle; wrapping it to one turn preserves float precision on long
    // drives.
    info.m_rotation = std::fmod(info.m_rotation, 2.0f * std::numbers::pi_v<float>);  // only drawn
    const WheelRest& r = rest_[i];
    // A spring shorter than its rest length lifts the wheel: rest 0.3 and current 0.2 draw it 0.1
    // higher.
    const glm::vec3 p =
        r.position + glm::vec3(0, wheels[i].suspensionRestLength - info.m_raycastInfo.m_suspensionLength, 0);
    // Applied from right to left: authored rotation, spin about the axle, then steering. Swapping
    // the last two would make the steering axis spin with the wheel.
    const glm::quat q = glm::angleAxis(info.m_steering, glm::vec3(0, 1, 0)) *
                        glm::angleAxis(info.m_rotation, glm::vec3(1, 0, 0)) * r.rotation;
    if (r.child) {
      t->SetLocalPosition(p);
      t->SetLocalRotation(q);
    } else {
      t->SetPositionAndRotation(transform().TransformPoint(p), transform().rotation() * q);
    }
  }
}

// The stepped_ flag is cleared even when the other checks fail, and wheels of a body that has
// since been replaced aren't drawn. The fork moves by frame time, not by physics steps.
void VehicleController::Update() {
  // Wheels only move when the simulation has stepped.
  if (std::exchange(stepped_, false) && vehicle_ && builtFor_ == (body_ ? body_->body() : nullptr))
    SyncWheels();
  if (fork && forkDir_ != 0)
    SetForkHeight(forkHeight() + static_cast<float>(forkDir_) * forkSpeed * Time::deltaTime());
}

// Only the local y changes. forkMinHeight must not exceed forkMaxHeight, as std::clamp requires.
void VehicleController::SetForkHeight(float h) {
  if (!fork) return;
  glm::vec3 p = fork->localPosition();
  p.y = std::clamp(h, forkMinHeight, forkMaxHeight);
  fork->SetLocalPosition(p);
}

float VehicleController::forkHeight() const {
  return fork ? fork->localPosition().y : 0;
}

void VehicleController::ResetRotation() {
  Transform& t = transform();
  const glm::vec3 f = t.forward();
  // Heading from the forward direction's ground part: +Z gives 0 degrees, +X gives 90.
  const float heading = std::atan2(f.x, f.z) / kDegToRad;
  t.SetPositionAndRotation(t.position() + glm::vec3(0, 2, 0), QuatFromEuler({0, heading, 0}));
  if (Rigidbody* rb = body_.get()) {
    rb->SetVelocity(glm::vec3(0));
    rb->SetAngularVelocity(glm::vec3(0));
  }
  if (vehicle_) vehicle_->resetSuspension();
  steerAngle_ = 0;
  // The vehicle has jumped to a new pose, so the trailer is placed behind it again; otherwise the
  // joint would be stretched between the old and new places.
  if (trailerShown()) ShowTrailer();
}

bool VehicleController::trailerShown() const {
  return trailer && trailer->activeSelf();
}

// Places the trailer so that both hitch points meet, joins them and activates it. It can be called
// on a trailer already shown, which is then hitched afresh.
void VehicleController::ShowTrailer() {
  GameObject* t = trailer.get();
  if (!t) return;
  Rigidbody* towed = t->GetComponent<Rigidbody>();
  if (!towed || !body_) {
    log::Error("VehicleController on '{}': trailer '{}' needs a Rigidbody on both objects",
               gameObject().path(), t->path());
    return;
  }
  // Deactivate first so the trailer's body is made anew at its new pose, with the joint formed there.
  if (t->activeSelf()) t->SetActive(false);
  // A joint of any kind already on the trailer is reused, so repeated calls don't add more.
  Joint* joint = t->GetComponent<Joint>();
  if (!joint) joint = &t->AddComponent<BallJoint>();
  joint->SetConnectedBody(body_.get());
  joint->SetAnchor(trailerHitchPoint);
  joint->SetAutoConfigureConnectedAnchor(true);
  const Transform& self = transform();
  const glm::quat q = self.rotation();
  // Solves for the trailer's origin. With the default points and the vehicle unrotated at the
  // origin, (0, 1, -2) - (0, 1, 3) puts it at (0, 0, -5).
  t->transform().SetPositionAndRotation(self.TransformPoint(hitchPoint) - q * trailerHitchPoint, q);
  t->SetActive(true);
  // Comes after activation, when the new body exists. Matching the vehicle's speed spares the
  // joint a jerk if the trailer appears while driving.
  towed->SetVelocity(body_->body() ? body_->velocity() : glm::vec3(0));
  towed->SetAngularVelocity(glm::vec3(0));
}

void VehicleController::HideTrailer() {
  if (GameObject* t = trailer.get()) t->SetActive(false);
}

// Each public data field is listed by name, so a new one needs its own entry here. Running state
// such as the gear, rpm and steering angle is left out.
TRUCK_COMPONENT(VehicleController) {
  type.Field("status", &VehicleController::status)
      .Field("canControl", &VehicleController::canControl)
      .Field("input", &VehicleController::input)
      .Field("maxTorque", &VehicleController::maxTorque)
      .Field("maxPowerKw", &VehicleController::maxPowerKw)
      .Field("torqueCurve", &VehicleController::torqueCurve)
      .Field("idleRpm", &VehicleController::idleRpm)
      .Field("maxRpm", &VehicleController::maxRpm)
      .Field("gearRatios", &VehicleController::gearRatios)
      .Field("reverseRatio", &VehicleController::reverseRatio)
      .Field("finalDrive", &VehicleController::finalDrive)
      .Field("shiftUpRpm", &VehicleController::shiftUpRpm)
      .Field("shiftDownRpm", &VehicleController::shiftDownRpm)
      .Field("maxSpeedKmh", &VehicleController::maxSpeedKmh)
      .Field("maxReverseSpeedKmh", &VehicleController::maxReverseSpeedKmh)
      .Field("brakeForce", &VehicleController::brakeForce)
      .Field("rollingResistance", &VehicleController::rollingResistance)
      .Field("maxSteerAngle", &VehicleController::maxSteerAngle)
      .Field("highSpeedSteerAngle", &VehicleController::highSpeedSteerAngle)
      .Field("steerLimitSpeedKmh", &VehicleController::steerLimitSpeedKmh)
      .Field("steerSpeed", &VehicleController::steerSpeed)
      .Field("grip", &VehicleController::grip)
      .Field("suspensionStiffness", &VehicleController::suspensionStiffness)
      .Field("suspensionCompression", &VehicleController::suspensionCompression)
      .Field("suspensionDamping", &VehicleController::suspensionDamping)
      .Field("maxSuspensionTravel", &VehicleController::maxSuspensionTravel)
      .Field("maxSuspensionForce", &VehicleController::maxSuspensionForce)
      .Field("rollInfluence", &VehicleController::rollInfluence)
      .Field("wheels", &VehicleController::wheels)
      .Field("trailer", &VehicleController::trailer)
      .Field("hitchPoint", &VehicleController::hitchPoint)
      .Field("trailerHitchPoint", &VehicleController::trailerHitchPoint)
      .Field("trailerVisible", &VehicleController::trailerVisible)
      .Field("fork", &VehicleController::fork)
      .Field("forkMinHeight", &VehicleController::forkMinHeight)
      .Field("forkMaxHeight", &VehicleController::forkMaxHeight)
      .Field("forkSpeed", &VehicleController::forkSpeed)
      .Op("ToggleGear", &VehicleController::ToggleGear)
      .Op("ResetRotation", &VehicleController::ResetRotation)
      .Op("ShowTrailer", &VehicleController::ShowTrailer)
      .Op("HideTrailer", &VehicleController::HideTrailer)
      .Op("PressForkUp", &VehicleController::PressForkUp)
      .Op("PressForkDown", &VehicleController::PressForkDown)
      .Op("ReleaseFork", &VehicleController::ReleaseFork);
}

}  // namespace truck
