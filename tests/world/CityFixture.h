#pragma once
// The city's props and characters among the pieces of a running game: the sound player with a long
// silent clip per sound (so what was played still sounds when the test looks), the main camera with its
// shake, a pad that takes every pulse, and the player's truck: two colliders, tagged "Player", on one
// dynamic body that only the test moves (frozen, no gravity), so it both enters triggers and collides.
#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "core/SoundPlayer.h"
#include "platform/animation/Animator.h"
#include "platform/animation/PathMover.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/object/Event.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/vehicle/CameraShake.h"
#include "platform/vehicle/Haptics.h"
#include "support/EngineFixture.h"

namespace truck::testing {

inline constexpr glm::vec3 kAway{500, 0, 500};

// How often an event was raised while this lives.
class EventCount {
 public:
  explicit EventCount(Event& event) : event_(event), id_(event.AddListener([this] { ++count_; })) {}
  ~EventCount() { event_.RemoveListener(id_); }
  EventCount(const EventCount&) = delete;
  EventCount& operator=(const EventCount&) = delete;
  int count() const { return count_; }

 private:
  Event& event_;
  int id_;
  int count_ = 0;
};

class CityTest : public EngineTest {
 public:
  // A part of the truck: its place on the truck along z, each 2 m long.
  static constexpr float kCabZ = 1.5f, kChassisZ = -1.5f;

  explicit CityTest(std::filesystem::path assets = GameAssets()) : EngineTest(std::move(assets)) {
    GameObject& sound = Make("Sound");
    auto& source = sound.AddComponent<AudioSource>();
    source.playOnAwake = false;
    auto& player = sound.AddComponent<SoundPlayer>();
    player.effectsSource = &source;
    player.hitClip = Clip("hit");
    player.cashDeductedClip = Clip("cash");
    player.doorClip = Clip("door");
    player.officerClip = Clip("whistle");

    GameObject& camera = Make("Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<Camera>();
    shake = &camera.AddComponent<CameraShake>();

    class Pad final : public RumbleDevice {
     public:
      bool connected() override { return true; }
      bool Rumble(float, float, std::uint32_t) override { return true; }
    };
    Haptics::SetDevice(std::make_unique<Pad>());
    Haptics::ResetCount();
    Frames(1);
  }
  ~CityTest() override { Haptics::SetDevice(nullptr); }

  static std::shared_ptr<AudioClip> Clip(const std::string& name) {
    return std::make_shared<AudioClip>(name, 8000, 1, std::vector<std::int16_t>(8000 * 60, 0));
  }
  // How many sounds of the clip of this name are playing.
  static int Sounding(const std::string& name) {
    int n = 0;
    for (const auto& s : AudioSystem::Current().Playing()) n += s.clip && s.clip->name() == name;
    return n;
  }

  // The player's truck (or, with another tag, a car) away from everything; its first frames run.
  GameObject& Truck(const std::string& tag = "Player", const std::string& partTag = "Player") {
    GameObject& root = Make("Truck_" + tag);
    root.SetTag(tag);
    auto& body = root.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetConstraints(kFreezeAll);
    body.SetCanSleep(false);
    for (const auto& [part, z] : {std::pair{"Cab", kCabZ}, std::pair{"Chassis", kChassisZ}}) {
      GameObject& piece = CreateGameObject(part, &root.transform());
      piece.SetTag(partTag);
      piece.transform().SetLocalPosition({0, 0, z});
      piece.AddComponent<BoxCollider>().SetSize({2, 1, 2});
    }
    root.transform().SetPosition(kAway);
    Frames(2);
    return root;
  }
  // Puts the object there and lets physics see it.
  void MoveTo(GameObject& o, const glm::vec3& at) {
    o.transform().SetPosition(at);
    Frames(3);
  }
  void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }

  // An animator on the object playing the controller given as JSON.
  static Animator& AnimatorOn(GameObject& o, const std::string& controller) {
    std::vector<std::string> errors;
    auto made = MakeAnimatorController(Json::parse(controller), o.name(), errors);
    EXPECT_THAT(errors, ::testing::IsEmpty());
    auto& animator = o.AddComponent<Animator>();
    animator.SetController(made);
    return animator;
  }

  CameraShake* shake = nullptr;
};

}  // namespace truck::testing
