/*
 * Turns a promotion document's address into a pending HTTP GET and, once the answer is done, into
 * either its body or a logged error.
 */
#include "promo/DocumentRequest.h"

#include <chrono>

#include "platform/log/Log.h"
#include "platform/net/HttpClient.h"
#include "promo/PictureDownload.h"

namespace truck {

std::shared_ptr<const HttpOperation> RequestDocument(const std::string& url, float timeoutSeconds) {
  HttpRequest request;
  request.url = url;
  request.timeout = std::chrono::milliseconds(static_cast<long long>(timeoutSeconds * 1000.0f));
  return HttpClient::Current().Send(std::move(request));
}

// The pointer refers to the body held by the answer, so keep the answer alive while using it.
const std::string* DocumentBody(const HttpOperation& answer) {
  if (answer.response().ok()) return &answer.response().body;
  log::Error("promotion: {}", HttpErrorText(answer.response()));
  return nullptr;
}

}  // namespace truck
