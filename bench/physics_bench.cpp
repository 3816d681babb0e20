// The physics step of a city-sized world inside the game loop, next to a bare Bullet world stepping the
// same bodies in the same run: static ground and 200 static boxes, a vehicle towing a trailer and N AI
// cars driving circles. The game side is a headless engine whose frames are exactly one fixed step long,
// so one frame is one step with everything the loop does around it (input, components, vehicle inputs,
// pose write-back, events, wheel placement). The bare side sets the same vehicle inputs and calls
// stepSimulation. The table at the end gives the per-step cost of each and their ratio.
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BareBulletWorld.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/DrivingInput.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleRaycaster.h"

namespace {

using namespace truck;

// Fills the grid of BoxAt: 20 columns by 10 rows.
constexpr int kBoxes = 200;
constexpr float kAiThrottle = 0.5f, kAiSteer = 0.4f;
// Run by both sides before timing, so the cars have dropped onto their wheels and are moving when
// measurement starts. At the bare side's 0.02 s per step this is 2 s.
constexpr int kWarmUpSteps = 100;
// Traffic keeps to town speed, so the circles stay clear of the blocks.
constexpr float kTownSpeedKmh = 30;

// Where things stand; shared by both sides so they simulate the same world.
glm::vec3 BoxAt(int i) {
  // Rows of 20, 60 apart: box 0 stands at (-570, 4, -270), box 199 at (570, 4, 270). The height of
  // 4 is half of kBoxSize.y, which puts the underside on the ground at y = 0.
  return {-600.0f + static_cast<float>(i % 20) * 60.0f + 30.0f, 4.0f,
          -300.0f + static_cast<float>(i / 20) * 60.0f + 30.0f};
}
glm::vec3 CarAt(int i) {
  // The same grid without the offset of 30, so a car starts 30 from the nearest box centres along
  // x and z, 25 from their faces. Index 199 still falls in the last row of boxes.
  return {-600.0f + static_cast<float>(i % 20) * 60.0f, 0.7f, -300.0f + static_cast<float>(i / 20) * 60.0f};
}
const glm::vec3 kBoxSize{10, 8, 10};
const glm::vec3 kChassis{1.8f, 0.8f, 4.2f};
const glm::vec3 kChassisCentre{0, 0.3f, 0};
// Front pair first, then the rear pair. Both sides rely on this order: indices 0 and 1 steer, 2
// and 3 drive.
const glm::vec3 kWheels[4] = {
    {-0.8f, -0.2f, 1.4f}, {0.8f, -0.2f, 1.4f}, {-0.8f, -0.2f, -1.4f}, {0.8f, -0.2f, -1.4f}};
const glm::vec3 kTrailerBox{2, 1, 7}, kTrailerCentre{0, 0.8f, 0};
const glm::vec3 kTrailerWheels[2] = {{-0.9f, -0.2f, -2.5f}, {0.9f, -0.2f, -2.5f}};
const glm::vec3 kHitch{0, 0.8f, -1.9f}, kTrailerHitch{0, 0.8f, 3.0f};
// Clear of the city: the last row of boxes ends at z = 275.
const glm::vec3 kPlayerAt{0, 0.7f, 400};

// ---------------------------------------------------------------- game side

struct Game {
  std::unique_ptr<Engine> engine;
};

// Builds a complete car and registers nothing else. With `ai` the inputs are set once here and
// stay constant; without it the status keeps its default and the caller presses the DrivingInput,
// as MakeGame does for the player.
VehicleController& MakeCar(World& w, const std::string& name, glm::vec3 at, float mass, bool ai) {
  GameObject& car = w.CreateGameObject(name);
  car.transform().SetPosition(at);
  auto& box = car.AddComponent<BoxCollider>();
  box.SetSize(kChassis);
  box.SetCenter(kChassisCentre);
  car.AddComponent<Rigidbody>().SetMass(mass);
  car.AddComponent<DrivingInput>();
  auto& vc = car.AddComponent<VehicleController>();
  vc.maxSpeedKmh = kTownSpeedKmh;
  for (int i = 0; i < 4; ++i) {
    GameObject& wheel = w.CreateGameObject("Wheel", nullptr, &car.transform());
    wheel.transform().SetLocalPosition(kWheels[i]);
    VehicleWheel vw;
    vw.transform = &wheel.transform();
    vw.steer = i < 2 ? 1.0f : 0.0f;
    vw.drive = i >= 2;
    vc.wheels.push_back(vw);
  }
  if (ai) {
    vc.status = ControlStatus::Ai;
    vc.SetAiInput(kAiThrottle, kAiSteer, 0);
  }
  return vc;
}

// Returns a world already warmed up. The vehicles, their inputs and the hitch are all set before
// the first Frame, so the warm-up runs with the final set-up.
Game MakeGame(int n) {
  log::SetConsoleEnabled(false);
  EngineOptions options;
  options.headless = true;
  options.frameTime = Clock::kFixedDeltaTime;  // one fixed step per frame
  Game g{std::make_unique<Engine>(std::move(options))};
  World& w = g.engine->world();
  w.SetActiveScene(w.CreateScene("City", true));
  GameObject& ground = w.CreateGameObject("Ground");
  // The ground is 1 thick, so its top lies at y = 0.
  ground.transform().SetPosition({0, -0.5f, 0});
  ground.AddComponent<BoxCollider>().SetSize({2000, 1, 2000});
  for (int i = 0; i < kBoxes; ++i) {
    GameObject& b = w.CreateGameObject("Block");
    b.transform().SetPosition(BoxAt(i));
    b.AddComponent<BoxCollider>().SetSize(kBoxSize);
  }
  VehicleController& player = MakeCar(w, "Player", kPlayerAt, 3000, false);
  // Tied to MakeBare, whose force formula starts from a torque of 400 and gives the player three
  // times that: 400 * 3 = 1200. Change both together.
  player.maxTorque = 1200;
  GameObject& t = w.CreateGameObject("Trailer");
  auto& tb = t.AddComponent<BoxCollider>();
  tb.SetSize(kTrailerBox);
  tb.SetCenter(kTrailerCentre);
  t.AddComponent<Rigidbody>().SetMass(1500);
  auto& axle = t.AddComponent<VehicleController>();
  axle.status = ControlStatus::None;
  for (const glm::vec3& p : kTrailerWheels) {
    GameObject& wheel = w.CreateGameObject("Wheel", nullptr, &t.transform());
    wheel.transform().SetLocalPosition(p);
    VehicleWheel vw;
    vw.transform = &wheel.transform();
    axle.wheels.push_back(vw);
  }
  player.trailer = &t;
  player.hitchPoint = kHitch;
  player.trailerHitchPoint = kTrailerHitch;
  // No release follows, so throttle and right steering stay pressed through the warm-up and the
  // timed frames. The bare side's counterpart is a steer of 1 and the full-throttle force.
  player.GetComponent<DrivingInput>()->PressThrottle();
  player.GetComponent<DrivingInput>()->PressRight();
  for (int i = 0; i < n; ++i) MakeCar(w, "Traffic", CarAt(i), 1200, true);
  for (int i = 0; i < kWarmUpSteps; ++i) g.engine->Frame();
  return g;
}

void BM_GameStep(benchmark::State& state) {
  Game g = MakeGame(static_cast<int>(state.range(0)));
  auto& physics = g.engine->System<PhysicsWorld>();
  // Read after the warm-up, so only the timed frames count in the check below.
  const auto before = physics.stepCount();
  for (auto _ : state) g.engine->Frame();
  // A frame with no step, or with two, would make the time per frame something other than the time
  // per step, and the ratio to BM_BareStep would mean nothing.
  if (physics.stepCount() - before != static_cast<std::uint64_t>(state.iterations()))
    state.SkipWithError("frames did not map one to one onto physics steps");
  state.counters["bodies"] = static_cast<double>(physics.bodyCount());
  // Sanity: the traffic really drives (the same speed as the bare side's).
  double speed = 0;
  const auto cars = g.engine->world().FindObjectsOfType<VehicleController>();
  for (const VehicleController* c : cars) speed += std::abs(c->speedMs());
  // The player and the trailer carry a VehicleController too, so they count in the average here as
  // on the bare side, and the list is not empty.
  state.counters["speed"] = speed / static_cast<double>(cars.size());
}
BENCHMARK(BM_GameStep)->Arg(8)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- bare side

btVector3 Bt(const glm::vec3& v) {
  return {v.x, v.y, v.z};
}

// Members are destroyed from last to first: the vehicle goes before the caster and the body it
// points to, and the body before its shape. Keep the declaration order.
struct BareCar {
  std::unique_ptr<btCompoundShape> shape;
  std::unique_ptr<btBoxShape> box;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<VehicleRaycaster> caster;  // the game's ray rules
  std::unique_ptr<btRaycastVehicle> vehicle;
  float force = 0, steer = 0;  // drive force below town speed; steering as a fraction of the limit
};

// The world in the base class outlives the members here and holds plain pointers to them, so
// whatever is added to it must be taken out in the destructor.
struct Bare : bench::BareBulletWorld {
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  std::vector<std::unique_ptr<BareCar>> cars;
  std::unique_ptr<btPoint2PointConstraint> hitch;

  Bare() {
    // As the engine's world: static boxes sleep and keep their bounds between steps.
    world.setForceUpdateAllAabbs(false);
  }
  // The constraint goes first because it refers to two of the bodies, and each vehicle leaves
  // before the body it acts on.
  ~Bare() {
    if (hitch) world.removeConstraint(hitch.get());
    for (auto& c : cars) {
      world.removeAction(c->vehicle.get());
      world.removeRigidBody(c->body.get());
    }
    for (auto& s : statics) world.removeCollisionObject(s.get());
  }
  void AddStatic(const glm::vec3& at, const glm::vec3& size) {
    // btBoxShape takes half extents: the ground of 2000 x 1 x 2000 becomes 1000 x 0.5 x 1000. The
    // shape is kept in `shapes` because the collision object does not own it.
    shapes.push_back(std::make_unique<btBoxShape>(Bt(size * 0.5f)));
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shapes.back().get());
    // Shape and transform must be set before addCollisionObject, which computes the bounds from
    // them. The object sleeps and forced updates are off, so moving it later would leave the old
    // bounds in the broadphase.
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(at)));
    o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    o->setActivationState(ISLAND_SLEEPING);
    // Static objects are masked out against each other; otherwise the 200 boxes touching the
    // ground would each form a pair with it.
    world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                             btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    statics.push_back(std::move(o));
  }
  // The reference returned points into a heap object, so it stays valid when `cars` grows;
  // MakeBare keeps the player's while adding the trailer.
  BareCar& AddCar(const glm::vec3& at, float mass, const glm::vec3& size, const glm::vec3& centre,
                  const glm::vec3* wheels, int wheelCount, bool frontSteers) {
    auto c = std::make_unique<BareCar>();
    c->box = std::make_unique<btBoxShape>(Bt(size * 0.5f));
    c->shape = std::make_unique<btCompoundShape>(false, 1);
    // The compound shifts the box away from the body's origin, which is Bullet's centre of mass:
    // for a car the box centre sits 0.3 above it.
    c->shape->addChildShape(btTransform(btQuaternion::getIdentity(), Bt(centre)), c->box.get());
    btVector3 inertia;
    c->shape->calculateLocalInertia(mass, inertia);
    c->body = std::make_unique<btRigidBody>(
        btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, c->shape.get(), inertia));
    c->body->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(at)));
    // The vehicle drives its body with impulses, which do not wake a sleeping body in Bullet, so
    // the body must not fall asleep.
    c->body->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(c->body.get());
    c->caster = std::make_unique<VehicleRaycaster>(world);
    // The wheel rays start 0.1 above a car's origin, inside its own chassis box, which spans -0.1
    // to 0.7; the body is therefore excluded from them.
    c->caster->SetIgnored(c->body.get(), nullptr);
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = 40;
    tuning.m_suspensionCompression = 4;
    tuning.m_suspensionDamping = 5;
    tuning.m_maxSuspensionTravelCm = 40;
    tuning.m_frictionSlip = 2.5f;
    tuning.m_maxSuspensionForce = 1e6f;
    c->vehicle = std::make_unique<btRaycastVehicle>(tuning, c->body.get(), c->caster.get());
    // Right, up and forward are x, y and z, matching kWheels with its front pair at positive z.
    c->vehicle->setCoordinateSystem(0, 1, 2);
    for (int i = 0; i < wheelCount; ++i) {
      // The connection point is raised by 0.3, the suspension's rest length, so at rest length the
      // wheel centre is back at the listed position. With a radius of 0.4, a car placed at y = 0.7
      // starts with its wheels 0.1 above the ground.
      btWheelInfo& w = c->vehicle->addWheel(Bt(wheels[i] + glm::vec3(0, 0.3f, 0)), {0, -1, 0}, {-1, 0, 0},
                                            0.3f, 0.4f, tuning, frontSteers && i < 2);
      w.m_rollInfluence = 0.1f;
    }
    // As an action the vehicle is updated inside stepSimulation, so Step needs no update call of
    // its own.
    world.addAction(c->vehicle.get());
    cars.push_back(std::move(c));
    return *cars.back();
  }
  void Step() {
    // The game's rules in short: no drive force above town speed, steering limit falling with speed.
    for (auto& c : cars) {
      // The speed is the one found in the previous step, and it is negative in reverse, hence the
      // absolute value.
      const float kmh = std::abs(c->vehicle->getCurrentSpeedKmHour());
      const float force = kmh < kTownSpeedKmh ? c->force : 0;
      const float limit = (35 + (8 - 35) * std::min(kmh / 100, 1.0f)) * 3.14159265f / 180;
      const int n = c->vehicle->getNumWheels();
      for (int i = 0; i < n; ++i) {
        // The wheel count tells a car from the trailer: two wheels are neither driven nor steered.
        const bool driven = n == 4 && i >= 2;
        c->vehicle->applyEngineForce(driven ? force : 0, i);
        // Bullet takes the brake as an impulse per step, so 60 is multiplied by the step: 1.2. It
        // acts as drag on the undriven wheels, and on the driven ones too once the force is cut at
        // town speed.
        c->vehicle->setBrake(driven && force != 0 ? 0 : 60 * 0.02f, i);
        c->vehicle->setSteeringValue(n == 4 && i < 2 ? c->steer * limit : 0, i);
      }
    }
    // With 0 substeps Bullet advances by exactly the time given, once, without accumulating or
    // interpolating. The comparison holds while 0.02 equals Clock::kFixedDeltaTime.
    world.stepSimulation(0.02f, 0);
  }
};

std::unique_ptr<Bare> MakeBare(int n) {
  auto b = std::make_unique<Bare>();
  b->AddStatic({0, -0.5f, 0}, {2000, 1, 2000});
  for (int i = 0; i < kBoxes; ++i) b->AddStatic(BoxAt(i), kBoxSize);
  // Inputs as the game's drivetrain turns them into forces at low speed: first gear, torque near peak.
  const float aiForce = 400 * 0.9f * 3.4f * 3.7f * kAiThrottle / 0.4f / 2;
  BareCar& player = b->AddCar(kPlayerAt, 3000, kChassis, kChassisCentre, kWheels, 4, true);
  // Dividing by the AI throttle gives full throttle. The AI force comes to about 2830 per driven
  // wheel, the player's to 2830 * 3 / 0.5, about 16980.
  player.force = aiForce * 3 / kAiThrottle;
  player.steer = 1;
  // Placed so that the two hitch points coincide and the constraint starts without a pull: the
  // trailer stands at (0, 0.7, 395.1).
  const glm::vec3 trailerAt = kPlayerAt + kHitch - kTrailerHitch;
  BareCar& trailer = b->AddCar(trailerAt, 1500, kTrailerBox, kTrailerCentre, kTrailerWheels, 2, false);
  b->hitch =
      std::make_unique<btPoint2PointConstraint>(*player.body, *trailer.body, Bt(kHitch), Bt(kTrailerHitch));
  // `true` turns off collision between the linked bodies. Their boxes overlap from the start: the
  // chassis reaches back to z = 397.9, the trailer forward to 398.6.
  b->world.addConstraint(b->hitch.get(), true);
  for (int i = 0; i < n; ++i) {
    BareCar& c = b->AddCar(CarAt(i), 1200, kChassis, kChassisCentre, kWheels, 4, true);
    c.force = aiForce;
    c.steer = kAiSteer;
  }
  for (int i = 0; i < kWarmUpSteps; ++i) b->Step();
  return b;
}

void BM_BareStep(benchmark::State& state) {
  auto b = MakeBare(static_cast<int>(state.range(0)));
  for (auto _ : state) b->Step();
  // N cars plus the player and the trailer, so 10 for Arg(8); the static objects are not counted.
  state.counters["bodies"] = static_cast<double>(b->cars.size());
  double speed = 0;
  // Converted from km/h to m/s to be comparable with speedMs on the game side.
  for (const auto& c : b->cars) speed += std::abs(c->vehicle->getCurrentSpeedKmHour()) / 3.6;
  state.counters["speed"] = speed / static_cast<double>(b->cars.size());
}
BENCHMARK(BM_BareStep)->Arg(8)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- the ratio table

class RatioReporter final : public benchmark::ConsoleReporter {
 public:
  // Prints as usual, then keeps the time of each plain run under its full name. Aggregates and
  // failed runs are left out, and with repetitions the last one replaces those before it.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && !r.error_occurred)
        times[r.benchmark_name()] = r.GetAdjustedRealTime();
  }
  std::map<std::string, double> times;  // microseconds per step
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%8s %14s %14s %8s\n", "N", "game us/step", "bare us/step", "ratio");
  // These must be the Arg values registered for both benchmarks, since the lookup rebuilds names
  // such as "BM_GameStep/8".
  for (int n : {8, 50, 200}) {
    const auto g = reporter.times.find("BM_GameStep/" + std::to_string(n));
    const auto b = reporter.times.find("BM_BareStep/" + std::to_string(n));
    // A filter on the command line or a failed run can leave one side without a time; the row is
    // then skipped.
    if (g == reporter.times.end() || b == reporter.times.end()) continue;
    std::printf("%8d %14.1f %14.1f %8.2f\n", n, g->second, b->second, g->second / b->second);
  }
  benchmark::Shutdown();
  return 0;
}
