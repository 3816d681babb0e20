/*
 * Reads the promotion settings from a JSON file into a struct that starts out with its defaults.
 * Load checks the document as a whole, then hands each list to ReadList, which pairs its objects
 * with fixed array elements and lets ReadText and ReadTexts fill single members. A value is stored
 * only after its type check has passed, so one bad member is logged and the rest are still read.
 */
#include "promo/PromotionSettings.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/log/Log.h"
#include "platform/object/Resources.h"

namespace truck {
namespace {

using Json = nlohmann::json;

void ReadText(const Json& object, const char* key, std::string& out, const std::string& file) {
  const auto it = object.find(key);
  if (it == object.end()) return;
  if (it->is_string())
    out = it->get<std::string>();
  else
    log::Error("{}: {}: expected a string; the default is kept", file, key);
}

void ReadTexts(const Json& object, const char* key, std::vector<std::string>& out, const std::string& file) {
  const auto it = object.find(key);
  if (it == object.end()) return;
  std::vector<std::string> texts;
  if (it->is_array())
    for (const Json& item : *it)
      if (item.is_string()) texts.push_back(item.get<std::string>());
  // Items that are not strings were left out of texts, so the sizes differ: ["a", 5] gives 1 text
  // for 2 items and the whole list is refused. An empty list passes and replaces the default with
  // no texts.
  if (!it->is_array() || texts.size() != it->size()) {
    log::Error("{}: {}: expected a list of strings; the default is kept", file, key);
    return;
  }
  out = std::move(texts);
}

// Calls read(element i, settings entry i) for each object of the list member `key`.
template <class Entry, class Read>
void ReadList(const Json& root, const char* key, std::array<Entry, kPromotionListCount>& entries,
              const std::string& file, Read read) {
  const auto it = root.find(key);
  if (it == root.end()) return;
  if (!it->is_array()) {
    log::Error("{}: {}: expected a list; the defaults are kept", file, key);
    return;
  }
  // Entries beyond the array's size are ignored without a log line; a shorter list leaves the
  // remaining elements at their defaults.
  for (std::size_t i = 0; i < it->size() && i < entries.size(); ++i) {
    if ((*it)[i].is_object())
      read((*it)[i], entries[i]);
    else
      log::Error("{}: {}[{}]: expected an object", file, key, i);
  }
}

}  // namespace

PromotionSettings PromotionSettings::Load(const std::filesystem::path& file) {
  PromotionSettings settings;
  const std::string name = file.string();
  std::ifstream in(file);
  if (!in) {
    log::Error("{}: no promotion settings there; nothing is downloaded", name);
    return settings;
  }
  // The false argument turns parse exceptions off; a syntax error then gives a discarded value,
  // which the next line tests.
  const Json root = Json::parse(in, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    log::Error("{}: not a JSON object; nothing is downloaded", name);
    return settings;
  }
  if (const auto it = root.find("timeoutSeconds"); it != root.end()) {
    if (it->is_number() && it->get<double>() > 0)
      settings.timeoutSeconds = it->get<double>();
    else
      log::Error("{}: timeoutSeconds: expected a positive number; the default is kept", name);
  }
  ReadList(root, "catalogues", settings.catalogues, name, [&](const Json& j, CatalogueAddresses& c) {
    ReadText(j, "linksUrl", c.linksUrl, name);
    ReadText(j, "namesUrl", c.namesUrl, name);
    ReadTexts(j, "pictureUrls", c.pictureUrls, name);
  });
  ReadList(root, "fullScreen", settings.fullScreen, name, [&](const Json& j, FullScreenAddresses& f) {
    ReadText(j, "documentUrl", f.documentUrl, name);
    ReadText(j, "firstPictureUrl", f.firstPictureUrl, name);
    ReadText(j, "secondPictureUrl", f.secondPictureUrl, name);
  });
  return settings;
}

PromotionSettings PromotionSettings::LoadAsset(const Resources& resources) {
  const std::filesystem::path file = resources.FindAsset(kAssetPath);
  // An empty path gives the defaults silently, without the error Load logs for a file it cannot
  // open.
  if (file.empty()) return {};
  return Load(file);
}

}  // namespace truck
