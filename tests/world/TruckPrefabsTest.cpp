/*
 * Loads each listed vehicle template and inspects it directly, without making a copy in the world.
 * Every template must load without logged errors and have the expected health and a tyre list that
 * matches its wheels. After that the forklift is checked for its mast parts and the trucks for
 * their trailers and cargo.
 */
#include <gmock/gmock.h>

#include <string>

#include "platform/log/Log.h"
#include "platform/vehicle/VehicleController.h"
#include "world/TruckFixture.h"

namespace truck::testing {
namespace {

// Every vehicle the missions spawn carries the mission side of the truck, wired to its own parts.
TEST_F(TruckTest, EveryTruckPrefabCarriesItsMissionPartsAndHealth) {
  struct Case {
    const char* prefab;
    int maxHealth;
  };
  const Case cases[] = {{"Truck0_CityHauler", 3}, {"Truck1_Workhorse", 3},   {"Truck2_Cabover", 4},
                        {"Truck3_Tipper", 4},     {"Truck4_LongNose", 4},    {"Truck5_Tandem", 5},
                        {"Truck6_Highway", 5},    {"Truck7_HeavyHauler", 6}, {"Truck8_RoadTrain", 6},
                        {"Truck9_Titan", 6},      {"Forklifter", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefab);
    // Opened before Load, so that errors logged while the template loads are caught.
    LogCapture log;
    const GameObject* tpl = engine().resources().Load(std::string("Trucks/") + c.prefab);
    // An assertion and not an expectation, since the pointer is dereferenced below; a failure here
    // ends the test and leaves the later prefabs unchecked.
    ASSERT_NE(tpl, nullptr);
    EXPECT_THAT(log.Errors(), ::testing::IsEmpty());
    const auto* truck = tpl->GetComponent<M_CarController>();
    ASSERT_NE(truck, nullptr);
    EXPECT_EQ(truck->maxHealth, c.maxHealth);
    const auto& vc = *tpl->GetComponent<VehicleController>();
    // The sizes must agree before the loop, which indexes `tyres` by the number of wheels. The
    // order counts as well: tyre i has to be the transform of wheel i.
    ASSERT_EQ(truck->tyres.size(), vc.wheels.size());
    for (std::size_t i = 0; i < vc.wheels.size(); ++i) EXPECT_EQ(truck->tyres[i], vc.wheels[i].transform);

    const bool forklift = std::string(c.prefab) == "Forklifter";
    const Transform& root = tpl->transform();
    // Looks a path up from this template's root, a slash leading down to a child. Comparing
    // addresses with the result shows that a reference points at the template's own part and not
    // at a namesake elsewhere.
    auto at = [&](const char* path) { return root.Find(path); };
    if (forklift) {
      EXPECT_EQ(truck->lifterObj.get(), at("Mast/Fork"));
      EXPECT_EQ(truck->lifterUpPos.get(), at("Mast/LifterUpPos"));
      EXPECT_EQ(truck->lifterDownPos.get(), at("Mast/LifterDownPos"));
      EXPECT_EQ(&truck->forklifterBox->transform(), at("Mast/Fork/ForkBox"));
      EXPECT_EQ(&truck->forklifterCar->transform(), at("Mast/Fork/ForkCar"));
      EXPECT_EQ(&truck->forklifterCarSecond->transform(), at("Mast/Fork/ForkCarSecond"));
      EXPECT_FALSE(truck->oilTankerTrailer) << "the forklift tows nothing";
      // The list below holds towing parts, which would fail for the forklift at the first empty
      // reference.
      continue;
    }
    // Holds pointers to the truck's own fields, so the references are checked in place and each is
    // paired with the path where its part must sit.
    const std::pair<const Ref<GameObject>*, const char*> parts[] = {
        {&truck->oilTankerTrailer, "oilTankerTrailer"},
        {&truck->woodenTrailer, "woodenTrailer"},
        {&truck->cargoTrailer, "cargoTrailer"},
        {&truck->carLoaderTrailer, "carLoaderTrailer"},
        {&truck->loaderTrailer, "loaderTrailer"},
        {&truck->BoxLoadertrailer, "BoxLoadertrailer"},
        {&truck->firbargradeTrailer, "firbargradeTrailer"},
        {&truck->FireLoaderTrailer, "FireLoaderTrailer"},
        {&truck->ForlifteTrailer, "ForlifteTrailer"},
        {&truck->transportTrailer, "transportTrailer"},
        {&truck->cameraOccluder, "cameraOccluder"},
        {&truck->pipe, "pipe"},
        {&truck->woodbox, "woodbox"},
        {&truck->containerObj, "loaderTrailer/containerObj"},
        {&truck->SteelPipes, "loaderTrailer/SteelPipes"},
    };
    for (const auto& [part, path] : parts) {
      // Has to stop the test, because the next line dereferences the part.
      ASSERT_TRUE(*part) << path;
      EXPECT_EQ(&(*part)->transform(), at(path)) << path;
    }
  }
}

}  // namespace
}  // namespace truck::testing
