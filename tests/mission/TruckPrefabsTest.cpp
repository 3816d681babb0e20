/*
 * Loads each vehicle prefab and checks the references and the health stored in it, without
 * instantiating a copy or running a frame. Wheels are compared with those of the VehicleController
 * on the same prefab, and the remaining parts with the child found at a given path below the root.
 * The forklift has fork parts in place of trailers and takes its own branch.
 */
#include <gmock/gmock.h>

#include <string>

#include "mission/TruckFixture.h"
#include "platform/log/Log.h"
#include "platform/vehicle/VehicleController.h"

namespace truck::testing {
namespace {

// Every vehicle the missions spawn carries the mission side of the truck, wired to its own parts.
TEST_F(TruckTest, EveryTruckPrefabCarriesItsMissionPartsAndHealth) {
  struct Case {
    const char* prefab;
    int maxHealth;
  };
  // maxHealth is the prefab's own setting, and a spawned copy starts with that much health. A new
  // vehicle needs a row here to be covered.
  const Case cases[] = {{"Truck0_CityHauler", 3}, {"Truck1_Workhorse", 3},   {"Truck2_Cabover", 4},
                        {"Truck3_Tipper", 4},     {"Truck4_LongNose", 4},    {"Truck5_Tandem", 5},
                        {"Truck6_Highway", 5},    {"Truck7_HeavyHauler", 6}, {"Truck8_RoadTrain", 6},
                        {"Truck9_Titan", 6},      {"Forklifter", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefab);
    // The capture starts before the load, so that errors logged while the prefab is being read and
    // wired fail the case.
    LogCapture log;
    const GameObject* tpl = engine().resources().Load(std::string("Trucks/") + c.prefab);
    ASSERT_NE(tpl, nullptr);
    EXPECT_THAT(log.Errors(), ::testing::IsEmpty());
    const auto* truck = tpl->GetComponent<TruckController>();
    ASSERT_NE(truck, nullptr);
    EXPECT_EQ(truck->maxHealth, c.maxHealth);
    const auto& vc = *tpl->GetComponent<VehicleController>();
    // The sizes are asserted first because the loop below indexes the truck's list with the
    // vehicle's count. The entries must match in order too, and must be the same transforms, not
    // merely wheels with equal poses.
    ASSERT_EQ(truck->wheels.size(), vc.wheels.size());
    for (std::size_t i = 0; i < vc.wheels.size(); ++i) EXPECT_EQ(truck->wheels[i], vc.wheels[i].transform);

    const bool forklift = std::string(c.prefab) == "Forklifter";
    const Transform& root = tpl->transform();
    auto at = [&](const char* path) { return root.Find(path); };
    if (forklift) {
      EXPECT_EQ(truck->fork.get(), at("Mast/Fork"));
      EXPECT_EQ(truck->forkTop.get(), at("Mast/LifterUpPos"));
      EXPECT_EQ(truck->forkBottom.get(), at("Mast/LifterDownPos"));
      EXPECT_EQ(&truck->forkBox->transform(), at("Mast/Fork/ForkBox"));
      EXPECT_EQ(&truck->forkBurningCar->transform(), at("Mast/Fork/ForkCar"));
      EXPECT_EQ(&truck->forkSecondCar->transform(), at("Mast/Fork/ForkCarSecond"));
      // Asking for a slot on a vehicle without trailers has to give an empty reference, not a
      // wrong part.
      EXPECT_FALSE(truck->TrailerSlot(TrailerType::OilTanker)) << "the forklift tows nothing";
      continue;
    }
    // The slots are asked for by type, not read from the list, so two trailers swapped in the
    // prefab show up as a wrong path. The last two parts hang below the flatbed trailer and not
    // directly below the root.
    const std::pair<Ref<GameObject>, const char*> parts[] = {
        {truck->TrailerSlot(TrailerType::OilTanker), "oilTankerTrailer"},
        {truck->TrailerSlot(TrailerType::Logs), "logTrailer"},
        {truck->TrailerSlot(TrailerType::Cargo), "cargoTrailer"},
        {truck->TrailerSlot(TrailerType::CarCarrier), "carCarrierTrailer"},
        {truck->TrailerSlot(TrailerType::Flatbed), "flatbedTrailer"},
        {truck->TrailerSlot(TrailerType::BoxCarrier), "boxCarrierTrailer"},
        {truck->TrailerSlot(TrailerType::FireBrigade), "fireBrigadeTrailer"},
        {truck->TrailerSlot(TrailerType::FireLoader), "fireLoaderTrailer"},
        {truck->TrailerSlot(TrailerType::Forklift), "forkliftTrailer"},
        {truck->TrailerSlot(TrailerType::Transport), "transportTrailer"},
        {truck->cameraOccluder, "cameraOccluder"},
        {truck->fireHose, "pipe"},
        {truck->deliveryBox, "woodbox"},
        {truck->container, "flatbedTrailer/containerObj"},
        {truck->steelPipes, "flatbedTrailer/SteelPipes"},
    };
    // The reference is asserted before it is followed, because an unwired part would be null.
    // Comparing addresses proves that it is the child of this very prefab.
    for (const auto& [part, path] : parts) {
      ASSERT_TRUE(part) << path;
      EXPECT_EQ(&part->transform(), at(path)) << path;
    }
  }
}

}  // namespace
}  // namespace truck::testing
