/*
 * Reads the ad settings from a JSON file over a set of defaults, so that a bad member costs only
 * its own value. LoadAsset finds the file and Load parses it; ReadSettings then walks the tree
 * through nested Section objects, one per JSON object. Each Section remembers the keys it was
 * asked for and reports the remaining ones in its destructor, so a section's unknown members are
 * logged when its block ends and those of the root when Load returns.
 */
#include "ads/AdSettings.h"

#include <array>
#include <chrono>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>

#include "platform/log/Log.h"
#include "platform/object/FieldTraits.h"
#include "platform/object/Resources.h"

namespace truck {
namespace {

using Json = nlohmann::json;

// The spellings accepted in the file; they are compared exactly, including case.
constexpr std::array<std::pair<const char*, BannerAds::Size>, 5> kSizes{{
    {"Banner", BannerAds::Size::Banner},
    {"SmartBanner", BannerAds::Size::SmartBanner},
    {"MediumRectangle", BannerAds::Size::MediumRectangle},
    {"IABBanner", BannerAds::Size::IABBanner},
    {"Leaderboard", BannerAds::Size::Leaderboard},
}};

constexpr std::array<std::pair<const char*, BannerPosition>, 7> kPositions{{
    {"Top", BannerPosition::Top},
    {"Bottom", BannerPosition::Bottom},
    {"TopLeft", BannerPosition::TopLeft},
    {"TopRight", BannerPosition::TopRight},
    {"BottomLeft", BannerPosition::BottomLeft},
    {"BottomRight", BannerPosition::BottomRight},
    {"Center", BannerPosition::Center},
}};

// One JSON object of the file: reads its members by name, logs every member it cannot take (naming the
// file and the member's path) and, when done, every member it was not asked for.
class Section {
 public:
  // The file name and the JSON are held by reference and must outlive the section. Load declares
  // both before the root section, so they are destroyed after it.
  Section(const std::string& file, const Json& json, std::string path)
      : file_(file), json_(json), path_(std::move(path)) {}
  // A copy would have a destructor too and report the same unknown members again.
  Section(const Section&) = delete;
  Section& operator=(const Section&) = delete;
  ~Section() {
    for (const auto& [key, value] : json_.items())
      if (!known_.contains(key)) log::Error("{}: {}: not an ad setting", file_, PathOf(key));
  }

  void Text(const char* key, std::string& out) {
    if (const Json* value = Find(key)) {
      if (value->is_string())
        out = value->get<std::string>();
      else
        Wrong(key, "a string", *value);
    }
  }

  // Both limits are allowed values, and whole numbers are accepted as well as fractions.
  void Number(const char* key, double& out, double min, double max) {
    if (const Json* value = Find(key)) {
      if (value->is_number() && value->get<double>() >= min && value->get<double>() <= max)
        out = value->get<double>();
      else
        Wrong(key, fmt::format("a number from {} to {}", min, max), *value);
    }
  }

  void TextList(const char* key, std::vector<std::string>& out) {
    const Json* value = Find(key);
    if (!value) return;
    std::vector<std::string> items;
    if (value->is_array()) {
      for (const Json& item : *value) {
        // Stopping early leaves fewer items than the array has, which the size test below catches:
        // ["a", 3, "b"] gives 1 against 3.
        if (!item.is_string()) break;
        items.push_back(item.get<std::string>());
      }
    }
    // An empty list is refused too, so a file cannot leave the caller without entries where the
    // default had some.
    if (!value->is_array() || items.size() != value->size() || items.empty())
      return Wrong(key, "a list of strings", *value);
    out = std::move(items);
  }

  template <class E, std::size_t N>
  void Choice(const char* key, E& out, const std::array<std::pair<const char*, E>, N>& names) {
    const Json* value = Find(key);
    if (!value) return;
    if (value->is_string())
      for (const auto& [name, choice] : names)
        if (*value == name) {
          out = choice;
          return;
        }
    // Reached both for a value that is not a string and for a string that matches no name.
    std::string expected = "one of";
    for (const auto& [name, choice] : names) expected += std::string(" ") + name;
    Wrong(key, expected, *value);
  }

  // A member that is an object of its own; nullptr (with the error logged) when it is something else.
  std::unique_ptr<Section> Child(const char* key) {
    const Json* value = Find(key);
    if (!value) return nullptr;
    if (!value->is_object()) {
      Wrong(key, "an object", *value);
      return nullptr;
    }
    return std::make_unique<Section>(file_, *value, PathOf(key));
  }

 private:
  // The key is noted before the lookup, so a member of the wrong type is reported once by its
  // reader and not again as unknown. The pointer leads into the parsed document and is not a copy.
  const Json* Find(const char* key) {
    known_.insert(key);
    const auto it = json_.find(key);
    return it == json_.end() ? nullptr : &*it;
  }
  // Only the kind of the value is named: a value may be the secret key.
  void Wrong(const char* key, const std::string& expected, const Json& value) const {
    log::Error("{}: {}: expected {}, got {}; the default is kept", file_, PathOf(key), expected,
               JsonTypeName(value));
  }
  // Members of the root have no prefix; below it the parts are joined, as in vast.timeoutSeconds.
  std::string PathOf(const std::string& key) const { return path_.empty() ? key : path_ + "." + key; }

  const std::string& file_;
  const Json& json_;
  std::string path_;
  std::set<std::string> known_;
};

void ReadSettings(Section& root, AdSettings& s) {
  // A section that is absent gives nullptr without an error, and its settings keep their defaults.
  if (auto mediation = root.Child("mediation")) {
    mediation->Text("sdkKey", s.sdkKey);
    mediation->Text("interstitialUnitId", s.interstitialUnitId);
    mediation->Text("rewardedUnitId", s.rewardedUnitId);
  }
  if (auto banners = root.Child("banners")) {
    banners->Text("appId", s.bannerAppId);
    banners->Text("unitId", s.bannerUnitId);
    banners->Text("secondUnitId", s.secondBannerUnitId);
    banners->Choice("singleSize", s.singleBannerSize, kSizes);
    banners->Choice("singlePosition", s.singleBannerPosition, kPositions);
  }
  if (auto switches = root.Child("switches")) {
    switches->Text("serverUrl", s.serverUrl);
    switches->Text("bundledDocument", s.switchesDocument);
  }
  if (auto vast = root.Child("vast")) {
    vast->Text("interstitialUrl", s.vast.interstitialUrl);
    vast->Text("rewardedUrl", s.vast.rewardedUrl);
    vast->Text("bannerUrl", s.vast.bannerUrl);
    // The file counts in seconds and the setting in milliseconds. Starting from the current value
    // means that an absent or refused member converts back to the same timeout: 8000 ms, 8.0 s,
    // 8000 ms.
    double timeout = static_cast<double>(s.vast.timeout.count()) / 1000.0;
    vast->Number("timeoutSeconds", timeout, 0.1, 120);
    // The cast cuts off the fraction, so 0.5 is added to round: 1.2346 s is 1234.6 ms and becomes
    // 1235.
    s.vast.timeout = std::chrono::milliseconds(static_cast<long long>(timeout * 1000.0 + 0.5));
  }
  if (auto house = root.Child("houseAds")) {
    house->Number("rewardedSeconds", s.house.rewardedSeconds, 1, 120);
    house->Number("interstitialSeconds", s.house.interstitialSeconds, 1, 120);
    // Unlike the two durations this may be 0, which lets the ad be closed from the start.
    house->Number("interstitialSkipAfter", s.house.interstitialSkipAfter, 0, 120);
    house->TextList("trailers", s.house.trailers);
  }
}

}  // namespace

AdSettings AdSettings::Load(const std::filesystem::path& file) {
  AdSettings settings;
  const std::string name = file.string();
  std::ifstream in(file);
  if (!in) {
    log::Error("{}: no ad settings there; the defaults are used", name);
    return settings;
  }
  // The last argument turns parse exceptions off; malformed text comes back as a discarded value,
  // tested next.
  const Json json = Json::parse(in, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    log::Error("{}: not a JSON object; the default ad settings are used", name);
    return settings;
  }
  Section root(name, json, "");
  ReadSettings(root, settings);
  return settings;
}

AdSettings AdSettings::LoadAsset(const Resources& resources) {
  const std::filesystem::path file = resources.FindAsset(kAssetPath);
  if (file.empty()) {
    log::Error("{}: no ad settings under the asset folders; the defaults are used", kAssetPath);
    return {};
  }
  return Load(file);
}

}  // namespace truck
