/*
 * Turns VAST text into plain structs in one pass: ParseVast has pugixml build a tree, checks the
 * root and the version, then hands each Ad under the root to ReadAd, which descends through its
 * creatives to linears and pictures. What is kept is copied into strings, so the result outlives
 * the tree, which is gone once ParseVast returns. The way down needs few presence checks, because
 * a null pugixml node has no children and empty attributes. An unusable detail leaves its field
 * empty or drops its item; the document fails only on malformed XML, a wrong root, an unaccepted
 * version, or ads of which none is readable.
 */
#include "platform/sdk/VastDocument.h"

#include <algorithm>
#include <charconv>
#include <pugixml.hpp>

namespace truck {
namespace {

// The result is a view into the caller's text and must not outlive it. Blank text gives an empty
// view, and inner whitespace stays.
std::string_view Trim(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n\f\v";
  const std::size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// Element names compare without a namespace prefix ("vast:Ad" is "Ad").
std::string_view LocalName(const char* name) {
  const std::string_view full(name);
  const std::size_t colon = full.find(':');
  return colon == std::string_view::npos ? full : full.substr(colon + 1);
}

// Looks at direct children only and returns the first match, or a null node that can be passed
// straight on to Child, Text or ForEachChild. Names are case-sensitive.
pugi::xml_node Child(pugi::xml_node node, std::string_view name) {
  for (const pugi::xml_node child : node.children())
    if (child.type() == pugi::node_element && LocalName(child.name()) == name) return child;
  return {};
}

template <class Visit>
void ForEachChild(pugi::xml_node node, std::string_view name, Visit visit) {
  for (const pugi::xml_node child : node.children())
    if (child.type() == pugi::node_element && LocalName(child.name()) == name) visit(child);
}

// The element's text, plain or CDATA (servers mix both with line breaks around), trimmed.
std::string Text(pugi::xml_node node) {
  // Pieces are joined before trimming, so an address split over several CDATA sections comes out
  // whole.
  std::string text;
  for (const pugi::xml_node child : node.children())
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
  return std::string(Trim(text));
}

// Blank elements add nothing, so the address lists filled through here never hold an empty string.
void AddText(std::vector<std::string>& to, pugi::xml_node node) {
  if (std::string text = Text(node); !text.empty()) to.push_back(std::move(text));
}

// Missing, non-numeric and negative sizes all become 0, so 0 means the size is not known.
int Size(pugi::xml_node node, const char* name) {
  return std::max(0, node.attribute(name).as_int(0));
}

// The whole text must be a number: "12x" gives none, as does empty text. The negated comparison
// also turns away NaN, which from_chars can produce and which would pass a plain "value < 0" test.
std::optional<double> Number(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !(value >= 0)) return std::nullopt;
  return value;
}

// Progress events carry an offset the event names cannot; they are left out.
VastTracking ReadTracking(pugi::xml_node events) {
  VastTracking tracking;
  ForEachChild(events, "Tracking", [&](pugi::xml_node event) {
    const std::string name = event.attribute("event").as_string();
    if (name.empty() || name == "progress") return;
    AddText(tracking[name], event);
  });
  // Indexing by name creates the entry even when the address proves blank, so events left without
  // an address are removed here.
  std::erase_if(tracking, [](const auto& entry) { return entry.second.empty(); });
  return tracking;
}

VastLinear ReadLinear(pugi::xml_node linear) {
  VastLinear out;
  out.duration = ParseVastTime(Text(Child(linear, "Duration")));
  // Kept as text because a percentage needs a duration to become seconds; ParseSkipOffset takes
  // both.
  out.skipOffset = Trim(linear.attribute("skipoffset").as_string());
  out.tracking = ReadTracking(Child(linear, "TrackingEvents"));
  const pugi::xml_node clicks = Child(linear, "VideoClicks");
  out.clickThrough = Text(Child(clicks, "ClickThrough"));
  ForEachChild(clicks, "ClickTracking", [&](pugi::xml_node n) { AddText(out.clickTracking, n); });
  ForEachChild(Child(linear, "MediaFiles"), "MediaFile", [&](pugi::xml_node file) {
    VastMediaFile media;
    media.url = Text(file);
    media.type = Trim(file.attribute("type").as_string());
    media.delivery = Trim(file.attribute("delivery").as_string());
    media.apiFramework = Trim(file.attribute("apiFramework").as_string());
    media.width = Size(file, "width");
    media.height = Size(file, "height");
    // Only a missing address drops a file. Its type, delivery and framework are passed on
    // unjudged.
    if (!media.url.empty()) out.mediaFiles.push_back(std::move(media));
  });
  return out;
}

// The picture of a companion or non-linear element: its static resource, if it has one.
std::optional<VastImage> ReadImage(pugi::xml_node node, VastImage::Kind kind, const char* clickThrough,
                                   const char* clickTracking) {
  // Only the first static resource counts. The size is read from the enclosing element, while the
  // MIME type is on the resource itself.
  const pugi::xml_node resource = Child(node, "StaticResource");
  VastImage image;
  image.kind = kind;
  image.url = Text(resource);
  if (image.url.empty()) return std::nullopt;
  image.creativeType = Trim(resource.attribute("creativeType").as_string());
  image.width = Size(node, "width");
  image.height = Size(node, "height");
  image.clickThrough = Text(Child(node, clickThrough));
  ForEachChild(node, clickTracking, [&](pugi::xml_node n) { AddText(image.clickTracking, n); });
  image.tracking = ReadTracking(Child(node, "TrackingEvents"));
  return image;
}

void ReadCreative(pugi::xml_node creative, VastAd& ad) {
  if (const pugi::xml_node linear = Child(creative, "Linear")) ad.linears.push_back(ReadLinear(linear));
  ForEachChild(Child(creative, "CompanionAds"), "Companion", [&](pugi::xml_node companion) {
    if (auto image = ReadImage(companion, VastImage::Kind::Companion, "CompanionClickThrough",
                               "CompanionClickTracking"))
      ad.images.push_back(std::move(*image));
  });
  const pugi::xml_node nonLinears = Child(creative, "NonLinearAds");
  // Events listed on NonLinearAds belong to the whole group, so each picture gets its own copy of
  // them.
  const VastTracking shared = ReadTracking(Child(nonLinears, "TrackingEvents"));
  ForEachChild(nonLinears, "NonLinear", [&](pugi::xml_node nonLinear) {
    if (auto image = ReadImage(nonLinear, VastImage::Kind::NonLinear, "NonLinearClickThrough",
                               "NonLinearClickTracking")) {
      // Shared addresses go after the picture's own: "start" with [a] here and [b] shared becomes
      // [a, b]. An event the picture lacks is created by the indexing.
      for (const auto& [event, urls] : shared)
        image->tracking[event].insert(image->tracking[event].end(), urls.begin(), urls.end());
      ad.images.push_back(std::move(*image));
    }
  });
}

// An ad, or none when it is neither an inline ad nor a wrapper with an address.
std::optional<VastAd> ReadAd(pugi::xml_node node) {
  VastAd ad;
  ad.id = Trim(node.attribute("id").as_string());
  // A missing, zero, negative or non-numeric sequence stays unset, which places the ad after the
  // numbered ones when ParseVast sorts.
  if (const pugi::xml_attribute sequence = node.attribute("sequence"))
    if (const int value = sequence.as_int(0); value > 0) ad.sequence = value;
  // InLine wins if an ad holds both kinds. An inline ad is returned even with no creatives; a
  // wrapper without an address is not.
  pugi::xml_node body = Child(node, "InLine");
  if (!body) {
    body = Child(node, "Wrapper");
    if (!body) return std::nullopt;
    ad.wrapper = true;
    ad.adTagUri = Text(Child(body, "VASTAdTagURI"));
    if (ad.adTagUri.empty()) return std::nullopt;
    // Absent means true, so a wrapper must forbid further wrapping explicitly.
    ad.followAdditionalWrappers = body.attribute("followAdditionalWrappers").as_bool(true);
  }
  ad.adSystem = Text(Child(body, "AdSystem"));
  ad.title = Text(Child(body, "AdTitle"));
  ForEachChild(body, "Impression", [&](pugi::xml_node n) { AddText(ad.impressions, n); });
  ForEachChild(body, "Error", [&](pugi::xml_node n) { AddText(ad.errors, n); });
  ForEachChild(Child(body, "Creatives"), "Creative", [&](pugi::xml_node c) { ReadCreative(c, ad); });
  return ad;
}

// Only the part before the first dot is judged: "4.2" is read as 4 and accepted, "10.0" as 10 and
// refused. An empty version fails the number parse.
bool VersionAccepted(std::string_view version) {
  const std::string_view major = version.substr(0, version.find('.'));
  int value = 0;
  const auto [end, error] = std::from_chars(major.data(), major.data() + major.size(), value);
  return error == std::errc() && end == major.data() + major.size() && value >= 2 && value <= 4;
}

VastParse Failure(int code, std::string reason) {
  VastParse parse;
  parse.errorCode = code;
  parse.error = std::move(reason);
  return parse;
}

}  // namespace

VastParse ParseVast(std::string_view text) {
  pugi::xml_document xml;
  // load_buffer parses a private copy, so the caller's text is left unchanged and needs no
  // terminating null.
  const pugi::xml_parse_result parsed = xml.load_buffer(text.data(), text.size());
  if (!parsed) return Failure(vast_error::kXmlParse, std::string("malformed XML: ") + parsed.description());
  const pugi::xml_node root = xml.document_element();
  if (LocalName(root.name()) != "VAST")
    return Failure(vast_error::kSchema,
                   "the document is not VAST (its root is <" + std::string(root.name()) + ">)");
  VastDocument document;
  document.version = Trim(root.attribute("version").as_string());
  if (!VersionAccepted(document.version))
    return Failure(vast_error::kVersion, "unsupported VAST version '" + document.version + "'");
  ForEachChild(root, "Error", [&](pugi::xml_node n) { AddText(document.errors, n); });
  // Tells a document with no ads, which is a valid answer and may carry error addresses, from one
  // whose ads were all unreadable. One readable ad is enough to succeed.
  int unreadable = 0;
  ForEachChild(root, "Ad", [&](pugi::xml_node node) {
    if (auto ad = ReadAd(node))
      document.ads.push_back(std::move(*ad));
    else
      ++unreadable;
  });
  if (document.ads.empty() && unreadable > 0)
    return Failure(vast_error::kSchema, "no ad is an inline ad or a wrapper with an address");
  // Sequences 2, none, 1, none come out as 1, 2, none, none. The stable sort keeps document order
  // among equal sequences and among ads without one.
  std::stable_sort(document.ads.begin(), document.ads.end(), [](const VastAd& a, const VastAd& b) {
    if (a.sequence && b.sequence) return *a.sequence < *b.sequence;
    return a.sequence.has_value() && !b.sequence.has_value();
  });
  VastParse parse;
  parse.document = std::move(document);
  return parse;
}

std::optional<double> ParseVastTime(std::string_view text) {
  text = Trim(text);
  const std::size_t first = text.find(':');
  // With no first colon the npos is carried over, so the single test below covers both missing
  // colons.
  const std::size_t second = first == std::string_view::npos ? first : text.find(':', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const std::string_view hours = text.substr(0, first);
  const std::string_view minutes = text.substr(first + 1, second - first - 1);
  const std::string_view seconds = text.substr(second + 1);
  if (hours.empty() || minutes.empty() || seconds.empty()) return std::nullopt;
  // Digits are checked first because Number alone would take forms such as "1e3". A text with two
  // dots, like "1.2.3", passes this check but fails in Number, which must consume everything.
  if (hours.find_first_not_of("0123456789") != std::string_view::npos ||
      minutes.find_first_not_of("0123456789") != std::string_view::npos ||
      seconds.find_first_not_of("0123456789.") != std::string_view::npos)
    return std::nullopt;
  const auto h = Number(hours), m = Number(minutes), s = Number(seconds);
  // Hours have no upper limit, while minutes and seconds must stay below 60. "00:01:30.5" gives 0
  // + 60 + 30.5 = 90.5.
  if (!h || !m || !s || *m >= 60 || *s >= 60) return std::nullopt;
  return *h * 3600 + *m * 60 + *s;
}

std::optional<double> ParseSkipOffset(std::string_view text, double duration) {
  text = Trim(text);
  // "25%" of a 30-second creative is 30 * 25 / 100 = 7.5 seconds; above 100% gives none. A plain
  // time ignores the duration and is not limited to it.
  if (text.ends_with('%')) {
    const auto percent = Number(Trim(text.substr(0, text.size() - 1)));
    if (!percent || *percent > 100) return std::nullopt;
    return duration * *percent / 100;
  }
  return ParseVastTime(text);
}

}  // namespace truck
