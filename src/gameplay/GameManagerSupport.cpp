// The controller's small helpers: optional scene objects, template copies, the coin balance.
#include "core/CoinWallet.h"
#include "core/ProgressStore.h"
#include "core/SoundManager.h"
#include "gameplay/GameManager.h"
#include "platform/log/Log.h"
#include "platform/object/Instantiate.h"
#include "platform/object/Resources.h"

namespace truck::mission {

std::string At(const std::vector<std::string>& list, std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return {};
  return list[static_cast<std::size_t>(index)];
}

GameObject* SpawnTemplate(const Component& owner, const std::string& resourcePath, const Transform* at) {
  const GameObject* original = Resources::Current().Load(resourcePath);
  if (!original) return nullptr;
  // Into the controller's own scene: while the gameplay scene is still being set up the previous scene
  // may be the active one, and what is spawned must end with the mission.
  Scene* scene = owner.gameObject().scene();
  if (!scene) return Instantiate(*original);
  return CloneInto(World::Current(), *original, *scene, nullptr, [at](Transform& t) {
    if (at) t.SetPositionAndRotation(at->position(), at->rotation());
  });
}

std::int32_t CoinBalance() {
  return CoinWallet::Balance();
}

void SetCoinBalance(std::int32_t coins) {
  CoinWallet::SetBalance(coins);
}

void AddDistanceTravelled(float distance) {
  ProgressStore::AddDistanceTravelled(distance);
}

Ref<Transform> SpawnedVehicle() {
  GameManager* gm = GameManager::instance.get();
  if (gm && gm->vehicleObj) return Ref<Transform>(&gm->vehicleObj->transform());
  return {};
}

}  // namespace truck::mission
