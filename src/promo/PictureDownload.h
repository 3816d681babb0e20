#pragma once
// One picture fetched over HTTP and decoded (PNG or JPEG) on a thread of its own, so neither the transfer
// nor the decoding holds up the frame. The result is written on the main thread, through the engine's
// main-thread queue, at a frame after the download ended; a sequence waits for `done`:
//   const auto download = DownloadPicture(url, timeout);
//   const WaitUntil arrived{[download] { return download->done; }};
//   co_await arrived;
#include <chrono>
#include <memory>
#include <string>

#include "platform/ui/Picture.h"

namespace truck {

struct PictureDownload {
  bool done = false;
  PicturePtr picture;  // null when the download or the decoding failed
  std::string error;   // why, when it failed
};

std::shared_ptr<const PictureDownload> DownloadPicture(const std::string& url,
                                                       std::chrono::milliseconds timeout);

// The text of a failed HTTP exchange: the transport's error, or the status that was not a success.
struct HttpResponse;
std::string HttpErrorText(const HttpResponse& response);

}  // namespace truck
