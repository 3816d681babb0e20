/*
 * Parses the document of ad switches into entries, and the delay texts into whole seconds.
 * ParseAdSwitches checks the outer shape and hands each element of AdIds to ReadEntry, which uses
 * one small reader per kind of member. The readers share one convention: false means that the
 * error text is set, and that failure travels up until the whole document is refused.
 */
#include "ads/AdSwitchDocument.h"

#include <fmt/core.h>
#include <charconv>
#include <nlohmann/json.hpp>

#include "platform/object/FieldTraits.h"

namespace truck {
namespace {

using Json = nlohmann::json;

// Reads one member; false with `error` set when it is present with the wrong type.
bool ReadFlag(const Json& entry, const char* key, bool& out, const std::string& path, std::string& error) {
  const auto it = entry.find(key);
  // An absent member and a null one both count as success and leave the default in place.
  if (it == entry.end() || it->is_null()) return true;
  if (!it->is_boolean()) {
    error = fmt::format("{}.{}: expected true or false, got {}", path, key, JsonTypeName(*it));
    return false;
  }
  out = it->get<bool>();
  return true;
}

bool ReadText(const Json& entry, const char* key, std::string& out, const std::string& path,
              std::string& error) {
  const auto it = entry.find(key);
  if (it == entry.end() || it->is_null()) return true;
  if (!it->is_string()) {
    error = fmt::format("{}.{}: expected a string, got {}", path, key, JsonTypeName(*it));
    return false;
  }
  out = it->get<std::string>();
  return true;
}

bool ReadOptionalText(const Json& entry, const char* key, std::optional<std::string>& out,
                      const std::string& path, std::string& error) {
  std::string text;
  // Tells an empty string, which sets the optional, from an absent or null member, which leaves it
  // unset. The contains test must come first, because indexing a const JSON object needs an
  // existing key.
  const bool present = entry.contains(key) && !entry[key].is_null();
  if (!ReadText(entry, key, text, path, error)) return false;
  if (present) out = std::move(text);
  return true;
}

bool ReadEntry(const Json& json, const std::string& path, AdSwitchEntry& entry, std::string& error) {
  if (!json.is_object()) {
    error = fmt::format("{}: expected an object, got {}", path, JsonTypeName(json));
    return false;
  }
  // Reading stops at the first bad member, so the error names that one. The entry may be partly
  // filled by then, and the caller discards it. Some member names differ from their fields:
  // ShowAdsFlag sets the interstitial switch and ShowCustomNativeAdsFlag the promotion panels.
  return ReadOptionalText(json, "BundleId", entry.bundleId, path, error) &&
         ReadFlag(json, "ShowAdsFlag", entry.showInterstitials, path, error) &&
         ReadFlag(json, "ShowRewardedInterstitialAdsFlag", entry.showRewardedInterstitials, path, error) &&
         ReadFlag(json, "ShowCustomNativeAdsFlag", entry.showPromotionPanels, path, error) &&
         ReadFlag(json, "ShowAdmobNativeAdsFlag", entry.showNativeAds, path, error) &&
         ReadFlag(json, "ShowBannerAdsFlag", entry.showBanners, path, error) &&
         ReadFlag(json, "ShowRewardedAdsFlag", entry.showRewardedAds, path, error) &&
         ReadOptionalText(json, "BundleVersionCode", entry.versionSwitchedOff, path, error) &&
         ReadText(json, "InterstitialAdDelayTime", entry.interstitialDelay, path, error) &&
         ReadText(json, "RewardedAdDelayTime", entry.rewardedDelay, path, error);
}

}  // namespace

std::optional<std::vector<AdSwitchEntry>> ParseAdSwitches(std::string_view text, std::string& error) {
  const Json json = Json::parse(text, nullptr, false);
  if (json.is_discarded()) {
    error = "not valid JSON";
    return std::nullopt;
  }
  if (!json.is_object()) {
    error = "expected an object with the member AdIds, got " + JsonTypeName(json);
    return std::nullopt;
  }
  std::vector<AdSwitchEntry> entries;
  const auto ids = json.find("AdIds");
  // A document without a list is valid and gives an empty vector, which differs from the nullopt
  // of a failure.
  if (ids == json.end() || ids->is_null()) return entries;
  if (!ids->is_array()) {
    error = "AdIds: expected an array, got " + JsonTypeName(*ids);
    return std::nullopt;
  }
  for (std::size_t i = 0; i < ids->size(); ++i) {
    AdSwitchEntry entry;
    // One bad entry refuses the whole document, including the entries already read.
    if (!ReadEntry((*ids)[i], fmt::format("AdIds[{}]", i), entry, error)) return std::nullopt;
    entries.push_back(std::move(entry));
  }
  return entries;
}

// Takes a whole number with an optional sign and blanks around it: " +15 " gives 15 and "-5" gives
// -5, while an empty text and "1.5" give nullopt.
std::optional<int> ParseDelaySeconds(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  const bool plus = !text.empty() && text.front() == '+';
  // from_chars accepts a minus sign but no plus, so the plus is removed by hand.
  if (plus) text.remove_prefix(1);
  // Without the second test "+-5" would pass as -5 once its plus is gone.
  if (text.empty() || (plus && text.front() == '-')) return std::nullopt;
  int value = 0;
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The status catches text without digits and numbers too large for an int; the end test catches
  // leftovers, as in "10s".
  if (status != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace truck
