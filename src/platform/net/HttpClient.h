#pragma once
// A small asynchronous HTTP client: GET of a text document and POST of a body, run by libcurl on one
// worker thread (several requests at a time), with a timeout and a size limit per request. The caller's
// callback runs on the main thread, through the engine's main-thread queue, at a frame after the request
// ended; it is never called inside Send nor on the worker thread.
//
// Only http and https URLs are fetched (redirects included); any other URL fails with an error answer,
// delivered like every other answer. Loopback addresses never go through a proxy.
//
// Destroying the client aborts what is still running; the callbacks of those requests are not called.
// Answers already handed to the queue still run, so callbacks hold their objects through Ref<T>.
//
// A sequence can wait for an answer; the awaitable is a named local, not a temporary (GCC 12 corrupts a
// temporary awaitable holding a capturing lambda when the sequence is destroyed while it waits):
//   auto request = HttpClient::Current().Get(url);
//   const WaitUntil answered{[request] { return request->done(); }};
//   co_await answered;
//   if (request->response().ok()) ...
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/EngineSystem.h"

namespace truck {

class Engine;
class MainThreadQueue;

struct HttpRequest {
  enum class Method { Get, Post };
  Method method = Method::Get;
  std::string url;
  std::string body;  // POST only
  std::vector<std::pair<std::string, std::string>> headers;
  std::chrono::milliseconds timeout{10000};  // the whole exchange, connection included
  std::size_t maxResponseBytes = 1 << 20;    // a longer answer fails instead of being cut
  bool followRedirects = true;               // GET only; a POST never follows one
};

struct HttpResponse {
  long status = 0;    // the HTTP status; 0 when no answer arrived
  std::string body;   // empty when the exchange failed
  std::string error;  // why the exchange failed (transport, timeout, size); empty when an answer arrived
  bool ok() const { return error.empty() && status >= 200 && status < 300; }
};

// The answer of one request, for callers that poll instead of taking a callback. Main thread only.
class HttpOperation {
 public:
  bool done() const { return done_; }
  const HttpResponse& response() const { return response_; }

 private:
  friend class HttpClient;
  bool done_ = false;
  HttpResponse response_;
};

class HttpClient final : public EngineSystem {
 public:
  using Callback = std::function<void(const HttpResponse&)>;

  // Answers go to the given queue (the engine's, for the engine-wide client).
  explicit HttpClient(std::shared_ptr<MainThreadQueue> queue);
  explicit HttpClient(Engine& engine);
  ~HttpClient() override;
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // The running engine's client, made on first use.
  static HttpClient& Current();

  void Send(HttpRequest request, Callback callback);
  std::shared_ptr<const HttpOperation> Send(HttpRequest request);

  // Shorthands.
  std::shared_ptr<const HttpOperation> Get(std::string url);
  void Get(std::string url, Callback callback);
  void PostJson(std::string url, std::string body, Callback callback);

  // Requests sent whose callbacks have not yet been handed to the queue.
  std::size_t inFlight() const;

 private:
  struct Worker;
  std::unique_ptr<Worker> worker_;
};

}  // namespace truck
