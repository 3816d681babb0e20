// The single answer to "what happens when the truck enters X". Rows that hide their zone fire once per
// level; the others fire each time the truck comes back in (the parking and pick-up rows are then held
// off by their own conditions).
#include "mission/ZoneTable.h"

#include <algorithm>
#include <array>

#include "mission/TruckController.h"

namespace truck {
namespace {

using T = TruckController;
using G = GameObject;

constexpr std::array kTable{
    ZoneReaction{zones::Water, [](T& t, G& z) { t.EnterWater(z); }},
    ZoneReaction{zones::ParkingPoint, [](T& t, G& z) { t.EnterParkingPoint(z); }},
    ZoneReaction{zones::PickPoint, [](T& t, G& z) { t.EnterPickPoint(z); }},
    ZoneReaction{zones::TrailerConnector, [](T& t, G& z) { t.EnterTrailerConnector(z); }},
    ZoneReaction{zones::HardBrake, [](T& t, G& z) { t.EnterHardBrake(z); }},
    ZoneReaction{zones::CraneView, [](T& t, G& z) { t.EnterCraneView(z); }},
    ZoneReaction{zones::CraneTurn, [](T& t, G& z) { t.EnterCraneTurn(z); }},
    ZoneReaction{zones::CraneParking, [](T& t, G& z) { t.EnterCraneParking(z); }},
    ZoneReaction{zones::CutScene, [](T& t, G& z) { t.EnterCutScene(z); }},
    ZoneReaction{zones::Checkpoint, [](T& t, G& z) { t.EnterCheckpoint(z); }},
    ZoneReaction{zones::FuelStop, [](T& t, G& z) { t.EnterFuelStop(z); }},
    ZoneReaction{zones::SwapOilTanker, [](T& t, G& z) { t.SwapInTrailer(z, TrailerType::OilTanker); }},
    ZoneReaction{zones::SwapCarCarrier, [](T& t, G& z) { t.SwapInTrailer(z, TrailerType::CarCarrier); }},
    ZoneReaction{zones::SwapForkliftTrailer, [](T& t, G& z) { t.SwapInTrailer(z, TrailerType::Forklift); }},
    ZoneReaction{zones::SwapFlatbed, [](T& t, G& z) { t.SwapInTrailer(z, TrailerType::Flatbed); }},
    ZoneReaction{zones::SwapFireBrigade, [](T& t, G& z) { t.EnterFireBrigade(z); }},
    ZoneReaction{zones::DropTrailer, [](T& t, G& z) { t.EnterDropTrailer(z); }},
    ZoneReaction{zones::TakeOverTrailer, [](T& t, G& z) { t.EnterTakeOverTrailer(z); }},
    ZoneReaction{zones::RefuelTanker, [](T& t, G& z) { t.EnterRefuelTanker(z); }},
    ZoneReaction{zones::ForkLiftStop, [](T& t, G& z) { t.EnterForkLiftStop(z); }},
    ZoneReaction{zones::ForkLowerStop, [](T& t, G& z) { t.EnterForkLowerStop(z); }},
};

}  // namespace

std::span<const ZoneReaction> ZoneTable() {
  return kTable;
}

const ZoneReaction* FindZoneReaction(std::string_view tag) {
  const auto it =
      std::find_if(kTable.begin(), kTable.end(), [&](const ZoneReaction& r) { return r.tag == tag; });
  return it == kTable.end() ? nullptr : &*it;
}

}  // namespace truck
