/*
 * Turns an ad tag address into a creative through a chain of steps: fetch a document, follow its
 * wrappers, choose a creative, then fetch and decode its media. Parsing and decoding run on one
 * worker, and their results return through the main-thread queue, where the next step is decided.
 * A PendingLoad travels along the chain and gathers what the wrappers want reported, while State
 * holds what the loads share. The steps refer to State weakly, so destroying the source ends a
 * chain without an answer; otherwise it ends in Deliver, reached through OnDecoded or Fail.
 */
#include "platform/sdk/VastAdSource.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/log/Log.h"
#include "platform/media/VideoPlayer.h"
#include "platform/net/HttpClient.h"
#include "platform/sdk/AdTracking.h"
#include "platform/sdk/SerialWorker.h"
#include "platform/sdk/VastDocument.h"

namespace truck {
namespace {

// Full-screen creatives are chosen for a 1280 x 720 screen; a banner slot without a size is 320 x 50.
constexpr int kScreenWidth = 1280, kScreenHeight = 720;
constexpr int kBannerWidth = 320, kBannerHeight = 50;
constexpr int kMaxPictureSide = 4096;  // larger pictures are refused before they are decoded

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // Giving both ends makes texts of different length unequal; the unsigned char parameters keep
  // tolower's argument in its permitted range.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// One load on its way through the documents: what the wrappers passed on gathers here.
struct PendingLoad {
  AdRequest request;
  // Emptied by Deliver when the load ends.
  AdSource::Done done;
  int wrappers = 0;     // followed so far
  bool mayWrap = true;  // the last wrapper allows another
  // Document addresses requested so far, the ad tag's first; FollowWrapper looks here for loops.
  std::vector<std::string> visited;
  std::vector<std::string> impressions;
  // The wrappers' error addresses. Those of the inline ad stay with its Plan and are handed to
  // Fail separately.
  std::vector<std::string> errors;
  VastTracking tracking;
};
using LoadPtr = std::shared_ptr<PendingLoad>;

// The creative chosen from an inline ad, filled from the document; the media and the sizes it decides
// follow once it has been fetched and decoded.
struct Plan {
  bool video = false;
  std::string mediaUrl;
  std::optional<double> duration;
  // Kept as text because an offset may be a share of the length, which is settled only after
  // decoding.
  std::string skipOffset;
  AdCreative creative;
};
using PlanPtr = std::shared_ptr<const Plan>;

// What the worker made of the media bytes.
struct Decoded {
  VideoPlayer::Bytes video;
  VideoInfo info;
  PicturePtr picture;
  std::string error;
};

// The choice of an inline ad's creative, or the VAST error code and reason why there is none.
struct Choice {
  std::optional<Plan> plan;
  int errorCode = 0;
  std::string error;
};

void Append(std::vector<std::string>& to, const std::vector<std::string>& from) {
  to.insert(to.end(), from.begin(), from.end());
}

void Append(VastTracking& to, const VastTracking& from) {
  for (const auto& [event, urls] : from) Append(to[event], urls);
}

// Progressive downloads of containers the player reads; streaming and interactive (VPAID) files are not.
bool Playable(const VastMediaFile& file) {
  // A file that names no delivery is taken as progressive.
  return (file.delivery.empty() || EqualsNoCase(file.delivery, "progressive")) && file.apiFramework.empty() &&
         VideoPlayer::PlaysType(file.type);
}

bool Decodable(const VastImage& image) {
  constexpr std::string_view kTypes[] = {"image/png", "image/jpeg", "image/jpg", "image/gif", "image/bmp"};
  return std::any_of(std::begin(kTypes), std::end(kTypes),
                     [&](std::string_view type) { return EqualsNoCase(image.creativeType, type); });
}

Plan PlanFor(const VastAd& ad) {
  Plan plan;
  plan.creative.source = "vast";
  plan.creative.id = ad.id;
  plan.creative.title = ad.title;
  plan.creative.impressionUrls = ad.impressions;
  plan.creative.errorUrls = ad.errors;
  return plan;
}

Choice Choose(const VastAd& ad, const AdRequest& request) {
  const bool banner = request.format == AdFormat::Banner;
  // Banners skip the videos altogether; other formats turn to pictures only when no video file is
  // playable.
  if (!banner) {
    const VastLinear* bestLinear = nullptr;
    const VastMediaFile* best = nullptr;
    for (const VastLinear& linear : ad.linears)
      for (const VastMediaFile& file : linear.mediaFiles)
        if (Playable(file) &&
            (!best || std::abs(file.width - kScreenWidth) < std::abs(best->width - kScreenWidth))) {
          // The linear is remembered along with its file, since the click address, tracking and
          // duration belong to it. Among widths 640, 1920 and 1280 the first is 640 away from the
          // screen's 1280, the second ties and does not replace it, and the third wins at 0.
          bestLinear = &linear;
          best = &file;
        }
    if (best) {
      Plan plan = PlanFor(ad);
      plan.video = true;
      plan.mediaUrl = best->url;
      plan.duration = bestLinear->duration;
      plan.skipOffset = bestLinear->skipOffset;
      plan.creative.clickUrl = bestLinear->clickThrough;
      plan.creative.trackingUrls = bestLinear->tracking;
      // Clicks are tracked under an event name of their own. The index creates the entry even when
      // there is nothing to add; OnDecoded removes empty ones.
      Append(plan.creative.trackingUrls["click"], bestLinear->clickTracking);
      plan.creative.width = best->width;
      plan.creative.height = best->height;
      return {std::move(plan)};
    }
  }
  // Width and height fall back separately, so a banner request of 0 x 90 looks for 320 x 90.
  const int width = banner ? (request.width > 0 ? request.width : kBannerWidth) : kScreenWidth;
  const int height = banner ? (request.height > 0 ? request.height : kBannerHeight) : kScreenHeight;
  const auto distance = [&](const VastImage& image) {
    // For a 320 x 50 slot, a 300 x 250 picture is 20 + 200 = 220 away and a 728 x 90 one 408 + 40
    // = 448, so the first is chosen. On a tie the earlier picture stays.
    return std::abs(image.width - width) + std::abs(image.height - height);
  };
  const VastImage* best = nullptr;
  for (const VastImage& image : ad.images)
    if (Decodable(image) && (!best || distance(image) < distance(*best))) best = &image;
  if (best) {
    Plan plan = PlanFor(ad);
    plan.mediaUrl = best->url;
    plan.creative.clickUrl = best->clickThrough;
    plan.creative.trackingUrls = best->tracking;
    Append(plan.creative.trackingUrls["click"], best->clickTracking);
    plan.creative.width = best->width;
    plan.creative.height = best->height;
    return {std::move(plan)};
  }
  // Separates an ad whose media are all unsuitable from one that has none, as the two are reported
  // under different error codes.
  const bool anyMedia = !ad.images.empty() || std::any_of(ad.linears.begin(), ad.linears.end(),
                                                          [](auto& l) { return !l.mediaFiles.empty(); });
  if (anyMedia)
    return {std::nullopt, vast_error::kNoSupportedMedia,
            banner ? "no picture a banner can show" : "no video or picture this player can show"};
  return {std::nullopt, vast_error::kLinear, "the ad has no media"};
}

// Runs off the main thread: checks that the media opens, as a video or as a picture.
Decoded Decode(bool video, const std::string& body, const std::string& url) {
  Decoded decoded;
  if (video) {
    decoded.video = std::make_shared<const std::vector<std::uint8_t>>(body.begin(), body.end());
    if (!VideoPlayer::Probe(decoded.video, decoded.info, decoded.error)) decoded.video = nullptr;
    return decoded;
  }
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(body.data());
  // Capped at 2^30 so that the conversion to int cannot overflow.
  const int size = static_cast<int>(std::min<std::size_t>(body.size(), 1u << 30));
  int width = 0, height = 0, channels = 0;
  // Reads the size from the header without decoding the pixels, so an oversized picture is refused
  // before memory is taken for it.
  if (!stbi_info_from_memory(bytes, size, &width, &height, &channels)) {
    decoded.error = "the picture does not decode";
  } else if (width > kMaxPictureSide || height > kMaxPictureSide) {
    decoded.error = "the picture is too large (" + std::to_string(width) + "x" + std::to_string(height) + ")";
  } else {
    decoded.picture = Picture::FromMemory({bytes, body.size()}, "ad picture " + url);
    if (!decoded.picture) decoded.error = "the picture does not decode";
  }
  return decoded;
}

std::string Why(const HttpResponse& response) {
  return response.error.empty() ? "HTTP " + std::to_string(response.status) : response.error;
}

}  // namespace

// What the loads share. It must be owned by a shared_ptr, because the callbacks get their weak
// reference from weak_from_this.
struct VastAdSource::State : std::enable_shared_from_this<State> {
  State(HttpClient& client, VastSourceSettings s, std::shared_ptr<MainThreadQueue> q)
      : http(client), tracking(client), settings(std::move(s)), queue(std::move(q)) {}

  // Held by reference, so the client must outlive the source.
  HttpClient& http;
  AdTracking tracking;
  const VastSourceSettings settings;
  const std::shared_ptr<MainThreadQueue> queue;
  SerialWorker worker{
      SerialWorker::AtExit::DropPending};  // last: destroyed first, so no job outlives the rest

  const std::string& TagUrl(AdFormat format) const {
    switch (format) {
      case AdFormat::Interstitial:
        return settings.interstitialUrl;
      case AdFormat::Rewarded:
        return settings.rewardedUrl;
      case AdFormat::Banner:
        break;
    }
    return settings.bannerUrl;
  }

  // `then` runs on the main thread with what `work` made on the worker, unless the source is gone by then.
  template <class Work, class Then>
  void OffMainThread(Work work, Then then) {
    // The job carries the queue itself and does not lock the state on the worker. If it did, it
    // could become the last owner there, and the state's destructor would then join the worker
    // from its own thread.
    worker.Post([alive = weak_from_this(), queue = queue, work = std::move(work), then = std::move(then)] {
      // The shared pointer lets the posted function be copied without copying the result, which
      // can be a whole video; the result is moved out when it runs.
      auto result = std::make_shared<decltype(work())>(work());
      queue->Post([alive, then, result] {
        if (const auto state = alive.lock()) then(*state, std::move(*result));
      });
    });
  }

  void FetchDocument(const LoadPtr& load, const std::string& url) {
    // Recorded before sending, so a wrapper that points back at this very document is recognised.
    load->visited.push_back(url);
    HttpRequest request;
    request.url = url;
    request.timeout = settings.timeout;
    request.maxResponseBytes = settings.maxDocumentBytes;
    http.Send(std::move(request), [alive = weak_from_this(), load](const HttpResponse& response) {
      if (const auto state = alive.lock()) state->OnDocument(load, response);
    });
  }

  void OnDocument(const LoadPtr& load, const HttpResponse& response) {
    if (!response.ok()) {
      const bool wrapped = load->wrappers > 0;
      // A failed ad tag gets code 0, which Fail does not report: no document has been read yet, so
      // there are no error addresses.
      Fail(load, wrapped ? vast_error::kWrapperRequest : 0,
           (wrapped ? "the wrapped document failed: " : "the ad tag failed: ") + Why(response));
      return;
    }
    // The body is copied into the job because the response is only borrowed for the length of this
    // callback.
    OffMainThread([text = response.body] { return ParseVast(text); },
                  [load](State& state, VastParse parse) { state.OnParsed(load, std::move(parse)); });
  }

  void OnParsed(const LoadPtr& load, VastParse parse) {
    if (!parse.document) {
      Fail(load, parse.errorCode, parse.error);
      return;
    }
    const VastDocument& document = *parse.document;
    if (document.ads.empty()) {
      // An empty first document is plain "no fill" for the caller, but the error addresses it
      // lists are still told.
      Fail(load, vast_error::kNoAdsAfterWrapper, load->wrappers > 0 ? "no ad after the wrappers" : "no fill",
           document.errors);
      return;
    }
    Choice first;
    std::vector<std::string> skippedErrors;
    // Takes the ads in document order and stops at the first that is a wrapper or has a usable
    // creative. Inline ads passed over on the way leave their error addresses in skippedErrors,
    // used if the list runs out.
    for (const VastAd& ad : document.ads) {
      if (ad.wrapper) {
        FollowWrapper(load, ad);
        return;
      }
      Choice choice = Choose(ad, load->request);
      if (choice.plan) {
        FetchMedia(load, std::make_shared<const Plan>(std::move(*choice.plan)));
        return;
      }
      // The first reason is kept for the final failure, with code 0 meaning none kept yet; later
      // ads add just their error addresses.
      if (first.errorCode == 0) first = std::move(choice);
      Append(skippedErrors, ad.errors);
    }
    Fail(load, first.errorCode, first.error, skippedErrors);
  }

  void FollowWrapper(const LoadPtr& load, const VastAd& wrapper) {
    // With a depth of 2, wrappers are followed at counts 0 and 1, and the third is refused at 2. A
    // wrapper that forbids further ones stops the chain earlier, and the message then gives 0 as
    // the limit.
    if (!load->mayWrap || load->wrappers >= settings.maxWrapperDepth) {
      Fail(
          load, vast_error::kWrapperLimit,
          "more wrappers than allowed (" + std::to_string(load->mayWrap ? settings.maxWrapperDepth : 0) + ")",
          wrapper.errors);
      return;
    }
    if (std::find(load->visited.begin(), load->visited.end(), wrapper.adTagUri) != load->visited.end()) {
      Fail(load, vast_error::kWrapperLimit, "the wrappers loop", wrapper.errors);
      return;
    }
    // Gathered after the checks above, which pass the refused wrapper's error addresses to Fail
    // themselves; gathering first would report them twice.
    Append(load->impressions, wrapper.impressions);
    Append(load->errors, wrapper.errors);
    for (const VastLinear& linear : wrapper.linears) {
      Append(load->tracking, linear.tracking);
      Append(load->tracking["click"], linear.clickTracking);
    }
    ++load->wrappers;
    // Applies to the next wrapper, not to this one, and replaces what the wrapper before it said.
    load->mayWrap = wrapper.followAdditionalWrappers;
    FetchDocument(load, wrapper.adTagUri);
  }

  void FetchMedia(const LoadPtr& load, const PlanPtr& plan) {
    HttpRequest request;
    request.url = plan->mediaUrl;
    request.timeout = settings.timeout;
    request.maxResponseBytes = settings.maxMediaBytes;
    // The callback shares ownership of load and plan, as OnParsed has returned by the time the
    // media arrives.
    http.Send(std::move(request), [alive = weak_from_this(), load, plan](const HttpResponse& response) {
      if (const auto state = alive.lock()) state->OnMedia(load, plan, response);
    });
  }

  void OnMedia(const LoadPtr& load, const PlanPtr& plan, const HttpResponse& response) {
    if (!response.ok()) {
      // The inline ad's error addresses go along here because load->errors holds those of the
      // wrappers.
      Fail(load, vast_error::kMediaNotFound, "the media failed: " + Why(response), plan->creative.errorUrls);
      return;
    }
    OffMainThread(
        [video = plan->video, body = response.body, url = plan->mediaUrl] {
          return Decode(video, body, url);
        },
        [load, plan](State& state, Decoded decoded) { state.OnDecoded(load, *plan, std::move(decoded)); });
  }

  void OnDecoded(const LoadPtr& load, const Plan& plan, Decoded decoded) {
    if (!decoded.error.empty()) {
      Fail(load, vast_error::kMediaDisplay, (plan.video ? "the video does not play: " : "") + decoded.error,
           plan.creative.errorUrls);
      return;
    }
    AdCreative creative = plan.creative;
    if (plan.video) {
      creative.video = std::move(decoded.video);
      // The length stated in the document comes first, then the one found in the file; with
      // neither, the creative keeps its default.
      if (plan.duration)
        creative.duration = *plan.duration;
      else if (decoded.info.duration > 0)
        creative.duration = decoded.info.duration;
      // The size read from the video replaces the one the document stated.
      creative.width = decoded.info.width;
      creative.height = decoded.info.height;
      // Must follow the choice of duration, which the offset is worked out against.
      if (!plan.skipOffset.empty()) creative.skipOffset = ParseSkipOffset(plan.skipOffset, creative.duration);
    } else {
      creative.picture = std::move(decoded.picture);
      // If either side is missing, both come from the picture, so the proportions are its own.
      if (creative.width <= 0 || creative.height <= 0) {
        creative.width = creative.picture->width();
        creative.height = creative.picture->height();
      }
    }
    // What the wrappers asked to be told.
    Append(creative.impressionUrls, load->impressions);
    Append(creative.errorUrls, load->errors);
    Append(creative.trackingUrls, load->tracking);
    // Drops events without addresses, such as the "click" entries made by indexing when an ad or
    // wrapper had no click tracking.
    std::erase_if(creative.trackingUrls, [](const auto& entry) { return entry.second.empty(); });
    log::Info("vast: {} ad '{}' loaded", AdFormatName(load->request.format), creative.id);
    Deliver(load, std::move(creative), {});
  }

  // Tells the error addresses gathered so far, and `more`, what went wrong; then ends the load.
  void Fail(const LoadPtr& load, int code, const std::string& reason,
            const std::vector<std::string>& more = {}) {
    // A copy, so the addresses in `more` do not mix with those of the load.
    std::vector<std::string> urls = load->errors;
    Append(urls, more);
    if (code > 0) tracking.Fire(urls, code);
    log::Info("vast: no {} ad: {}{}", AdFormatName(load->request.format), reason,
              code > 0 ? " (VAST error " + std::to_string(code) + ")" : "");
    Deliver(load, std::nullopt, reason);
  }

  static void Deliver(const LoadPtr& load, std::optional<AdCreative> creative, std::string error) {
    // Clears the callback before calling it, so a load is answered at most once, even if the
    // callback leads back here; an empty callback is skipped.
    if (AdSource::Done done = std::exchange(load->done, nullptr)) done(std::move(creative), std::move(error));
  }
};

VastAdSource::VastAdSource(HttpClient& http, VastSourceSettings settings)
    : VastAdSource(http, std::move(settings), Engine::Current().queue()) {}

VastAdSource::VastAdSource(HttpClient& http, VastSourceSettings settings,
                           std::shared_ptr<MainThreadQueue> queue)
    : state_(std::make_shared<State>(http, std::move(settings), std::move(queue))) {}

// The answers still on their way find the state gone and drop themselves.
VastAdSource::~VastAdSource() = default;

// A format without a tag address is not served, and Load answers a request for one with an error.
bool VastAdSource::Serves(AdFormat format) const {
  return !state_->TagUrl(format).empty();
}

void VastAdSource::Load(const AdRequest& request, Done done) {
  // Shared because the HTTP callbacks, worker jobs and queued functions of the chain pass it on to
  // one another.
  auto load = std::make_shared<PendingLoad>();
  load->request = request;
  load->done = std::move(done);
  const std::string& url = state_->TagUrl(request.format);
  if (url.empty()) {
    // Answered through the queue so that done does not run inside Load, before the caller has
    // finished its own bookkeeping; the weak reference drops the answer if the source goes first.
    state_->queue->Post([alive = std::weak_ptr<State>(state_), load] {
      if (alive.lock())
        State::Deliver(load, std::nullopt,
                       std::string("no ad tag address for ") + AdFormatName(load->request.format));
    });
    return;
  }
  state_->FetchDocument(load, url);
}

}  // namespace truck
