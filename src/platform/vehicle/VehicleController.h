#pragma once
// A drivable vehicle on Bullet's raycast vehicle, riding on the Rigidbody of its object. Every figure is
// a field, so a car, a heavy tractor unit, a trailer or a forklift is the same component with other
// content:
//   - engine: maxTorque (N m) shaped by torqueCurve (points of [rpm, fraction of maxTorque], linear in
//     between), optionally capped by maxPowerKw; idleRpm..maxRpm, no torque at maxRpm;
//   - automatic gearbox: gearRatios (forward gears, shifted at shiftUpRpm / shiftDownRpm), reverseRatio,
//     finalDrive; the gear selection is drive or reverse, toggled by ToggleGear (the gear button);
//   - brakes (brakeForce per braked wheel), a little rollingResistance while coasting;
//   - steering: maxSteerAngle at standstill falling to highSpeedSteerAngle at steerLimitSpeedKmh and
//     above, reached at steerSpeed degrees per second;
//   - wheels: a Transform each (the wheel centre at rest), radius, suspension rest length, how much it
//     steers (1 front, -1 rear-steer such as a forklift, 0 fixed), whether it drives and brakes. The
//     wheel Transforms follow the simulation (spin, steer, suspension);
//   - grip: Bullet's friction slip, for every wheel of the vehicle;
//   - an optional trailer (another object with its own Rigidbody and usually its own VehicleController
//     with undriven wheels and status None) hitched with a ball joint at hitchPoint;
//   - an optional fork (a child Transform moved up and down between forkMinHeight and forkMaxHeight).
//
// Who drives: status Player reads a DrivingInput (the `input` field, else one on this object), Ai reads
// the values set by SetAiInput, None gives the drivetrain nothing (no throttle, no brake: it coasts).
// canControl = false means None whatever the status (cut-scenes, a menu over the game).
//
// Layout: the Rigidbody and chassis colliders sit on this object; wheel objects carry no colliders and
// are best direct children (their authored rotation is kept under the spin and steer). A trailer is an
// object of its own, not a child. The raycast vehicle is made in the first physics step after the body
// exists and made again whenever the body is.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"

class btRaycastVehicle;
class btRigidBody;

namespace truck {

class DrivingInput;
class VehicleRaycaster;
class Rigidbody;
class PhysicsWorld;
template <class S>
class RecordBuilder;

enum class ControlStatus : int { Player = 0, Ai = 1, None = 2 };
enum class GearSelection : int { Drive = 0, Reverse = 1 };

struct VehicleWheel {
  Ref<Transform> transform;
  float radius = 0.4f;
  float suspensionRestLength = 0.3f;
  float steer = 0;  // fraction of the steering angle: 1 steers with the wheel, -1 against it
  bool drive = false;
  bool brake = true;
  static void Reflect(RecordBuilder<VehicleWheel>& r);
};

class VehicleController : public Component {
 public:
  VehicleController();
  ~VehicleController() override;

  // ---- driving ----
  void SetAiInput(float throttle, float steer, float brake);  // throttle -1..1 (below 0: backwards)
  float aiThrottle() const { return aiThrottle_; }
  float aiSteer() const { return aiSteer_; }
  float aiBrake() const { return aiBrake_; }
  void ToggleGear();
  void SetGearSelection(GearSelection g) { selection_ = g; }
  GearSelection gearSelection() const { return selection_; }
  // 1.. in drive, -1 in reverse.
  int currentGear() const { return selection_ == GearSelection::Reverse ? -1 : gear_ + 1; }
  float engineRpm() const { return rpm_; }
  // Whether the drivetrain takes input now (canControl and a status other than None).
  bool receivesInput() const { return canControl && status != ControlStatus::None; }
  void SetCanControl(bool on) { canControl = on; }

  // Signed by direction: below 0 while rolling backwards.
  float speedMs() const;
  float speedKmh() const { return speedMs() * 3.6f; }
  // The steering angle now, degrees, + right.
  float steerAngle() const { return steerAngle_; }
  float steerLimit() const;  // the largest angle allowed at the current speed

  // Puts the vehicle back on its wheels: same heading, no pitch or roll, 2 units higher, at rest. A shown
  // trailer is hitched again behind it.
  void ResetRotation();

  // ---- trailer ----
  void ShowTrailer();
  void HideTrailer();
  void SetTrailerVisible(bool visible) { visible ? ShowTrailer() : HideTrailer(); }
  bool trailerShown() const;

  // ---- fork ----
  void PressForkUp() { forkDir_ = 1; }
  void PressForkDown() { forkDir_ = -1; }
  void ReleaseFork() { forkDir_ = 0; }
  void SetForkHeight(float h);
  float forkHeight() const;

  // ---- what the simulation holds ----
  btRaycastVehicle* vehicle() const { return vehicle_.get(); }
  Rigidbody* rigidbody() const;
  // Wheels touching the ground after the last physics step.
  int wheelsOnGround() const;

  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  // ---- figures (content) ----
  ControlStatus status = ControlStatus::Player;
  bool canControl = true;
  Ref<DrivingInput> input;

  float maxTorque = 400;  // N m
  float maxPowerKw = 0;   // 0: no cap
  std::vector<glm::vec2> torqueCurve{{0, 0.6f}, {1500, 0.9f}, {3500, 1.0f}, {5500, 0.8f}, {6500, 0.6f}};
  float idleRpm = 800;
  float maxRpm = 6500;
  std::vector<float> gearRatios{3.4f, 2.1f, 1.5f, 1.1f, 0.85f};
  float reverseRatio = 3.2f;
  float finalDrive = 3.7f;
  float shiftUpRpm = 5000;
  float shiftDownRpm = 2200;
  float maxSpeedKmh = 140;
  float maxReverseSpeedKmh = 25;

  float brakeForce = 4000;        // N per braked wheel
  float rollingResistance = 60;   // N per wheel while coasting
  float maxSteerAngle = 35;       // degrees, at standstill
  float highSpeedSteerAngle = 8;  // degrees, at steerLimitSpeedKmh and above
  float steerLimitSpeedKmh = 100;
  float steerSpeed = 120;  // degrees per second

  float grip = 2.5f;                   // friction slip of every wheel
  float suspensionStiffness = 40;      // per unit of mass, per wheel
  float suspensionCompression = 4.0f;  // damping while the spring compresses
  float suspensionDamping = 5.0f;      // damping while it extends
  float maxSuspensionTravel = 0.4f;    // units
  float maxSuspensionForce = 1e6f;
  float rollInfluence = 0.1f;
  std::vector<VehicleWheel> wheels;

  Ref<GameObject> trailer;
  glm::vec3 hitchPoint{0, 1, -2};        // on this vehicle, local
  glm::vec3 trailerHitchPoint{0, 1, 3};  // on the trailer, local
  bool trailerVisible = true;            // at start

  Ref<Transform> fork;
  float forkMinHeight = 0;
  float forkMaxHeight = 2;
  float forkSpeed = 0.6f;  // units per second

 private:
  void PreStep(float dt);
  bool Build();
  void Teardown();
  void Drive(float throttle, float brake, float steer, float dt);
  float EngineTorque(float rpm) const;
  void SyncWheels();

  Ref<Rigidbody> body_;
  PhysicsWorld* physics_ = nullptr;  // the system this is registered with, while enabled
  int preStep_ = 0;
  std::unique_ptr<VehicleRaycaster> raycaster_;
  std::unique_ptr<btRaycastVehicle> vehicle_;
  btRigidBody* builtFor_ = nullptr;
  struct WheelRest {
    glm::vec3 position{0.0f};  // wheel centre at rest, in the vehicle's space
    glm::quat rotation{1, 0, 0, 0};
    bool child = false;  // a direct child of the vehicle: placed by its local pose
  };
  std::vector<WheelRest> rest_;
  std::vector<int> wheelIndex_;  // wheels_[i] -> Bullet wheel, -1 without a transform
  GearSelection selection_ = GearSelection::Drive;
  int gear_ = 0;
  float rpm_ = 0;
  float steerAngle_ = 0;
  float aiThrottle_ = 0, aiSteer_ = 0, aiBrake_ = 0;
  int forkDir_ = 0;
  bool stepped_ = false;
};

}  // namespace truck
