/*
 * Fetches a picture in three hops that share one PictureDownload: the HTTP callback, a decoding
 * job on a worker, and a job posted back to the main-thread queue that fills in the result. A
 * failed transfer ends in the callback and does not reach the worker. Callers poll `done`, so each
 * path writes the picture or the error before setting it.
 */
#include "promo/PictureDownload.h"

#include <cstdint>
#include <span>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/EngineSystem.h"
#include "platform/net/HttpClient.h"
#include "platform/sdk/SerialWorker.h"

namespace truck {
namespace {

// The engine's thread for decoding downloaded pictures, made on first use. Decodings still waiting when
// the engine goes are dropped: nobody would take their pictures any more.
class PictureDecoder final : public EngineSystem {
 public:
  explicit PictureDecoder(Engine& engine) : queue_(engine.queue()) {}

  void Decode(std::string bytes, std::string url, std::shared_ptr<PictureDownload> download) {
    // The job owns the bytes and shares ownership of the queue and the download, so it does not
    // depend on the caller keeping the result.
    worker_.Post([queue = queue_, bytes = std::move(bytes), url = std::move(url), download]() mutable {
      const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
      PicturePtr picture = Picture::FromMemory(std::span(data, bytes.size()), url);
      // The worker does not write to the download itself; this second job does, on the queue where
      // waiting sequences read it.
      queue->Post([download, picture = std::move(picture)]() mutable {
        // The null test has to precede the move, which takes the pointer out of `picture`.
        if (!picture) download->error = "not a PNG or JPEG picture";
        download->picture = std::move(picture);
        download->done = true;
      });
    });
  }

 private:
  std::shared_ptr<MainThreadQueue> queue_;
  SerialWorker worker_{SerialWorker::AtExit::DropPending};
};

}  // namespace

std::string HttpErrorText(const HttpResponse& response) {
  return response.error.empty() ? "HTTP status " + std::to_string(response.status) : response.error;
}

std::shared_ptr<const PictureDownload> DownloadPicture(const std::string& url,
                                                       std::chrono::milliseconds timeout) {
  auto download = std::make_shared<PictureDownload>();
  HttpRequest request;
  request.url = url;
  request.timeout = timeout;
  // 8 << 20 is 8,388,608 bytes, or 8 MiB.
  request.maxResponseBytes = 8 << 20;
  HttpClient::Current().Send(std::move(request), [download, url](const HttpResponse& response) {
    if (!response.ok()) {
      download->error = HttpErrorText(response);
      download->done = true;
      return;
    }
    Engine::Current().System<PictureDecoder>().Decode(response.body, url, download);
  });
  return download;
}

}  // namespace truck
