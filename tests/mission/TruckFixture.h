#pragma once
// A mission without its scene: a gameplay controller (never woken, so it loads no level) holding the
// HUD pieces the truck touches, a level definition with an end point and a free-standing trailer, the
// sound player with one short clip per sound, and a truck built in code from two colliders, its ten
// trailer slots and a few wheels.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/SoundPlayer.h"
#include "mission/FlyByCamera.h"
#include "mission/LevelDefinition.h"
#include "mission/MissionController.h"
#include "mission/TruckController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Widgets.h"
#include "platform/vehicle/CameraShake.h"
#include "platform/vehicle/ChaseCamera.h"
#include "support/EngineFixture.h"
#include "support/KeyScript.h"

namespace truck::testing {

// Key presses and releases queued by the test, fed to the next frame.
inline std::shared_ptr<AudioClip> ShortClip(const std::string& name) {
  return std::make_shared<AudioClip>(name, 22050, 1, std::vector<std::int16_t>(22050, 0));
}

class TruckTest : public EngineTest {
 public:
  // The truck's trailer slots, in the order of TrailerType.
  static constexpr const char* kSlots[] = {
      "oilTankerTrailer", "cargoTrailer",       "carCarrierTrailer", "flatbedTrailer",    "transportTrailer",
      "logTrailer",       "fireBrigadeTrailer", "boxCarrierTrailer", "fireLoaderTrailer", "forkliftTrailer"};

  TruckTest() {
    auto keys = std::make_unique<KeyScript>();
    keyScript = keys.get();
    engine().SetInputSource(std::move(keys));

    GameObject& sound = Make("Sound");
    auto& source = sound.AddComponent<AudioSource>();
    source.playOnAwake = false;
    sound.AddComponent<SoundPlayer>().effectsSource = &source;
    SoundPlayer::instance->checkpointClip = ShortClip("Checkpoint");
    SoundPlayer::instance->routeFinishedClip = ShortClip("routeFinished");

    GameObject& holder = Make("Mission");
    holder.SetActive(false);  // never woken: it would load a level
    mission = &holder.AddComponent<MissionController>();
    MissionController::instance = mission;
    mission->drivingHud = &Make("drivingHud");
    mission->coupleTrailerButton = Hidden("coupleTrailerButton");
    mission->dropTrailerPanel = Hidden("dropTrailerPanel");
    mission->takeOverTrailerPanel = Hidden("takeOverTrailerPanel");
    mission->messagePanel = Hidden("messagePanel");
    mission->messageText = &Make("messageText").AddComponent<Text>();
    mission->healthBar = &Make("healthBar").AddComponent<Image>();
    mission->failCaption = &Make("failCaption").AddComponent<Text>();
    mission->failReasonText = &Make("failReasonText").AddComponent<Text>();
    GameObject& camera = Make("Camera");
    mission->chaseCamera = &camera.AddComponent<ChaseCamera>();
    shake = &camera.AddComponent<CameraShake>();
    GameObject& fly = Make("FlyByCamera");
    mission->flyBy = &fly.AddComponent<FlyByCamera>();
    mission->flyBy->counter = 1;  // past the opening fly-by
    mission->flyBy->SetEnabled(false);

    GameObject& levelObject = Make("Level");
    level = &levelObject.AddComponent<LevelDefinition>();
    mission->level = level;
    endPos = &Make("EndPos").transform();
    level->endPos = endPos;
    level->parkedTrailer = &Make("parkedTrailer");
  }

  GameObject* Hidden(const std::string& name) {
    GameObject& o = Make(name);
    o.SetActive(false);
    return &o;
  }

  // The truck, away from every zone, kinematic so that only the test moves it. Its first frame runs.
  TruckController& SpawnTruck(int maxHealth = 3) {
    GameObject& root = Make("Truck");
    root.SetTag("Player");
    auto& body = root.AddComponent<Rigidbody>();
    body.SetIsKinematic(true);
    body.SetUseGravity(false);
    for (const char* part : {"Chassis", "Cab"}) {
      GameObject& piece = CreateGameObject(part, &root.transform());
      piece.SetTag("Player");
      piece.AddComponent<BoxCollider>().SetSize({2, 1, 2});
    }
    auto& truck = root.AddComponent<TruckController>();
    truck.maxHealth = maxHealth;
    for (std::size_t i = 0; i < std::size(kSlots); ++i) {
      GameObject& slot = CreateGameObject(kSlots[i], &root.transform());
      slot.transform().SetLocalPosition({0, 1, -4.0f - static_cast<float>(i)});
      slot.SetActive(false);
      truck.trailers.push_back(&slot);
    }
    truck.cameraOccluder = &CreateGameObject("cameraOccluder", &root.transform());
    truck.cameraOccluder->SetActive(false);
    root.transform().SetPosition(kAway);
    mission->spawnedVehicle = &root;
    mission->playerTruck = &truck;
    Frames(1);
    return truck;
  }

  // A trigger zone with a tag, at its own spot.
  GameObject& Zone(const std::string& tag) {
    GameObject& zone = Make("Zone_" + tag);
    zone.SetTag(tag);
    zone.transform().SetPosition({50.0f * static_cast<float>(++zones_), 0, 0});
    auto& box = zone.AddComponent<BoxCollider>();
    box.SetSize({6, 4, 6});
    box.SetIsTrigger(true);
    return zone;
  }

  // Drives the truck into the zone (both its colliders overlap it) and out again.
  void Enter(TruckController& truck, GameObject& zone) {
    truck.transform().SetPosition(zone.transform().position());
    Frames(2);
  }
  void Leave(TruckController& truck) {
    truck.transform().SetPosition(kAway);
    Frames(2);
  }

  // The truck's body meets a solid object with this tag.
  void Hit(TruckController& truck, const std::string& tag) {
    GameObject& other = Make("Obstacle_" + tag);
    other.SetTag(tag);
    Collision collision;
    collision.collider = &other.AddComponent<BoxCollider>();
    truck.OnCollisionEnter(collision);
  }

  void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }

  void Tap(Key key) {
    keyScript->Queue(key, true);
    Frames(1);
    keyScript->Queue(key, false);
    Frames(1);
  }

  static int Playing(const std::string& clip) {
    int n = 0;
    for (const auto& s : AudioSystem::Current().Playing())
      if (s.clip && s.clip->name() == clip) ++n;
    return n;
  }

  static constexpr glm::vec3 kAway{-500, 0, 0};

  KeyScript* keyScript = nullptr;
  MissionController* mission = nullptr;
  LevelDefinition* level = nullptr;
  Transform* endPos = nullptr;
  CameraShake* shake = nullptr;

 private:
  int zones_ = 0;
};

}  // namespace truck::testing
