/*
 * Lets the player browse trucks, buy or select one, and watch a timed tour of four viewpoints. A
 * truck is an index into several parallel lists, read through At so that a short list yields a
 * fallback. currentVehicle is the shared state: Next and Previous change it and refresh the
 * camera, buttons and price, and Update moves the bars to match. The number of trucks comes from
 * vehicles but the ownership list is sized from prices, so the two need equal lengths.
 */
#include "menus/VehicleSelection.h"

#include <array>

#include "core/CoinWallet.h"
#include "core/ProgressStore.h"
#include "core/SoundManager.h"
#include "menus/MainMenu.h"
#include "platform/object/Registry.h"

namespace truck {
namespace {

// Buying this truck earns the showroom's achievement.
constexpr int kAchievementTruck = 4;
constexpr int kTruckAchievement = 2;

void PlayPurchaseSound() {
  if (SoundManager::instance) SoundManager::instance->PlayOneShotClip(SoundManager::instance->purchaseClip);
}

// The entry of a per-truck list, or the fallback when the list is short of it.
template <class V>
V At(const std::vector<V>& list, int index, V fallback = {}) {
  // For a list of 10 and 20, index 1 gives 20, while -1 and 2 give the fallback, which is 0 for
  // numbers unless the caller passes another.
  return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)]
                                                             : fallback;
}

// Each call leaves 95% of the gap, so about 14 frames halve it.
void Glide(const Ref<Image>& bar, float rating) {
  if (bar) bar->fillAmount += (rating - bar->fillAmount) * VehicleSelection::kBarBlend;
}

}  // namespace

void VehicleSelection::Awake() {
  if (cameraRotate) cameraRotate->desiredDistance = kOrbitDistance;
  // Sized before OnEnable fills it. A truck with no entry in prices gets none here either, and
  // Owned then reports it as not owned.
  vehiclesUnlocked.assign(prices.size(), false);
  SetShown(prevButton, false);
}

void VehicleSelection::OnEnable() {
  ShowTruck(currentVehicle, true);
  // Entries are switched on and not off, so a truck bought while the panel was open stays owned
  // when it is reopened.
  for (std::size_t i = 0; i < vehiclesUnlocked.size(); ++i)
    if (ProgressStore::OwnsTruck(static_cast<int>(i))) vehiclesUnlocked[i] = true;
  if (!vehiclesUnlocked.empty()) vehiclesUnlocked[0] = true;  // truck 0 is owned from the start
}

// Next and Previous leave the bars alone; after a step they glide from the old truck's ratings to
// the new one's.
void VehicleSelection::Update() {
  Glide(raceFillBar, At(race, currentVehicle));
  Glide(brakeFillBar, At(brake, currentVehicle));
  Glide(handlingFillBar, At(handling, currentVehicle));
}

void VehicleSelection::Next() {
  PlayClickSound();
  // The click has already sounded, but at the last truck nothing else happens. With no vehicles
  // the test is 0 >= -1, which also returns.
  if (currentVehicle >= truckCount() - 1) return;
  // Hide, move, show: ShowTruck works on the index it is given, so hiding after the increment
  // would miss the truck that is on screen.
  ShowTruck(currentVehicle, false);
  ++currentVehicle;
  ShowTruck(currentVehicle, true);
  RefreshShowroom();
  SetShown(nextButton, currentVehicle < truckCount() - 1);
  SetShown(prevButton, true);
}

void VehicleSelection::Previous() {
  PlayClickSound();
  if (currentVehicle <= 0) return;
  ShowTruck(currentVehicle, false);
  --currentVehicle;
  ShowTruck(currentVehicle, true);
  RefreshShowroom();
  // Stepping from truck 1 to 0 hides this button; the other one can be shown without a test, since
  // a truck now follows.
  SetShown(prevButton, currentVehicle > 0);
  SetShown(nextButton, true);
}

void VehicleSelection::BuyVehicle() {
  PlayClickSound();
  // prices needs an entry for each truck, as a missing one reads as 0.
  const int price = At(prices, currentVehicle);
  const int coins = CoinWallet::Balance();
  // Returning here leaves ownership and balance untouched. With 300 coins and a price of 200 the
  // purchase goes on and stores a balance of 100.
  if (coins < price) {
    SetShown(notEnoughCashPanel, true);
    return;
  }
  if (currentVehicle >= 0 && currentVehicle < static_cast<int>(vehiclesUnlocked.size()))
    vehiclesUnlocked[static_cast<std::size_t>(currentVehicle)] = true;
  // Stored as well as set in the list, so that OnEnable finds the truck owned in a later scene.
  ProgressStore::SetTruckOwned(currentVehicle);
  CoinWallet::SetBalance(coins - price);
  if (currentVehicle == kAchievementTruck) ProgressStore::OfferAchievement(kTruckAchievement);
  // Does for the bought truck what RefreshShowroom does on a step; the price text keeps its last
  // value.
  SetShown(buyButton, false);
  SetShown(selectButton, true);
  PlayPurchaseSound();
}

void VehicleSelection::Continue() {
  SetShown(levelSelectionPanel, true);
  ProgressStore::SetCurrentTruck(currentVehicle);
  // Deactivating keeps currentVehicle, so reopening the panel shows the same truck.
  gameObject().SetActive(false);
  PlayClickSound();
}

void VehicleSelection::Back() {
  gameObject().SetActive(false);
  SetShown(mainPanel, true);
  PlayClickSound();
}

void VehicleSelection::CloseNotEnoughCashPanel() {
  SetShown(notEnoughCashPanel, false);
}

// The controls stay hidden until Tour shows them again as it ends.
void VehicleSelection::FullView() {
  SetShown(panelContainer, false);
  StartSequence(Tour());
}

// The bound is the ownership list's own size, not truckCount(), because the two come from
// different lists.
bool VehicleSelection::Owned(int truck) const {
  return truck >= 0 && truck < static_cast<int>(vehiclesUnlocked.size()) &&
         vehiclesUnlocked[static_cast<std::size_t>(truck)];
}

void VehicleSelection::ShowTruck(int truck, bool shown) {
  SetShown(At(vehicles, truck), shown);
}

void VehicleSelection::RefreshShowroom() {
  if (cameraRotate) {
    // The object is tested before its transform is taken; without one the camera keeps its earlier
    // target.
    if (const Ref<GameObject> truck = At(vehicles, currentVehicle))
      cameraRotate->targetObject = Ref<Transform>(&truck->transform());
    // Replaces whatever angle the camera had, so each step starts from the truck's own view, or
    // from 0 where camRotation is too short.
    cameraRotate->xDeg = At(camRotation, currentVehicle);
    cameraRotate->desiredDistance = kOrbitDistance;
  }
  const bool owned = Owned(currentVehicle);
  SetShown(selectButton, owned);
  SetShown(buyButton, !owned);
  if (!owned && priceText) priceText->text = "BUY: " + std::to_string(At(prices, currentVehicle));
}

// Timed as 1 second, then four rounds of 3 seconds of view and 1 of black: 17 seconds in all.
Sequence VehicleSelection::Tour() {
  co_await WaitForSeconds{1};
  SetShown(ParentCamRef, false);
  const std::array<Ref<GameObject>, 4> viewpoints{pos1, pos2, pos3, pos4};
  for (const Ref<GameObject>& viewpoint : viewpoints) {
    SetShown(viewpoint, true);
    co_await WaitForSeconds{3};
    SetShown(viewpoint, false);
    // Black covers the change to the next viewpoint and, after the last, the return to the main
    // camera.
    SetShown(BlackPanelRef, true);
    co_await WaitForSeconds{1};
    SetShown(BlackPanelRef, false);
  }
  SetShown(panelContainer, true);
  SetShown(ParentCamRef, true);
}

// vehiclesUnlocked is left out of the registered fields, being rebuilt from the store by Awake and
// OnEnable.
TRUCK_COMPONENT(VehicleSelection) {
  type.Field("selectButton", &VehicleSelection::selectButton)
      .Field("buyButton", &VehicleSelection::buyButton)
      .Field("levelSelectionPanel", &VehicleSelection::levelSelectionPanel)
      .Field("notEnoughCashPanel", &VehicleSelection::notEnoughCashPanel)
      .Field("mainPanel", &VehicleSelection::mainPanel)
      .Field("loadingPanel", &VehicleSelection::loadingPanel)
      .Field("nextButton", &VehicleSelection::nextButton)
      .Field("prevButton", &VehicleSelection::prevButton)
      .Field("raceFillBar", &VehicleSelection::raceFillBar)
      .Field("brakeFillBar", &VehicleSelection::brakeFillBar)
      .Field("handlingFillBar", &VehicleSelection::handlingFillBar)
      .Field("priceText", &VehicleSelection::priceText)
      .Field("currentVehicle", &VehicleSelection::currentVehicle)
      .Field("currentVehicleSelected", &VehicleSelection::currentVehicleSelected)
      .Field("prices", &VehicleSelection::prices)
      .Field("race", &VehicleSelection::race)
      .Field("brake", &VehicleSelection::brake)
      .Field("handling", &VehicleSelection::handling)
      .Field("panelContainer", &VehicleSelection::panelContainer)
      .Field("ParentCamRef", &VehicleSelection::ParentCamRef)
      .Field("pos1", &VehicleSelection::pos1)
      .Field("pos2", &VehicleSelection::pos2)
      .Field("pos3", &VehicleSelection::pos3)
      .Field("pos4", &VehicleSelection::pos4)
      .Field("vechicalbutton", &VehicleSelection::vechicalbutton)
      .Field("BlackPanelRef", &VehicleSelection::BlackPanelRef)
      .Field("cameraRotate", &VehicleSelection::cameraRotate)
      .Field("camRotation", &VehicleSelection::camRotation)
      .Field("vehicles", &VehicleSelection::vehicles)
      .Op("Next", &VehicleSelection::Next)
      .Op("Previous", &VehicleSelection::Previous)
      .Op("BuyVehicle", &VehicleSelection::BuyVehicle)
      .Op("Continue", &VehicleSelection::Continue)
      .Op("Back", &VehicleSelection::Back)
      .Op("CloseNotEnoughCashPanel", &VehicleSelection::CloseNotEnoughCashPanel)
      .Op("FullView", &VehicleSelection::FullView);
}

}  // namespace truck
