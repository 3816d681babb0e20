#pragma once
// The truck showroom: one truck shown at a time under the orbit camera, three rating bars gliding to
// its ratings, buying locked trucks with coins, continuing with an owned one to the level selection,
// and a short tour of fixed viewpoints. Sits on the panel's root, which is the panel Continue and Back
// hide; panelContainer holds the controls and must be a child of it (the tour runs on this panel).
//
// The per-truck lists (vehicles, prices, race, brake, handling, camRotation) have one entry per truck.
#include <vector>

#include "menus/CameraRotate.h"
#include "platform/object/Component.h"
#include "platform/ui/Widgets.h"

namespace truck {

class VehicleSelection : public Component {
 public:
  static constexpr float kOrbitDistance = 7.4f;
  static constexpr float kBarBlend = 0.05f;  // share of the way to the rating covered each frame

  Ref<GameObject> selectButton;
  Ref<GameObject> buyButton;
  Ref<GameObject> levelSelectionPanel;
  Ref<GameObject> notEnoughCashPanel;
  Ref<GameObject> mainPanel;
  Ref<GameObject> loadingPanel;  // held, not used
  Ref<GameObject> nextButton;
  Ref<GameObject> prevButton;
  Ref<Image> raceFillBar;
  Ref<Image> brakeFillBar;
  Ref<Image> handlingFillBar;
  Ref<Text> priceText;
  int currentVehicle = 0;          // every fresh menu scene starts at truck 0
  int currentVehicleSelected = 0;  // held, not used
  std::vector<bool> vehiclesUnlocked;
  std::vector<int> prices;
  std::vector<float> race;
  std::vector<float> brake;
  std::vector<float> handling;
  Ref<GameObject> panelContainer;
  Ref<GameObject> ParentCamRef;
  Ref<GameObject> pos1;
  Ref<GameObject> pos2;
  Ref<GameObject> pos3;
  Ref<GameObject> pos4;
  Ref<GameObject> vechicalbutton;  // held, not used
  Ref<GameObject> BlackPanelRef;
  Ref<CameraRotate> cameraRotate;
  std::vector<float> camRotation;
  std::vector<Ref<GameObject>> vehicles;

  void Awake() override;
  void OnEnable() override;
  void Update() override;

  void Next();
  void Previous();
  void BuyVehicle();
  void Continue();
  void Back();
  void CloseNotEnoughCashPanel();
  void FullView();

 private:
  int truckCount() const { return static_cast<int>(vehicles.size()); }
  bool Owned(int truck) const;
  void ShowTruck(int truck, bool shown);
  void RefreshShowroom();
  Sequence Tour();
};

}  // namespace truck
