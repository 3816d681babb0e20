#pragma once
// What happens when the truck enters a zone: the zone tags (compared exactly, case included) and the
// table of reactions, tried in order; the first row whose tag matches reacts, a tag in no row is
// ignored. The reactions themselves are TruckController members defined in their mission step's file.
#include <span>
#include <string_view>

namespace truck {

class GameObject;
class TruckController;

namespace zones {
inline constexpr std::string_view Water = "Water";
inline constexpr std::string_view ParkingPoint = "ParkingPoint";
inline constexpr std::string_view PickPoint = "PickPoint";
inline constexpr std::string_view TrailerConnector = "TrailerConnector";
inline constexpr std::string_view HardBrake = "HardBrake";
inline constexpr std::string_view CraneView = "CraneView";
inline constexpr std::string_view CraneTurn = "CraneTurn";
inline constexpr std::string_view CraneParking = "CraneParking";
inline constexpr std::string_view CutScene = "CutScene";
inline constexpr std::string_view Checkpoint = "Checkpoint";
inline constexpr std::string_view FuelStop = "FuelStop";
inline constexpr std::string_view SwapOilTanker = "SwapOilTanker";
inline constexpr std::string_view SwapCarCarrier = "SwapCarCarrier";
inline constexpr std::string_view SwapForkliftTrailer = "SwapForkliftTrailer";
inline constexpr std::string_view SwapFlatbed = "SwapFlatbed";
inline constexpr std::string_view SwapFireBrigade = "SwapFireBrigade";
inline constexpr std::string_view DropTrailer = "DropTrailer";
inline constexpr std::string_view TakeOverTrailer = "TakeOverTrailer";
inline constexpr std::string_view RefuelTanker = "RefuelTanker";
inline constexpr std::string_view ForkLiftStop = "ForkLiftStop";
inline constexpr std::string_view ForkLowerStop = "ForkLowerStop";
// A slot on a transport trailer: the carried vehicles react to it (CarriedVehicle), the truck does not.
inline constexpr std::string_view LoaderParking = "LoaderParking";
}  // namespace zones

struct ZoneReaction {
  std::string_view tag;
  void (*react)(TruckController& truck, GameObject& zone);
};

// Every row, in the order the tags are tried.
std::span<const ZoneReaction> ZoneTable();

// The row for a tag; nullptr when no row has it.
const ZoneReaction* FindZoneReaction(std::string_view tag);

}  // namespace truck
