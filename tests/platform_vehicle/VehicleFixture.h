/*
 * Puts a ground with its top at y = 0 under each test and builds cars from a few figures. A test
 * makes a car, changes the returned controller's fields while no frame has run yet, presses
 * inputs, steps time with Seconds and then reads speed, pose or Heading. The steering mode is
 * static, shared by every DrivingInput, so it is set on the way in and put back on the way out.
 */
#pragma once
// A flat ground and vehicles built the way content builds them: a body with a box chassis, four wheel
// objects as children, a DrivingInput and a VehicleController.
#include <cmath>
#include <string>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/DrivingInput.h"
#include "platform/vehicle/VehicleController.h"
#include "support/EngineFixture.h"

namespace truck::testing {

class VehicleTest : public EngineTest {
 public:
  VehicleTest() {
    DrivingInput::SetSteeringMode(SteeringMode::Buttons);
    GameObject& ground = Make("Ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().SetSize({2000, 1, 2000});
  }
  ~VehicleTest() override { DrivingInput::SetSteeringMode(SteeringMode::Buttons); }

  struct Figures {
    float mass = 1200;
    glm::vec3 chassis{1.8f, 0.8f, 4.2f};
    float axle = 1.4f;   // front and rear axle distance from the centre
    float track = 0.8f;  // half the distance between the wheels of an axle
    bool rearDrive = true, frontSteer = true, frontDrive = false;
  };

  // An overload instead of a default argument: GCC and Clang reject Figures{} as a default here,
  // because the nested struct's member initializers aren't usable until the outer class is
  // complete.
  VehicleController& MakeVehicle(const std::string& name, glm::vec3 position = {0, 1, 0}, float heading = 0) {
    return MakeVehicle(name, position, heading, Figures{});
  }
  VehicleController& MakeVehicle(const std::string& name, glm::vec3 position, float heading,
                                 const Figures& f) {
    GameObject& car = Make(name);
    car.transform().SetPositionAndRotation(position, QuatFromEuler({0, heading, 0}));
    car.AddComponent<BoxCollider>().SetSize(f.chassis);
    // Lifts the box so that its underside is at 0.3 - 0.4 = -0.1, above the wheel centres at -0.2,
    // and the car stands on its wheels.
    car.GetComponent<BoxCollider>()->SetCenter({0, 0.3f, 0});
    car.AddComponent<Rigidbody>().SetMass(f.mass);
    car.AddComponent<DrivingInput>();
    auto& vc = car.AddComponent<VehicleController>();
    const struct {
      const char* name;
      glm::vec3 at;
      bool front;
    } layout[] = {{"WheelFL", {-f.track, -0.2f, f.axle}, true},
                  {"WheelFR", {f.track, -0.2f, f.axle}, true},
                  {"WheelRL", {-f.track, -0.2f, -f.axle}, false},
                  {"WheelRR", {f.track, -0.2f, -f.axle}, false}};
    // This order fixes the indices tests rely on: wheels[1] is front right, wheels[3] rear right.
    for (const auto& w : layout) {
      GameObject& wheel = world().CreateGameObject(w.name, nullptr, &car.transform());
      wheel.transform().SetLocalPosition(w.at);
      VehicleWheel vw;
      vw.transform = &wheel.transform();
      vw.radius = 0.4f;
      vw.steer = w.front && f.frontSteer ? 1.0f : 0.0f;
      vw.drive = w.front ? f.frontDrive : f.rearDrive;
      vc.wheels.push_back(vw);
    }
    return vc;
  }

  // Adding 0.5 rounds to the nearest frame, so a product just below a whole number doesn't lose
  // one; 0.2 s gives 12 frames.
  void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }

  // Degrees from +z, positive towards +x, which is a right turn. The result jumps from 180 to
  // -180, so compare only turns that stay below half a circle.
  static float Heading(const Transform& t) {
    const glm::vec3 f = t.forward();
    return std::atan2(f.x, f.z) * 57.29578f;
  }
};

}  // namespace truck::testing
