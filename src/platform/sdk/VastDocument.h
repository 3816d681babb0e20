#pragma once
// A VAST document (IAB Video Ad Serving Template, versions 2.0 to 4.x) read into plain values: its ads in
// the order to try them, each an inline ad with its creatives or a wrapper pointing to another document.
// Only what the ad source uses is read; addresses lose the whitespace around them.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace truck {

// VAST's error codes, sent to the error addresses in place of [ERRORCODE].
namespace vast_error {
constexpr int kXmlParse = 100;
constexpr int kSchema = 101;
constexpr int kVersion = 102;
constexpr int kWrapperRequest = 301;  // the wrapped document could not be fetched (or timed out)
constexpr int kWrapperLimit = 302;    // too many wrappers, or a loop
constexpr int kNoAdsAfterWrapper = 303;
constexpr int kLinear = 400;            // an ad with nothing to show
constexpr int kMediaNotFound = 401;     // the media could not be fetched
constexpr int kNoSupportedMedia = 403;  // media only of kinds that cannot be shown
constexpr int kMediaDisplay = 405;      // the media fetched does not decode
}  // namespace vast_error

// Addresses by event name ("start", "complete", "creativeView", ...).
using VastTracking = std::map<std::string, std::vector<std::string>>;

struct VastMediaFile {
  std::string url;
  std::string type;          // MIME type: "video/mp4"
  std::string delivery;      // "progressive", "streaming"; may be empty
  std::string apiFramework;  // "VPAID" for interactive ones; usually empty
  int width = 0, height = 0;
};

struct VastLinear {
  std::optional<double> duration;  // seconds; none when missing or unreadable
  std::string skipOffset;          // as written ("00:00:05", "25%"); empty: not skippable
  VastTracking tracking;
  std::string clickThrough;
  std::vector<std::string> clickTracking;
  std::vector<VastMediaFile> mediaFiles;
};

// A static picture resource: a companion beside the video or a non-linear creative over it.
struct VastImage {
  enum class Kind { Companion, NonLinear };
  Kind kind = Kind::Companion;
  std::string url;
  std::string creativeType;  // MIME type: "image/png"
  int width = 0, height = 0;
  std::string clickThrough;
  std::vector<std::string> clickTracking;
  VastTracking tracking;
};

struct VastAd {
  std::string id;
  std::optional<int> sequence;  // its place in a pod
  bool wrapper = false;
  std::string adTagUri;                  // wrappers: the next document
  bool followAdditionalWrappers = true;  // wrappers: whether the next document may wrap again
  std::string adSystem;
  std::string title;
  std::vector<std::string> impressions;
  std::vector<std::string> errors;
  std::vector<VastLinear> linears;  // of a wrapper: only its tracking and click tracking
  std::vector<VastImage> images;    // static resources only
};

struct VastDocument {
  std::string version;
  std::vector<std::string> errors;  // the document's own error addresses (no-ad answers carry them)
  std::vector<VastAd> ads;          // in the order to try: by sequence, then the rest in document order
};

// The document, or the VAST error code and the reason it is not one.
struct VastParse {
  std::optional<VastDocument> document;
  int errorCode = 0;
  std::string error;
};

VastParse ParseVast(std::string_view text);

// "HH:MM:SS" or "HH:MM:SS.mmm" in seconds; none when the text is not such a time.
std::optional<double> ParseVastTime(std::string_view text);
// A skip offset, a time or a percentage ("25%") of the creative's duration, in seconds.
std::optional<double> ParseSkipOffset(std::string_view text, double duration);

}  // namespace truck
