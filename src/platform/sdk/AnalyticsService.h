#pragma once
// Stand-in for the third-party analytics SDK: progression and design events, durable until a collector
// has acknowledged them.
//
// Settings come from `analytics/settings.json` under the asset root:
//   {"gameKey": "...", "secretKey": "...", "collectorUrl": "https://...", "batchSize": 20,
//    "flushInterval": 20, "maxRetryInterval": 300, "requestTimeout": 10}
// The keys are never written to the log. Without a usable collector URL (missing, not http/https) events
// are only recorded; that is also the test double: tests read the rows with OutboxRows().
//
// Every event is written to the table `analytics_outbox(id, body, created)` of the progress store's
// database before the Add call returns, so a crash or kill loses no event. When the store has no database
// (the in-memory store of unit tests) the outbox is an in-memory SQLite database owned by the service.
//
// Sending starts with Initialize(). The oldest events go out as a JSON array in one POST every
// flushInterval seconds of unscaled time, or at once when batchSize events wait. The body is signed with
// HMAC-SHA256 keyed by the secret key (header X-Analytics-Signature, lowercase hex); the game key goes in
// X-Analytics-Key. One batch is in flight at a time; its rows are deleted only after a 2xx answer, so a
// batch is never sent again once acknowledged. A failed send (no connection, timeout, any other status)
// keeps the rows and retries after flushInterval, doubling up to maxRetryInterval. A batch still in
// flight when the engine shuts down is sent again next run; every event carries a unique "id" so the
// collector can drop such a repeat.
//
// The game's calls never wait for the network: the HTTP exchange runs on a worker thread and its answer
// comes back through the main-thread queue. Main thread only.
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/EngineSystem.h"

namespace truck {

class Engine;
class HttpClient;
struct HttpResponse;

struct AnalyticsSettings {
  std::string gameKey;
  std::string secretKey;
  std::string collectorUrl;       // empty: record only
  int batchSize = 20;             // 1..1000
  double flushInterval = 20;      // seconds between sends, at least 0.1
  double maxRetryInterval = 300;  // longest wait after repeated failures
  double requestTimeout = 10;     // seconds for one POST

  // Reads the settings file. A missing or malformed file is logged as an error and gives the defaults
  // (nothing is sent); out-of-range numbers are clamped; a collector URL that is not http(s) is dropped.
  static AnalyticsSettings Load(const std::filesystem::path& file);
};

// The SDK's own progression statuses.
enum class ProgressionStatus { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };

// The answers of a platform's tracking-permission prompt.
enum class TrackingAuthorization { NotDetermined, Restricted, Denied, Authorized };

struct OutboxRow {
  std::int64_t id = 0;
  std::string body;    // one event as a JSON object
  double created = 0;  // seconds since the Unix epoch
};

class AnalyticsService final : public EngineSystem {
 public:
  using TrackingListener = std::function<void(TrackingAuthorization)>;

  // Settings from the engine's asset root.
  explicit AnalyticsService(Engine& engine);
  AnalyticsService(Engine& engine, AnalyticsSettings settings);
  ~AnalyticsService() override;
  AnalyticsService(const AnalyticsService&) = delete;
  AnalyticsService& operator=(const AnalyticsService&) = delete;

  // The running engine's service, made from the settings file on first use.
  static AnalyticsService& Current();
  // Makes the engine's service with these settings; when one exists already it is kept (logged).
  static AnalyticsService& Install(Engine& engine, AnalyticsSettings settings);

  // Starts sending (when a collector is configured). A second call does nothing.
  void Initialize();
  bool initialized() const { return initialized_; }

  // Record one event; false (and an error logged) when it could not be recorded. Events recorded before
  // Initialize() wait in the outbox.
  bool AddProgressionEvent(ProgressionStatus status, std::string_view progression);
  bool AddDesignEvent(std::string_view eventName, float value);

  // Whether this platform asks the player for tracking permission. A desktop never does.
  bool asksForTracking() const { return scriptedAnswer_.has_value(); }
  // Asks for tracking permission. A desktop has no such prompt: the listener is told NotDetermined at
  // once, inside this call, on the main thread. Where a prompt exists the answer arrives at a later frame,
  // on the main thread.
  void RequestTrackingAuthorization(TrackingListener listener);
  // Test double: behave like a platform that prompts, whose player gives this answer.
  void ScriptTrackingPrompt(TrackingAuthorization answer) { scriptedAnswer_ = answer; }

  // The waiting events, oldest first.
  std::vector<OutboxRow> OutboxRows() const;
  std::size_t outboxSize() const;
  bool sendsEvents() const { return !settings_.collectorUrl.empty(); }
  bool batchInFlight() const { return inFlight_; }

  void AfterUpdate() override;

 private:
  struct DatabaseCloser {
    void operator()(sqlite3* database) const { sqlite3_close_v2(database); }
  };

  bool Record(std::string_view kind, nlohmann::json event);
  bool RemoveAcknowledged();
  void SendBatch(double now);
  void OnAnswer(const std::vector<std::int64_t>& ids, const HttpResponse& response);

  Engine& engine_;
  AnalyticsSettings settings_;
  std::unique_ptr<sqlite3, DatabaseCloser> ownDatabase_;  // only without a progress database
  sqlite3* database_ = nullptr;
  bool ready_ = false;  // the outbox table exists
  std::string session_;
  std::optional<TrackingAuthorization> scriptedAnswer_;

  bool initialized_ = false;
  bool inFlight_ = false;
  int failures_ = 0;
  double nextFlush_ = 0;
  double retryAt_ = 0;
  std::size_t waiting_ = 0;
  std::vector<std::int64_t> acknowledged_;  // delivered, removal from the outbox still owed

  std::unique_ptr<HttpClient> http_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // answers check it before touching us
};

}  // namespace truck
