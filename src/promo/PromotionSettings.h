#pragma once
// The server addresses of the promotions, read from assets/promo/settings.json:
//   {"timeoutSeconds": 10,
//    "catalogues": [{"linksUrl": "", "namesUrl": "", "pictureUrls": []}, {...}],
//    "fullScreen": [{"documentUrl": "", "firstPictureUrl": "", "secondPictureUrl": ""}, {...}]}
// Element i of each list belongs to promotion list i. An address left empty keeps the scene's value, and
// an empty address is never fetched: with the shipped file nothing is downloaded and the panels show the
// scene's catalogue. A missing or malformed file, and a member of the wrong type, are logged as errors
// naming the file; what was not read keeps its default.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "promo/PromotionList.h"

namespace truck {

class Resources;

struct CatalogueAddresses {
  std::string linksUrl;
  std::string namesUrl;
  std::vector<std::string> pictureUrls;
};

struct FullScreenAddresses {
  std::string documentUrl;
  std::string firstPictureUrl;
  std::string secondPictureUrl;
};

struct PromotionSettings {
  static constexpr const char* kAssetPath = "promo/settings.json";

  double timeoutSeconds = 10;  // for each HTTP exchange
  std::array<CatalogueAddresses, kPromotionListCount> catalogues;
  std::array<FullScreenAddresses, kPromotionListCount> fullScreen;

  static PromotionSettings Load(const std::filesystem::path& file);
  // The settings file under the asset folders; the defaults when there is none.
  static PromotionSettings LoadAsset(const Resources& resources);
};

}  // namespace truck
