#pragma once
// The truck showroom: one truck shown at a time under the orbit camera, three rating bars gliding to
// its ratings, buying locked trucks with coins, continuing with an owned one to the level selection,
// and a short tour of fixed viewpoints. Sits on the panel's root, which is the panel Continue and Back
// hide; `controls` holds the on-screen controls and must be a child of it (the tour runs on this
// panel). The panel's drag area passes its press and release to the orbit camera through
// BeginOrbitDrag and EndOrbitDrag, since the camera lives outside the panel.
#include <vector>

#include "menus/ShowroomTruck.h"
#include "platform/object/Component.h"
#include "platform/time/FixedSteps.h"
#include "platform/ui/Widgets.h"
#include "platform/vehicle/OrbitCamera.h"

namespace truck {

class TruckShowroom : public Component {
 public:
  static constexpr float kOrbitDistance = 7.4f;
  // Share of the way to the rating each bar covers per step of 1/60 s of game time.
  static constexpr float kBarBlend = 0.05f;

  std::vector<ShowroomTruck> trucks;  // in truck order: the index is the stored truck number
  Ref<GameObject> selectButton;
  Ref<GameObject> buyButton;
  Ref<GameObject> nextButton;
  Ref<GameObject> previousButton;
  Ref<GameObject> levelSelectionPanel;
  Ref<GameObject> notEnoughCashPanel;
  Ref<GameObject> mainPanel;
  Ref<Image> speedBar;
  Ref<Image> brakeBar;
  Ref<Image> handlingBar;
  Ref<Text> priceText;
  Ref<GameObject> controls;  // hidden during the tour
  Ref<GameObject> orbitRig;  // holds the orbit camera; hidden during the tour
  Ref<OrbitCamera> orbitCamera;
  std::vector<Ref<GameObject>> tourViewpoints;  // cameras the tour shows in turn
  Ref<GameObject> blackPanel;                   // covers the screen between viewpoints
  int shownTruck = 0;                           // every fresh menu scene starts at truck 0
  std::vector<bool> trucksOwned;

  void Awake() override;
  void OnEnable() override;
  void Update() override;

  void Next();
  void Previous();
  void BuyTruck();
  void Continue();
  void Back();
  void CloseNotEnoughCashPanel();
  void StartTour();
  void BeginOrbitDrag();
  void EndOrbitDrag();

 private:
  int truckCount() const { return static_cast<int>(trucks.size()); }
  // The record of a truck, or an empty one for an index outside the list.
  const ShowroomTruck& Truck(int index) const;
  bool Owned(int truck) const;
  void ShowTruck(int truck, bool shown);
  void RefreshShowroom();
  Sequence Tour();

  FixedSteps barSteps_;
};

}  // namespace truck
