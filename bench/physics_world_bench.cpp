// One physics step of a city-sized world (200 static boxes, 200 moving boxes kicked now and then so
// they keep moving) through the engine's PhysicsWorld, next to a bare Bullet world stepping the same
// bodies. The ratio of the two is the engine's overhead: syncing moved transforms, writing poses back,
// collecting and delivering contact events.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <memory>
#include <vector>

#include "BareBulletWorld.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/object/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

constexpr int kStatic = 200;
constexpr int kMoving = 200;
// With the 0.02 s step used below, 50 steps make one kick per simulated second.
constexpr int kKickEvery = 50;

// Twenty columns 6 units apart; the integer division i / 20 picks the row. Block 45 is column 5,
// row 2, so it sits at x = -30, z = -18. The height 0.5 is half a block's, so it rests on the
// ground's top at y = 0.
glm::vec3 StaticAt(int i) {
  return {static_cast<float>(i % 20) * 6.0f - 60, 0.5f, static_cast<float>(i / 20) * 6.0f - 30};
}
// The same grid shifted by 3 in x and z, so each box starts midway between block columns and rows.
// The heights cycle through 1, 2 and 3, so the boxes start above the ground and fall.
glm::vec3 MovingAt(int i) {
  return {static_cast<float>(i % 20) * 6.0f - 57, 1.0f + static_cast<float>(i % 3),
          static_cast<float>(i / 20) * 6.0f - 27};
}
// Depends only on its arguments, so both worlds get identical kicks. The remainder less 5 spans -5
// to 5, hence s spans -4 to 4: i = 3, round = 1 gives 34 % 11 - 5 = -4, s = -3.2 and the velocity
// (-3.2, 3, 1.6).
glm::vec3 Kick(int i, int round) {
  const float s = ((i * 7 + round * 13) % 11 - 5) * 0.8f;
  return {s, 3.0f, -s * 0.5f};
}

struct Bare : truck::bench::BareBulletWorld {
  // Bullet takes half extents, so this is the 160 x 1 x 100 ground that Game sets by full size.
  // The shapes are declared before the bodies that point to them and so are destroyed after them.
  btBoxShape ground{btVector3(80, 0.5f, 50)};
  btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
  btBoxShape block{btVector3(1.5f, 0.5f, 1.5f)};
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<btRigidBody*> moving;

  // Mass 0 makes a static body in Bullet and leaves the inertia zero. The returned reference
  // survives growth of the vector, which holds pointers to the bodies.
  btRigidBody& Add(btCollisionShape& shape, float mass, const btVector3& at) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape.calculateLocalInertia(mass, inertia);
    // There is no motion state, so the body takes its pose from this info; the origin must be set
    // before the body is built.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
    info.m_startWorldTransform.setOrigin(at);
    bodies.push_back(std::make_unique<btRigidBody>(info));
    world.addRigidBody(bodies.back().get());
    return *bodies.back();
  }
  Bare() {
    Add(ground, 0, btVector3(0, -0.5f, 0));
    for (int i = 0; i < kStatic; ++i) {
      const glm::vec3 p = StaticAt(i);
      Add(block, 0, btVector3(p.x, p.y, p.z));
    }
    for (int i = 0; i < kMoving; ++i) {
      const glm::vec3 p = MovingAt(i);
      moving.push_back(&Add(box, 1, btVector3(p.x, p.y, p.z)));
    }
  }
  // The world keeps raw pointers, so the bodies must leave it before the members that own them are
  // destroyed.
  ~Bare() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
  }
  void Step(int n) {
    if (n % kKickEvery == 0)
      for (int i = 0; i < kMoving; ++i) {
        const glm::vec3 k = Kick(i, n / kKickEvery);
        // Bullet lets resting bodies fall asleep, and setting a velocity does not wake them.
        moving[static_cast<std::size_t>(i)]->activate(true);
        moving[static_cast<std::size_t>(i)]->setLinearVelocity(btVector3(k.x, k.y, k.z));
      }
    // Zero substeps makes Bullet advance by exactly the given time in one step, with no
    // accumulator or interpolation.
    world.stepSimulation(0.02f, 0);
  }
};

struct Game {
  std::unique_ptr<truck::Engine> engine;
  // Neither this pointer nor those in moving own anything; they are usable only while engine
  // lives.
  truck::PhysicsWorld* physics = nullptr;
  std::vector<truck::Rigidbody*> moving;

  Game() {
    truck::EngineOptions options;
    options.headless = true;
    engine = std::make_unique<truck::Engine>(options);
    truck::World& w = engine->world();
    w.SetActiveScene(w.CreateScene("Bench", true));
    physics = &engine->System<truck::PhysicsWorld>();
    truck::GameObject& ground = w.CreateGameObject("Ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<truck::BoxCollider>().SetSize({160, 1, 100});
    for (int i = 0; i < kStatic; ++i) {
      truck::GameObject& o = w.CreateGameObject("Block");
      o.transform().SetPosition(StaticAt(i));
      o.AddComponent<truck::BoxCollider>().SetSize({3, 1, 3});
    }
    for (int i = 0; i < kMoving; ++i) {
      truck::GameObject& o = w.CreateGameObject("Crate");
      o.transform().SetPosition(MovingAt(i));
      o.AddComponent<truck::BoxCollider>();
      moving.push_back(&o.AddComponent<truck::Rigidbody>());
    }
  }
  void Step(int n) {
    if (n % kKickEvery == 0)
      for (int i = 0; i < kMoving; ++i)
        moving[static_cast<std::size_t>(i)]->SetVelocity(Kick(i, n / kKickEvery));
    // Calls the physics system directly, so the rest of the engine's frame is not timed.
    physics->FixedStep(0.02);
  }
};

void BM_BareBulletStep(benchmark::State& state) {
  Bare bare;
  int n = 0;
  for (auto _ : state) bare.Step(n++);
}
BENCHMARK(BM_BareBulletStep)->Unit(benchmark::kMicrosecond);

void BM_PhysicsWorldStep(benchmark::State& state) {
  truck::log::SetConsoleEnabled(false);
  Game game;
  int n = 0;
  for (auto _ : state) game.Step(n++);
}
BENCHMARK(BM_PhysicsWorldStep)->Unit(benchmark::kMicrosecond);

// The two alternately in one run, so the ratio is not skewed by the machine's state.
void BM_OverheadRatio(benchmark::State& state) {
  truck::log::SetConsoleEnabled(false);
  Bare bare;
  Game game;
  int n = 0;
  double bareNs = 0, gameNs = 0;
  // Both worlds get the same n, so a kick falls in the same iteration for both. t1 closes one
  // interval and opens the other.
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    bare.Step(n);
    auto t1 = std::chrono::steady_clock::now();
    game.Step(n);
    auto t2 = std::chrono::steady_clock::now();
    ++n;
    bareNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    gameNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  // Totals are divided, not per-step ratios averaged: 300 µs against 200 µs gives 1.5.
  state.counters["ratio"] = bareNs > 0 ? gameNs / bareNs : 0;
}
BENCHMARK(BM_OverheadRatio)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
