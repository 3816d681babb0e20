/*
 * Queues HTTP requests from callers and runs them with libcurl on one worker thread. Add puts a
 * job into a locked list and wakes the worker; Run takes the list, Start turns each job into a
 * curl transfer, Finish builds its response, and Deliver posts the callback to the main-thread
 * queue. Only the incoming list and the stop flag are shared under the mutex, and the in-flight
 * count is atomic; the curl handles stay with the worker while it runs.
 */
#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

#include "platform/engine/Engine.h"
#include "platform/engine/MainThreadQueue.h"

namespace truck {
namespace {

// call_once lets several clients be constructed, even on different threads, with a single global
// initialisation.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// Printable ASCII only: a URL or header built from outside text can never smuggle a line break.
bool Printable(std::string_view text, bool allowSpace) {
  for (const char c : text) {
    if (c == ' ' && allowSpace) continue;
    // Bytes above 127 are refused whether char is signed (they are negative, so below the space)
    // or unsigned. 127 is the DEL control character.
    if (c <= ' ' || c >= 127) return false;
  }
  return true;
}

// Returns the reason for refusal, or an empty string when the request may be sent. A colon in a
// header name is refused because it would end the name early and move the rest into the value.
std::string CheckRequest(const HttpRequest& request) {
  if (!(StartsWithNoCase(request.url, "http://") || StartsWithNoCase(request.url, "https://")) ||
      !Printable(request.url, false))
    return "refused URL (only printable http and https URLs are fetched)";
  for (const auto& [name, value] : request.headers)
    if (name.empty() || !Printable(name, false) || name.find(':') != std::string::npos ||
        !Printable(value, true))
      return "refused header (printable ASCII only)";
  return {};
}

// The user's proxy exceptions plus loopback, which never goes through a proxy.
std::string NoProxyList() {
  std::string list;
  for (const char* name : {"no_proxy", "NO_PROXY"})
    if (const char* value = std::getenv(name); value && *value) {
      list = value;
      break;
    }
  if (!list.empty()) list += ',';
  return list + "localhost,127.0.0.1,::1";
}

}  // namespace

struct HttpClient::Worker {
  struct Job {
    HttpRequest request;
    Callback callback;
  };
  // Lives on the heap at a fixed address because curl holds raw pointers to it and to its error
  // buffer. The easy handle is cleaned up before the header list it refers to.
  struct Transfer {
    Job job;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    bool tooLarge = false;
    char error[CURL_ERROR_SIZE] = {};
    ~Transfer() {
      if (easy) curl_easy_cleanup(easy);
      if (headers) curl_slist_free_all(headers);
    }
  };

  explicit Worker(std::shared_ptr<MainThreadQueue> q) : queue(std::move(q)), noProxy(NoProxyList()) {
    // The thread starts last, since Run uses the multi handle at once.
    InitCurlOnce();
    multi = curl_multi_init();
    thread = std::thread([this] { Run(); });
  }

  ~Worker() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    // Ends the worker's poll early instead of letting it sleep out its second. The multi handle
    // may go only after the join.
    curl_multi_wakeup(multi);
    thread.join();
    curl_multi_cleanup(multi);
  }

  void Add(Job job) {
    // Counted before the job becomes visible; otherwise the worker could finish it first and wrap
    // the unsigned count below zero.
    ++inFlight;
    {
      std::lock_guard lock(mutex);
      incoming.push_back(std::move(job));
    }
    curl_multi_wakeup(multi);
  }

  void Deliver(Callback callback, HttpResponse response) {
    if (callback)
      queue->Post([callback = std::move(callback), response = std::move(response)] { callback(response); });
    // Lowered after the post, so a finished request leaves the count only once its callback is in
    // the queue.
    --inFlight;
  }

  static std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    // Checked before appending, so body never exceeds the limit: with 1048576 allowed and 1040000
    // held, a chunk of 16384 is refused. This also covers answers that announce no length.
    if (transfer.body.size() + bytes > transfer.job.request.maxResponseBytes) {
      transfer.tooLarge = true;
      return 0;  // stops the transfer with a write error
    }
    transfer.body.append(data, bytes);
    return bytes;
  }

  void Start(Job job) {
    if (std::string refused = CheckRequest(job.request); !refused.empty()) {
      // A refused request takes the same path as a finished one, so its callback is still posted
      // and the count still falls.
      Deliver(std::move(job.callback), HttpResponse{0, {}, std::move(refused)});
      return;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->job = std::move(job);
    const HttpRequest& request = transfer->job.request;
    CURL* easy = curl_easy_init();
    transfer->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for timeouts, which is unsuitable in a threaded program.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_NOPROXY, noProxy.c_str());
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxResponseBytes));
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Worker::OnData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    if (request.method == HttpRequest::Method::Post) {
      // The size must be set before COPYPOSTFIELDS, which copies that many bytes; without it the
      // body would end at its first zero byte.
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
      curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request.body.c_str());
      // A POST is sent once, as it is: no "100 continue" round trip, no redirect turning it into a GET.
      transfer->headers = curl_slist_append(transfer->headers, "Expect:");
    } else {
      curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
      curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
      curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    }
    for (const auto& [name, value] : request.headers)
      transfer->headers = curl_slist_append(transfer->headers, (name + ": " + value).c_str());
    if (transfer->headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    curl_multi_add_handle(multi, easy);
    active.emplace(easy, std::move(transfer));
  }

  void Finish(CURL* easy, CURLcode code) {
    // Taking the transfer out of the map keeps it alive until this function returns. Its handle
    // leaves the multi handle before the destructor cleans it up.
    auto node = active.extract(easy);
    if (node.empty()) return;
    std::unique_ptr<Transfer> transfer = std::move(node.mapped());
    curl_multi_remove_handle(multi, easy);
    HttpResponse response;
    // An HTTP error such as 404 also arrives as CURLE_OK: it gives status 404, a body and no
    // error.
    if (code == CURLE_OK) {
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
      response.body = std::move(transfer->body);
    } else if (transfer->tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      response.error =
          "response larger than " + std::to_string(transfer->job.request.maxResponseBytes) + " bytes";
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
      response.error = "timed out after " + std::to_string(transfer->job.request.timeout.count()) + " ms";
    } else {
      response.error = transfer->error[0] ? transfer->error : curl_easy_strerror(code);
    }
    Deliver(std::move(transfer->job.callback), std::move(response));
  }

  void Run() {
    for (;;) {
      std::vector<Job> jobs;
      {
        std::lock_guard lock(mutex);
        if (stopping) break;
        // Swapped out so that Start runs without the lock and Add never waits for curl work.
        jobs.swap(incoming);
      }
      for (auto& job : jobs) Start(std::move(job));
      int running = 0;
      curl_multi_perform(multi, &running);
      int left = 0;
      // The handle and result are passed as values because message is no longer valid once Finish
      // removes the handle.
      while (CURLMsg* message = curl_multi_info_read(multi, &left))
        if (message->msg == CURLMSG_DONE) Finish(message->easy_handle, message->data.result);
      // Sleeps until there is socket activity, a timeout is due, a wakeup comes or one second
      // passes. A wakeup sent just before this call is not lost; it makes the poll return at once.
      curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Aborted: their callbacks are dropped with the client.
    for (auto& [easy, transfer] : active) curl_multi_remove_handle(multi, easy);
    active.clear();
  }

  std::shared_ptr<MainThreadQueue> queue;
  const std::string noProxy;
  CURLM* multi = nullptr;
  std::mutex mutex;
  std::vector<Job> incoming;
  bool stopping = false;
  std::atomic<std::size_t> inFlight{0};
  std::map<CURL*, std::unique_ptr<Transfer>> active;  // worker thread only
  std::thread thread;
};

HttpClient::HttpClient(std::shared_ptr<MainThreadQueue> queue)
    : worker_(std::make_unique<Worker>(std::move(queue))) {}

HttpClient::HttpClient(Engine& engine) : HttpClient(engine.queue()) {}

// Defined here, where Worker is a complete type, as unique_ptr needs to delete it.
HttpClient::~HttpClient() = default;

HttpClient& HttpClient::Current() {
  return Engine::Current().System<HttpClient>();
}

void HttpClient::Send(HttpRequest request, Callback callback) {
  worker_->Add({std::move(request), std::move(callback)});
}

std::shared_ptr<const HttpOperation> HttpClient::Send(HttpRequest request) {
  auto operation = std::make_shared<HttpOperation>();
  Send(std::move(request), [operation](const HttpResponse& response) {
    // The lambda shares ownership, so the operation outlives a caller that drops it. The response
    // is stored before done_ is set.
    operation->response_ = response;
    operation->done_ = true;
  });
  return operation;
}

std::shared_ptr<const HttpOperation> HttpClient::Get(std::string url) {
  HttpRequest request;
  request.url = std::move(url);
  return Send(std::move(request));
}

void HttpClient::Get(std::string url, Callback callback) {
  HttpRequest request;
  request.url = std::move(url);
  Send(std::move(request), std::move(callback));
}

void HttpClient::PostJson(std::string url, std::string body, Callback callback) {
  HttpRequest request;
  request.method = HttpRequest::Method::Post;
  request.url = std::move(url);
  request.body = std::move(body);
  request.headers.emplace_back("Content-Type", "application/json");
  Send(std::move(request), std::move(callback));
}

std::size_t HttpClient::inFlight() const {
  return worker_->inFlight.load();
}

}  // namespace truck
