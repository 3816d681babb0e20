#pragma once
// One ad as the viewer sees it, whichever source filled it: a video or a picture (or, for house ads, a
// picture with texts), how long it runs, when it may be skipped, where a click leads and the addresses
// to tell about what the viewer did.
#include <glm/vec4.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Picture.h"

namespace truck {

enum class AdFormat { Interstitial, Rewarded, Banner };

inline const char* AdFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial:
      return "interstitial";
    case AdFormat::Rewarded:
      return "rewarded";
    case AdFormat::Banner:
      return "banner";
  }
  return "unknown";
}

// What a source is asked for. Banners give the size of the slot in UI units (320 x 50, ...).
struct AdRequest {
  AdFormat format = AdFormat::Interstitial;
  int width = 0, height = 0;
};

struct AdCreative {
  std::string source;        // the source that filled it ("vast", "house"): logs and the debugger
  std::string id;            // the source's id of the ad
  std::string title;         // headline; a VAST ad's title
  std::string message;       // a line under the title (house ads)
  std::string callToAction;  // the button's text; empty: no button
  std::string clickUrl;      // opened through the application's allow-list when clicked; may be empty
  PicturePtr picture;        // an image creative, or the house ad's picture; may be null
  glm::vec4 background{0.06f, 0.08f, 0.11f, 1};
  std::shared_ptr<const std::vector<std::uint8_t>> video;  // an encoded video creative, or null
  double duration = 15;                                    // seconds of viewing that complete the ad
  std::optional<double> skipOffset;  // seconds after which the viewer may close it; none: at the end
  int width = 0, height = 0;         // the creative's own size (banners, pictures)

  // Addresses fired (GET, fire and forget) when the ad is first shown, at its progress events ("start",
  // "firstQuartile", "midpoint", "thirdQuartile", "complete", "skip", "close", "click") and when it fails.
  std::vector<std::string> impressionUrls;
  std::map<std::string, std::vector<std::string>> trackingUrls;
  std::vector<std::string> errorUrls;
};

}  // namespace truck
