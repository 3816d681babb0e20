// The controller's small helpers: optional scene objects, template copies, the coin balance.
#include "core/Data_Container.h"
#include "core/DatabaseManager.h"
#include "core/ProgressKeys.h"
#include "core/SoundManager.h"
#include "gameplay/GameManager.h"
#include "platform/log/Log.h"
#include "platform/object/Instantiate.h"
#include "platform/object/Resources.h"
#include "platform/store/Prefs.h"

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
  if (const Data_Container* coins = Data_Container::Instance()) return coins->Coins();
  return Prefs::GetInt(keys::Coins);
}

void SetCoinBalance(std::int32_t coins) {
  if (Data_Container* container = Data_Container::Instance())
    container->SetCoins(coins);
  else
    Prefs::SetInt(keys::Coins, coins);
}

void AddDistanceTravelled(float distance) {
  if (DatabaseManager* db = DatabaseManager::instance.get())
    db->SetDistanceTravelled(distance);
  else
    Prefs::SetFloat(keys::DistanceTravelled, Prefs::GetFloat(keys::DistanceTravelled) + distance);
}

Ref<Transform> SpawnedVehicle() {
  GameManager* gm = GameManager::instance.get();
  if (gm && gm->vehicleObj) return Ref<Transform>(&gm->vehicleObj->transform());
  return {};
}

}  // namespace truck::mission
