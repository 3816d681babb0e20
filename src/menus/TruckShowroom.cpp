/*
 * Steps through a list of trucks, one visible at a time, and lets the player buy, select or tour
 * them. shownTruck ties it together: Next and Previous move it and call RefreshShowroom for the
 * camera, buttons and price, while Update draws the bars towards that truck's ratings. Ownership
 * is kept in ProgressStore and mirrored in trucksOwned, which Awake sizes and OnEnable fills, so
 * Awake has to come first.
 */
#include "menus/TruckShowroom.h"

#include "core/CoinWallet.h"
#include "core/ProgressStore.h"
#include "core/Shown.h"
#include "core/SoundPlayer.h"
#include "platform/object/Registry.h"

namespace truck {
namespace {

// Buying this truck earns the showroom's achievement.
constexpr int kAchievementTruck = 4;
constexpr int kTruckAchievement = 2;

void PlayPurchaseSound() {
  if (SoundPlayer::instance) SoundPlayer::instance->PlayOneShotClip(SoundPlayer::instance->purchaseClip);
}

// Covers a fixed share of the remaining gap, so the bar slows as it nears the rating and does not
// overshoot: from 0 towards 0.8 it goes to 0.04, then 0.078.
void Glide(const Ref<Image>& bar, float rating) {
  if (bar) bar->fillAmount += (rating - bar->fillAmount) * TruckShowroom::kBarBlend;
}

}  // namespace

void TruckShowroom::Awake() {
  if (orbitCamera) orbitCamera->desiredDistance = kOrbitDistance;
  // OnEnable loops over this list, so it needs its full size before then; left empty, no truck
  // would be marked as owned.
  trucksOwned.assign(trucks.size(), false);
  SetShown(previousButton, false);
}

// Runs again whenever the panel is reopened. It adds ownership from the store and clears none; the
// buttons, price and camera stay as they were, since RefreshShowroom is called from Next and
// Previous.
void TruckShowroom::OnEnable() {
  ShowTruck(shownTruck, true);
  for (std::size_t i = 0; i < trucksOwned.size(); ++i)
    if (ProgressStore::OwnsTruck(static_cast<int>(i))) trucksOwned[i] = true;
  if (!trucksOwned.empty()) trucksOwned[0] = true;  // truck 0 is owned from the start
}

void TruckShowroom::Update() {
  const ShowroomTruck& shown = Truck(shownTruck);
  // The blend is applied once per due step, so the pace follows game time and not the frame rate:
  // a frame with two steps due moves the bars twice.
  for (int due = barSteps_.TakeFrame(); due > 0; --due) {
    Glide(speedBar, shown.speed);
    Glide(brakeBar, shown.brake);
    Glide(handlingBar, shown.handling);
  }
}

void TruckShowroom::Next() {
  PlayClickSound();
  // With three trucks this stops at index 2; an empty list stops too, as 0 >= -1.
  if (shownTruck >= truckCount() - 1) return;
  // The old truck is hidden before the index moves, because afterwards shownTruck no longer names
  // it.
  ShowTruck(shownTruck, false);
  ++shownTruck;
  ShowTruck(shownTruck, true);
  RefreshShowroom();
  SetShown(nextButton, shownTruck < truckCount() - 1);
  SetShown(previousButton, true);
}

void TruckShowroom::Previous() {
  PlayClickSound();
  if (shownTruck <= 0) return;
  ShowTruck(shownTruck, false);
  --shownTruck;
  ShowTruck(shownTruck, true);
  RefreshShowroom();
  SetShown(previousButton, shownTruck > 0);
  SetShown(nextButton, true);
}

void TruckShowroom::BuyTruck() {
  PlayClickSound();
  const int price = Truck(shownTruck).price;
  const int coins = CoinWallet::Balance();
  // A balance equal to the price is enough: 500 coins at a price of 500 leave 0.
  if (coins < price) {
    SetShown(notEnoughCashPanel, true);
    return;
  }
  if (shownTruck >= 0 && shownTruck < static_cast<int>(trucksOwned.size()))
    trucksOwned[static_cast<std::size_t>(shownTruck)] = true;
  // The list above serves Owned while this panel lives; the store is what OnEnable reads later.
  ProgressStore::SetTruckOwned(shownTruck);
  CoinWallet::SetBalance(coins - price);
  if (shownTruck == kAchievementTruck) ProgressStore::OfferAchievement(kTruckAchievement);
  // The buttons are swapped here because a purchase does not go through RefreshShowroom.
  SetShown(buyButton, false);
  SetShown(selectButton, true);
  PlayPurchaseSound();
}

void TruckShowroom::Continue() {
  SetShown(levelSelectionPanel, true);
  ProgressStore::SetCurrentTruck(shownTruck);
  gameObject().SetActive(false);
  PlayClickSound();
}

void TruckShowroom::Back() {
  gameObject().SetActive(false);
  SetShown(mainPanel, true);
  PlayClickSound();
}

void TruckShowroom::CloseNotEnoughCashPanel() {
  SetShown(notEnoughCashPanel, false);
}

void TruckShowroom::StartTour() {
  SetShown(controls, false);
  StartSequence(Tour());
}

void TruckShowroom::BeginOrbitDrag() {
  if (orbitCamera) orbitCamera->BeginDrag();
}

void TruckShowroom::EndOrbitDrag() {
  if (orbitCamera) orbitCamera->EndDrag();
}

// The empty record is static so that the returned reference outlives the call.
const ShowroomTruck& TruckShowroom::Truck(int index) const {
  static const ShowroomTruck kNone;
  return index >= 0 && index < truckCount() ? trucks[static_cast<std::size_t>(index)] : kNone;
}

bool TruckShowroom::Owned(int truck) const {
  return truck >= 0 && truck < static_cast<int>(trucksOwned.size()) &&
         trucksOwned[static_cast<std::size_t>(truck)];
}

void TruckShowroom::ShowTruck(int truck, bool shown) {
  SetShown(Truck(truck).truck, shown);
}

void TruckShowroom::RefreshShowroom() {
  const ShowroomTruck& shown = Truck(shownTruck);
  if (orbitCamera) {
    // A record without an object leaves the camera on its former target, but the angle and
    // distance below are still set.
    if (shown.truck) orbitCamera->target = Ref<Transform>(&shown.truck->transform());
    orbitCamera->yaw = shown.orbitYaw;
    orbitCamera->desiredDistance = kOrbitDistance;
  }
  const bool owned = Owned(shownTruck);
  SetShown(selectButton, owned);
  SetShown(buyButton, !owned);
  if (!owned && priceText) priceText->text = "BUY: " + std::to_string(shown.price);
}

// Waits one second, then spends three on each viewpoint and one on black, so four viewpoints take
// 17 seconds before the controls return.
Sequence TruckShowroom::Tour() {
  co_await WaitForSeconds{1};
  SetShown(orbitRig, false);
  // A copy, because the sequence is suspended inside the loop and a change to tourViewpoints
  // meanwhile could invalidate the iteration.
  const std::vector<Ref<GameObject>> viewpoints = tourViewpoints;
  for (const Ref<GameObject>& viewpoint : viewpoints) {
    SetShown(viewpoint, true);
    co_await WaitForSeconds{3};
    SetShown(viewpoint, false);
    SetShown(blackPanel, true);
    co_await WaitForSeconds{1};
    SetShown(blackPanel, false);
  }
  SetShown(controls, true);
  SetShown(orbitRig, true);
}

// trucksOwned is not registered; Awake and OnEnable fill it at run time.
TRUCK_COMPONENT(TruckShowroom) {
  type.Field("trucks", &TruckShowroom::trucks)
      .Field("selectButton", &TruckShowroom::selectButton)
      .Field("buyButton", &TruckShowroom::buyButton)
      .Field("nextButton", &TruckShowroom::nextButton)
      .Field("previousButton", &TruckShowroom::previousButton)
      .Field("levelSelectionPanel", &TruckShowroom::levelSelectionPanel)
      .Field("notEnoughCashPanel", &TruckShowroom::notEnoughCashPanel)
      .Field("mainPanel", &TruckShowroom::mainPanel)
      .Field("speedBar", &TruckShowroom::speedBar)
      .Field("brakeBar", &TruckShowroom::brakeBar)
      .Field("handlingBar", &TruckShowroom::handlingBar)
      .Field("priceText", &TruckShowroom::priceText)
      .Field("controls", &TruckShowroom::controls)
      .Field("orbitRig", &TruckShowroom::orbitRig)
      .Field("orbitCamera", &TruckShowroom::orbitCamera)
      .Field("tourViewpoints", &TruckShowroom::tourViewpoints)
      .Field("blackPanel", &TruckShowroom::blackPanel)
      .Field("shownTruck", &TruckShowroom::shownTruck)
      .Op("Next", &TruckShowroom::Next)
      .Op("Previous", &TruckShowroom::Previous)
      .Op("BuyTruck", &TruckShowroom::BuyTruck)
      .Op("Continue", &TruckShowroom::Continue)
      .Op("Back", &TruckShowroom::Back)
      .Op("CloseNotEnoughCashPanel", &TruckShowroom::CloseNotEnoughCashPanel)
      .Op("StartTour", &TruckShowroom::StartTour)
      .Op("BeginOrbitDrag", &TruckShowroom::BeginOrbitDrag)
      .Op("EndOrbitDrag", &TruckShowroom::EndOrbitDrag);
}

}  // namespace truck
