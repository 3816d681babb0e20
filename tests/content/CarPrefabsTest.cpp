// The drivable cars of the transport levels as the game ships them: each loads cleanly, waits for the
// mission to hand it the HUD's input, fits a car-transport deck, is painted like its street prop, and
// drives from a standstill up an 18 degree ramp onto a 1.4 m deck at a walking-pace crawl, brakes to a
// stop within a few metres, is held on the slope by its brake and starts again uphill.
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <ostream>

#include "platform/object/ContentLoader.h"
#include "platform/object/Registry.h"
#include "platform/object/Resources.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicle/ChaseCameraSettings.h"
#include "platform_vehicle/VehicleFixture.h"

namespace truck::testing {
namespace {

struct CarCase {
  const char* prefab;
  const char* prop;  // the street prop it looks like
  float minMass, maxMass;
};

void PrintTo(const CarCase& c, std::ostream* os) {
  *os << c.prefab;
}

const CarCase kCars[] = {
    {"Vehicles/CarSmall", "Suburb/CarSmall", 1000, 1200},
    {"Vehicles/CarSaloon", "Suburb/CarSaloon", 1300, 1500},
    {"Vehicles/CarPickup", "Suburb/CarPickup", 1700, 1900},
};

constexpr float kMaxWidth = 1.9f, kMaxHeight = 1.85f, kMaxLength = 5.3f;
constexpr float kSlopeDegrees = 18, kDeckHeight = 1.4f, kDeckWidth = 2.6f, kDeckLength = 10;
const float kSlopeSin = std::sin(glm::radians(kSlopeDegrees));
const float kCrestZ = kDeckHeight / std::tan(glm::radians(kSlopeDegrees));  // the ramp's foot is at z = 0

// The box every MeshRenderer of the object and its descendants fills, in world space.
Bounds MeshBounds(const GameObject& root) {
  glm::vec3 lo(1e9f), hi(-1e9f);
  for (const MeshRenderer* m : root.GetComponentsInChildren<MeshRenderer>()) {
    const Transform& t = m->transform();
    for (int i = 0; i < 8; ++i) {
      const glm::vec3 corner = m->size * 0.5f * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
      const glm::vec3 p = t.TransformPoint(corner);
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
  }
  return Bounds::FromMinMax(lo, hi);
}

// How the game frames a truck: the gameplay camera's own figures, which trucks do not override.
struct Framing {
  float height = 0, distance = 0;
};
Framing TruckFraming() {
  std::ifstream file(GameAssets() / "scenes" / "GamePlay.json");
  const Json scene = Json::parse(file, nullptr, false);
  Framing f;
  const std::function<void(const Json&)> visit = [&](const Json& j) {
    if (j.is_object()) {
      if (const auto type = j.find("type"); type != j.end() && *type == "ChaseCamera")
        f = {j.value("height", 0.0f), j.value("distance", 0.0f)};
      for (const auto& [key, value] : j.items()) visit(value);
    } else if (j.is_array()) {
      for (const Json& v : j) visit(v);
    }
  };
  visit(scene);
  return f;
}

class CarPrefabs : public VehicleTest, public ::testing::WithParamInterface<CarCase> {
 public:
  GameObject* Template(const char* path) { return engine().resources().Load(path); }

  // A copy of the car standing still on the flat at z, nose towards +Z.
  GameObject& Spawn(float z) {
    GameObject* tpl = Template(GetParam().prefab);
    EXPECT_NE(tpl, nullptr);
    GameObject& car = *Instantiate(*tpl);
    glm::vec3 p = car.transform().position();
    p.z = z;
    car.transform().SetPosition(p);
    return car;
  }

  // The flat before it, an 18 degree ramp with its foot at z = 0 and a deck at its top, as wide as a
  // car-transport deck between its side rails.
  void BuildRamp() {
    constexpr float kThick = 0.3f;
    const float slopeLength = kDeckHeight / kSlopeSin;
    const glm::quat tilt = QuatFromEuler({-kSlopeDegrees, 0, 0});
    GameObject& ramp = Make("Ramp");
    const glm::vec3 topMiddle(0, kDeckHeight / 2, kCrestZ / 2);
    ramp.transform().SetPositionAndRotation(topMiddle - tilt * glm::vec3(0, kThick / 2, 0), tilt);
    ramp.AddComponent<BoxCollider>().SetSize({kDeckWidth, kThick, slopeLength});
    GameObject& deck = Make("Deck");
    deck.transform().SetPosition({0, kDeckHeight - kThick / 2, kCrestZ + kDeckLength / 2});
    deck.AddComponent<BoxCollider>().SetSize({kDeckWidth, kThick, kDeckLength});
  }

  // Runs frames until done() holds, at most `seconds`; whether it held.
  bool RunUntil(double seconds, const std::function<bool()>& done, const std::function<void()>& each = {}) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      Frames(1);
      if (each) each();
      if (done()) return true;
    }
    return false;
  }
};

TEST_P(CarPrefabs, LoadsAsAPlayerCarWaitingForTheMissionsInput) {
  LogCapture log;
  GameObject* tpl = Template(GetParam().prefab);
  ASSERT_NE(tpl, nullptr);
  EXPECT_THAT(log.Errors(), ::testing::IsEmpty());

  const auto* rb = tpl->GetComponent<Rigidbody>();
  ASSERT_NE(rb, nullptr);
  EXPECT_GE(rb->mass(), GetParam().minMass);
  EXPECT_LE(rb->mass(), GetParam().maxMass);
  const auto* vc = tpl->GetComponent<VehicleController>();
  ASSERT_NE(vc, nullptr);
  EXPECT_EQ(vc->status, ControlStatus::Player);
  EXPECT_FALSE(vc->input) << "the mission hands it the HUD's input";
  EXPECT_THAT(tpl->GetComponentsInChildren<DrivingInput>(true), ::testing::IsEmpty());

  // Four wheels, each a child with a wheel mesh as big as the wheel it simulates; the front ones steer,
  // one axle drives.
  ASSERT_EQ(vc->wheels.size(), 4u);
  int steered = 0, driven = 0;
  for (const VehicleWheel& w : vc->wheels) {
    ASSERT_TRUE(w.transform);
    EXPECT_EQ(w.transform->parent(), &tpl->transform());
    const auto* mesh = w.transform->gameObject().GetComponent<MeshRenderer>();
    ASSERT_NE(mesh, nullptr) << w.transform->gameObject().name();
    EXPECT_EQ(mesh->mesh, PrimitiveMesh::Cylinder);
    EXPECT_NEAR(mesh->size.x, 2 * w.radius, 1e-4f);
    const bool front = w.transform->localPosition().z > 0;
    EXPECT_EQ(w.steer, front ? 1.0f : 0.0f);
    steered += w.steer != 0;
    driven += w.drive;
    EXPECT_TRUE(w.brake);
  }
  EXPECT_EQ(steered, 2);
  EXPECT_EQ(driven, 2);

  // Every chassis collider stays inside the box drawn on its object.
  const auto colliders = tpl->GetComponentsInChildren<BoxCollider>(true);
  EXPECT_FALSE(colliders.empty());
  for (const BoxCollider* c : colliders) {
    SCOPED_TRACE(c->gameObject().name());
    const auto* mesh = c->gameObject().GetComponent<MeshRenderer>();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->mesh, PrimitiveMesh::Box);
    const glm::vec3 reach = glm::abs(c->center()) + c->size() * 0.5f;
    EXPECT_TRUE(glm::all(glm::lessThanEqual(reach, mesh->size * 0.5f)));
  }

  // Painted like the street prop, on the root's MeshRenderer.
  GameObject* prop = Template(GetParam().prop);
  ASSERT_NE(prop, nullptr);
  ASSERT_NE(tpl->GetComponent<MeshRenderer>(), nullptr);
  EXPECT_EQ(tpl->GetComponent<MeshRenderer>()->color, prop->GetComponent<MeshRenderer>()->color);

  // Framed closer and lower than a truck, still above its roof and behind its tail.
  const auto* camera = tpl->GetComponent<ChaseCameraSettings>();
  ASSERT_NE(camera, nullptr);
  const Framing truck = TruckFraming();
  ASSERT_GT(truck.distance, 0);
  EXPECT_LT(camera->height, truck.height);
  EXPECT_LT(camera->distance, truck.distance);
  const Bounds body = MeshBounds(*tpl);
  EXPECT_GT(camera->height, body.max().y - tpl->transform().position().y);
  EXPECT_GT(camera->distance, body.extents.z + 2);
  EXPECT_GT(camera->lookHeight, 0);
}

TEST_P(CarPrefabs, StandsStillUntilGivenInputAndFitsTheTransportDeck) {
  GameObject& car = Spawn(0);
  auto& vc = *car.GetComponent<VehicleController>();
  const glm::vec3 placed = car.transform().position();
  Seconds(2);
  EXPECT_EQ(vc.wheelsOnGround(), 4);
  EXPECT_LT(glm::distance(car.transform().position(), placed), 0.1f) << "placed at its resting height";
  const glm::vec3 settled = car.transform().position();
  Seconds(2);
  EXPECT_LT(glm::distance(car.transform().position(), settled), 0.005f) << "does not creep away";

  const Bounds b = MeshBounds(car);
  EXPECT_LE(b.size().x, kMaxWidth);
  EXPECT_LE(b.size().z, kMaxLength);
  EXPECT_LE(b.max().y, kMaxHeight) << "standing on the ground";
  EXPECT_GT(b.min().y, -0.05f) << "its wheels stand on the ground, not in it";
}

TEST_P(CarPrefabs, PaintIsOverriddenByTheInstanceLikeTheProps) {
  const Json objects = Json::parse(std::string(R"([{"name": "Painted", "prefab": ")") + GetParam().prefab +
                                   R"(", "components": [{"type": "MeshRenderer", "color": "#123456"}]}])");
  Scene& staged = world().CreateScene("Staged", false);
  ContentLoader loader(world(), engine().resources());
  ASSERT_TRUE(loader.BuildObjects(staged, objects, "instance"));
  ASSERT_EQ(staged.GetRootGameObjects().size(), 1u);
  const GameObject& painted = *staged.GetRootGameObjects().front();
  const glm::vec4 paint = painted.GetComponent<MeshRenderer>()->color;
  EXPECT_LT(glm::distance(paint, glm::vec4(0x12, 0x34, 0x56, 255) / 255.0f), 1e-3f);
  const GameObject& original = *Template(GetParam().prefab);
  EXPECT_EQ(painted.transform().Find("Cabin")->gameObject().GetComponent<MeshRenderer>()->color,
            original.transform().Find("Cabin")->gameObject().GetComponent<MeshRenderer>()->color)
      << "only the paint changes";
}

TEST_P(CarPrefabs, ClimbsTheRampBrakesHoldsOnTheSlopeAndStartsAgainOntoTheDeck) {
  BuildRamp();
  const VehicleController& layout = *Template(GetParam().prefab)->GetComponent<VehicleController>();
  const float frontAxle = layout.wheels[0].transform->localPosition().z;
  const float wheelbase = frontAxle - layout.wheels[2].transform->localPosition().z;
  GameObject& car =
      Spawn(-frontAxle - layout.wheels[0].radius - 0.5f);  // tyres half a metre short of the ramp
  auto& vc = *car.GetComponent<VehicleController>();
  Seconds(1);
  ASSERT_EQ(vc.wheelsOnGround(), 4);
  auto& hud = Make("Hud").AddComponent<DrivingInput>();
  vc.input = &hud;

  const Transform& t = car.transform();
  const auto pitch = [&] { return glm::degrees(std::asin(std::clamp(t.forward().y, -1.0f, 1.0f))); };
  const auto onSlope = [&] { return pitch() > kSlopeDegrees - 2 && vc.wheelsOnGround() == 4; };
  const auto stopped = [&] { return std::abs(vc.speedMs()) < 0.05f; };
  int samples = 0;
  float lowest = 1e9f, highest = 0, widest = 0;
  const auto sample = [&] {
    widest = std::max(widest, std::abs(t.position().x));
    if (!onSlope()) return;
    ++samples;
    lowest = std::min(lowest, vc.speedKmh());
    highest = std::max(highest, vc.speedKmh());
  };

  // Full analog throttle from a standstill, up the ramp at a crawl; the brake before the top.
  hud.SetAnalog(1, 0, 0);
  const Transform& frontWheel = *vc.wheels[0].transform;
  ASSERT_TRUE(RunUntil(
      10, [&] { return onSlope() && frontWheel.position().z > kCrestZ - 1; }, sample));
  EXPECT_GT(samples, 0);
  EXPECT_GE(lowest, 8.0f) << "keeps going up the slope";
  EXPECT_LE(highest, 15.0f) << "crawls up, does not rush";
  glm::vec3 from = t.position();
  hud.SetAnalog(0, 1, 0);
  ASSERT_TRUE(RunUntil(3, stopped));
  EXPECT_LT(glm::distance(t.position(), from), 1.0f) << "stops at once";

  // The brakes hold it on the slope. They cancel the wheels' rolling speed once per physics step, after
  // gravity has moved the body in that step, so a braked car on 18 degrees slips a few centimetres a
  // second; unbraked it would be rolling back at 3 m/s after one.
  ASSERT_TRUE(onSlope());
  from = t.position();
  Seconds(5);
  EXPECT_LT(glm::distance(t.position(), from), 0.5f) << "held on the slope with the brake";
  EXPECT_TRUE(onSlope());
  EXPECT_TRUE(stopped());

  // Off the brake, on the throttle: starts uphill from a standstill and crawls onto the deck.
  hud.SetAnalog(1, 0, 0);
  samples = 0;
  highest = 0;
  ASSERT_TRUE(RunUntil(
      10, [&] { return t.position().z > kCrestZ + wheelbase + 1; }, sample));
  EXPECT_GT(samples, 0);
  EXPECT_LE(highest, 15.0f);
  EXPECT_EQ(vc.wheelsOnGround(), 4);
  EXPECT_LT(std::abs(pitch()), 1.0f) << "level on the deck";
  EXPECT_NEAR(t.position().y, kDeckHeight + Template(GetParam().prefab)->transform().position().y, 0.1f);

  // The brake on the deck: stops within a couple of metres, well short of its end.
  EXPECT_GT(vc.speedKmh(), 12);
  from = t.position();
  hud.SetAnalog(0, 1, 0);
  ASSERT_TRUE(RunUntil(3, stopped));
  EXPECT_LT(glm::distance(t.position(), from), 2.0f);
  EXPECT_LT(t.position().z, kCrestZ + kDeckLength - 3);
  EXPECT_LT(widest, (kDeckWidth - kMaxWidth) / 2) << "straight, between the deck's side rails";
  EXPECT_GT(t.up().y, 0.99f);
}

TEST_P(CarPrefabs, TurnsAroundInAYardAndTopsOutNearSeventy) {
  GameObject& car = Spawn(0);
  auto& vc = *car.GetComponent<VehicleController>();
  auto& hud = Make("Hud").AddComponent<DrivingInput>();
  vc.input = &hud;
  const Transform& t = car.transform();
  const auto stopped = [&] { return std::abs(vc.speedMs()) < 0.05f; };
  Seconds(1);

  // A slow full-lock turn from a standstill: heading round by half a turn across two lanes and a kerb.
  hud.SetAnalog(0.3f, 0, 1);
  const float startX = t.position().x;
  float across = 0;
  ASSERT_TRUE(RunUntil(
      30, [&] { return t.forward().z < -0.999f; },
      [&] { across = std::max(across, t.position().x - startX); }));
  EXPECT_LT(across, 12.0f);
  hud.SetAnalog(0, 1, 0);
  ASSERT_TRUE(RunUntil(5, stopped));

  // Full throttle down a straight: settles at its top speed, then the brake stops it.
  hud.SetAnalog(1, 0, 0);
  Seconds(30);
  EXPECT_GT(vc.speedKmh(), 66);
  EXPECT_LT(vc.speedKmh(), 71);
  const glm::vec3 from = t.position();
  hud.SetAnalog(0, 1, 0);
  ASSERT_TRUE(RunUntil(10, stopped));
  EXPECT_LT(glm::distance(t.position(), from), 30.0f);
  EXPECT_GT(t.up().y, 0.99f);
}

INSTANTIATE_TEST_SUITE_P(Shipped, CarPrefabs, ::testing::ValuesIn(kCars), [](const auto& info) {
  return std::string(info.param.prefab).substr(std::string("Vehicles/").size());
});

}  // namespace
}  // namespace truck::testing
