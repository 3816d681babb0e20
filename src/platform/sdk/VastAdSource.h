#pragma once
// An ad server that speaks IAB VAST 4 over HTTP(S): one ad tag address per format. The document's first
// usable ad is taken (wrappers followed up to a depth), its media fetched and checked before the ad
// counts as loaded: a video creative must open in the decoder, a picture must decode. Banners come from
// a companion or non-linear static picture of about the slot's size.
//
// Everything runs off the main thread (HTTP on the client's worker, decoding on a worker of its own);
// `done` arrives on the main thread. A server error (HTTP status, timeout, truncated or malformed XML,
// no ad, no playable media) ends the load with an error naming the cause, and fires the document's
// error addresses with the VAST error code.
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "platform/sdk/AdSource.h"

namespace truck {

class HttpClient;
class MainThreadQueue;

struct VastSourceSettings {
  std::string interstitialUrl;  // ad tag addresses; empty: the format is not served
  std::string rewardedUrl;
  std::string bannerUrl;
  std::chrono::milliseconds timeout{8000};    // per HTTP exchange
  std::size_t maxDocumentBytes = 256 * 1024;  // a VAST document
  std::size_t maxMediaBytes = 16 << 20;       // a video or picture creative
  int maxWrapperDepth = 5;                    // wrappers followed before giving up
};

class VastAdSource final : public AdSource {
 public:
  // Answers through the current engine's main-thread queue.
  VastAdSource(HttpClient& http, VastSourceSettings settings);
  VastAdSource(HttpClient& http, VastSourceSettings settings, std::shared_ptr<MainThreadQueue> queue);
  ~VastAdSource() override;
  VastAdSource(const VastAdSource&) = delete;
  VastAdSource& operator=(const VastAdSource&) = delete;

  std::string name() const override { return "vast"; }
  bool Serves(AdFormat format) const override;
  void Load(const AdRequest& request, Done done) override;

 private:
  struct State;
  std::shared_ptr<State> state_;  // shared with the answers in flight, which check it is still alive
};

}  // namespace truck
