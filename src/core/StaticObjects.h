/*
 * Gathers the constants that level code shares: tags, a separator and waits. The members are all
 * static, so no object of the struct is needed, and the text views point at literals that last for
 * the whole run.
 */
#pragma once
// The tag strings by which the objects of a level recognise each other (compared exactly, case
// included), the clock's separator, and the waits every timed sequence shares.
#include <string_view>

#include "platform/time/SharedWaits.h"

namespace truck {

struct StaticObjects {
  // The mixed spellings below matter: "slowDown" starts with a small letter, and "SlowDown" would
  // not match it.
  static constexpr std::string_view PlayerTag = "Player";
  static constexpr std::string_view ParkingPointTag = "ParkingPoint";
  static constexpr std::string_view PickPointTag = "PickPoint";
  static constexpr std::string_view TrailerConnectorTag = "TrailerConnector";
  // The text has to match, not the constant's name: here it is "Kest" with a capital.
  static constexpr std::string_view kest = "Kest";
  static constexpr std::string_view CarainTag = "Carain";
  static constexpr std::string_view slowDownTag = "slowDown";
  static constexpr std::string_view CraneParkingTag = "CraneParking";
  static constexpr std::string_view cutSceneTag = "cutScene";
  static constexpr std::string_view checkPointTag = "checkPoint";
  static constexpr std::string_view FuelParkingTag = "FuelParking";
  static constexpr std::string_view atctag = "atc";
  static constexpr std::string_view carloaderTag = "carloader";
  static constexpr std::string_view carforTag = "carfor";
  // Compare the whole string: a prefix search for "Loader" would also find "LoaderParking".
  static constexpr std::string_view LoaderTag = "Loader";
  static constexpr std::string_view WaterTag = "Water";
  static constexpr std::string_view CarfireTag1 = "carfire";
  static constexpr std::string_view DisattachedTag = "Disattached";
  static constexpr std::string_view AttachedTag = "Attached";
  static constexpr std::string_view RefuelTankerTag = "RefuelTanker";
  static constexpr std::string_view LifterUpTag = "LifterUp";
  static constexpr std::string_view LifterDownTag = "LifterDown";
  static constexpr std::string_view HurdleTag = "Hurdle";
  static constexpr std::string_view LoaderParkingTag = "LoaderParking";

  // The spaces are part of the separator: 5 and 07 join to "5 : 07".
  static constexpr std::string_view colonText = " : ";

  // These are references, not copies, so a sequence that waits on waitOneSecond uses the
  // waits::oneSecond object itself.
  static constexpr const WaitForSeconds& waitOneSecond = waits::oneSecond;
  static constexpr const WaitForSeconds& waitTenSeconds = waits::tenSeconds;
  static constexpr const WaitForSeconds& waitHalfSecond = waits::halfSecond;
  static constexpr const WaitForSeconds& wait_02Seconds = waits::twoHundredths;
};

}  // namespace truck
