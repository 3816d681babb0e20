/*
 * Writes each event to an SQLite table first and treats delivery as a later, separate step. Record
 * inserts the row and raises waiting_; AfterUpdate decides from waiting_, inFlight_, nextFlush_
 * and retryAt_ whether SendBatch runs; OnAnswer then either sets a retry time or moves the batch's
 * ids to acknowledged_ and deletes their rows. waiting_ is a cached count, so a frame with nothing
 * to send needs no query. Initialize has to be called before anything is sent, while recording
 * works from construction on.
 */
#include "platform/sdk/AnalyticsService.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Signature.h"
#include "platform/store/SqliteKeyValueStore.h"

namespace truck {
namespace {

using Json = nlohmann::json;

constexpr const char* kSettingsFile = "analytics/settings.json";

// Finalizes the statement on every way out of a function, early returns included, so none stays
// open on a database that may belong to the store.
struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// A refused statement is logged here and comes back as null, so callers test the result before
// they bind or step.
Statement Prepare(sqlite3* database, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(database, sql, -1, &statement, nullptr) != SQLITE_OK) {
    log::Error("analytics: outbox statement refused: {}", sqlite3_errmsg(database));
    sqlite3_finalize(statement);
    return nullptr;
  }
  return Statement(statement);
}

double UnixSeconds() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

// Two digits per byte: RandomHex(8) gives the 16 characters of a session, RandomHex(16) the 32 of
// an event id.
std::string RandomHex(int bytes) {
  static thread_local std::mt19937_64 generator{std::random_device{}()};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (int i = 0; i < bytes; ++i) {
    const auto byte = static_cast<unsigned>(generator() & 0xFF);
    hex += kHex[byte >> 4];
    hex += kHex[byte & 0xF];
  }
  return hex;
}

// Invalid UTF-8 in a caller's text is replaced, never thrown about.
std::string Dump(const Json& json) {
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Null stands for Undefined and for a number outside the enum; AddProgressionEvent refuses both.
const char* StatusName(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start:
      return "Start";
    case ProgressionStatus::Complete:
      return "Complete";
    case ProgressionStatus::Fail:
      return "Fail";
    case ProgressionStatus::Undefined:
      break;
  }
  return nullptr;
}

// Eight characters are enough for the longer prefix, and substr accepts an address shorter than
// that.
bool IsHttpUrl(const std::string& url) {
  std::string lower = url.substr(0, 8);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.starts_with("http://") || lower.starts_with("https://");
}

// The asset root wins when it holds the file, otherwise the first extra root that does. When none
// has it, the asset root's path is returned, and that is the path Load names in its error.
std::filesystem::path FindSettings(const EngineOptions& options) {
  std::filesystem::path file = options.assetRoot / kSettingsFile;
  for (const auto& root : options.extraAssetRoots)
    if (!std::filesystem::exists(file) && std::filesystem::exists(root / kSettingsFile))
      file = root / kSettingsFile;
  return file;
}

}  // namespace

AnalyticsSettings AnalyticsSettings::Load(const std::filesystem::path& file) {
  AnalyticsSettings settings;
  std::ifstream in(file);
  if (!in) {
    log::Error("analytics: no settings at {}; events are only recorded", file.string());
    return settings;
  }
  // With exceptions switched off, malformed text gives a discarded value, which is not an object
  // and so ends in the branch below.
  const Json json = Json::parse(in, nullptr, false);
  if (!json.is_object()) {
    log::Error("analytics: {} is not a JSON object; events are only recorded", file.string());
    return settings;
  }
  // A key that is absent or of the wrong type reads as empty here, or as the fallback in the
  // number reader, so one bad entry does not cost the others.
  const auto text = [&](const char* name) {
    const auto it = json.find(name);
    return it != json.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  const auto number = [&](const char* name, double fallback) {
    const auto it = json.find(name);
    return it != json.end() && it->is_number() ? it->get<double>() : fallback;
  };
  settings.gameKey = text("gameKey");
  settings.secretKey = text("secretKey");
  settings.collectorUrl = text("collectorUrl");
  // Clamped as a double before the cast, so a huge number cannot overflow the int: 5000 becomes
  // 1000, 0 becomes 1 and 2.7 becomes 2.
  settings.batchSize = static_cast<int>(std::clamp(number("batchSize", settings.batchSize), 1.0, 1000.0));
  settings.flushInterval = std::max(number("flushInterval", settings.flushInterval), 0.1);
  settings.maxRetryInterval = std::max(number("maxRetryInterval", settings.maxRetryInterval), 0.1);
  settings.requestTimeout = std::clamp(number("requestTimeout", settings.requestTimeout), 0.1, 120.0);
  if (!settings.collectorUrl.empty() && !IsHttpUrl(settings.collectorUrl)) {
    log::Error("analytics: the collector URL is not http or https; events are only recorded");
    settings.collectorUrl.clear();
  }
  return settings;
}

AnalyticsService::AnalyticsService(Engine& engine)
    : AnalyticsService(engine, AnalyticsSettings::Load(FindSettings(engine.options()))) {}

// Order matters here: the collector URL is settled first because sendsEvents() reads it, the table
// must exist before it is counted, and the count picks up rows left by an earlier run so that they
// go out without a new event.
AnalyticsService::AnalyticsService(Engine& engine, AnalyticsSettings settings)
    : engine_(engine), settings_(std::move(settings)), session_(RandomHex(8)) {
  // Every request carries the game key and a signature made with the secret key. Clearing the URL
  // turns sendsEvents() false, so no HTTP client is made and AfterUpdate returns early.
  if (!settings_.collectorUrl.empty() && (settings_.gameKey.empty() || settings_.secretKey.empty())) {
    log::Error("analytics: a collector needs both the game key and the secret key; events are only recorded");
    settings_.collectorUrl.clear();
  }
  if (auto* store = dynamic_cast<SqliteKeyValueStore*>(&engine.store())) database_ = store->database();
  if (!database_) {
    sqlite3* memory = nullptr;
    sqlite3_open(":memory:", &memory);
    // ownDatabase_ closes this handle; database_ only borrows it, just as it borrows the store's.
    ownDatabase_.reset(memory);
    database_ = memory;
  }
  char* error = nullptr;
  ready_ = sqlite3_exec(database_,
                        "CREATE TABLE IF NOT EXISTS analytics_outbox("
                        "id INTEGER PRIMARY KEY, body TEXT NOT NULL, created REAL NOT NULL)",
                        nullptr, nullptr, &error) == SQLITE_OK;
  if (!ready_) log::Error("analytics: the outbox could not be made: {}", error ? error : "unknown error");
  sqlite3_free(error);
  waiting_ = outboxSize();
  if (sendsEvents()) http_ = std::make_unique<HttpClient>(engine.queue());
}

AnalyticsService::~AnalyticsService() {
  *alive_ = false;
  http_.reset();  // aborts a batch in flight; its rows stay for the next run
}

AnalyticsService& AnalyticsService::Current() {
  return Engine::Current().System<AnalyticsService>();
}

AnalyticsService& AnalyticsService::Install(Engine& engine, AnalyticsSettings settings) {
  if (auto* existing = engine.GetSystem<AnalyticsService>()) {
    log::Error("analytics: the service was made already; its settings stay");
    return *existing;
  }
  return engine.AddSystem<AnalyticsService>(engine, std::move(settings));
}

void AnalyticsService::Initialize() {
  if (initialized_) return;
  initialized_ = true;
  // The first timed send comes one full interval after this call; a full batch can go out sooner.
  nextFlush_ = engine_.clock().unscaledTime() + settings_.flushInterval;
  log::Info(sendsEvents() ? "analytics: initialised, sending to the collector"
                          : "analytics: initialised, recording only");
}

bool AnalyticsService::AddProgressionEvent(ProgressionStatus status, std::string_view progression) {
  const char* name = StatusName(status);
  if (!name) {
    log::Error("analytics: progression event without a valid status dropped");
    return false;
  }
  if (progression.empty()) {
    log::Error("analytics: progression event without a name dropped");
    return false;
  }
  return Record("progression",
                {{"kind", "progression"}, {"status", name}, {"progression", std::string(progression)}});
}

bool AnalyticsService::AddDesignEvent(std::string_view eventName, float value) {
  if (eventName.empty()) {
    log::Error("analytics: design event without a name dropped");
    return false;
  }
  // JSON has no notation for NaN or infinity, and the library would write null in their place.
  if (!std::isfinite(value)) {
    log::Error("analytics: design event {} with a value that is not a number dropped", eventName);
    return false;
  }
  return Record("design", {{"kind", "design"}, {"name", std::string(eventName)}, {"value", value}});
}

bool AnalyticsService::Record(std::string_view kind, nlohmann::json event) {
  if (!ready_) {
    log::Error("analytics: no outbox; {} event dropped", kind);
    return false;
  }
  // The envelope every event shares.
  const double created = UnixSeconds();
  event["id"] = RandomHex(16);
  event["session"] = session_;
  event["time"] = created;
  const std::string text = Dump(event);

  const Statement insert = Prepare(database_, "INSERT INTO analytics_outbox(body, created) VALUES(?, ?)");
  if (!insert) return false;
  sqlite3_bind_text(insert.get(), 1, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  sqlite3_bind_double(insert.get(), 2, created);
  if (sqlite3_step(insert.get()) != SQLITE_DONE) {
    log::Error("analytics: {} event not recorded: {}", kind, sqlite3_errmsg(database_));
    return false;
  }
  // Raised only after the insert has succeeded, so the count does not run ahead of the table.
  ++waiting_;
  return true;
}

void AnalyticsService::RequestTrackingAuthorization(TrackingListener listener) {
  if (!listener) return;
  if (!scriptedAnswer_) {
    listener(TrackingAuthorization::NotDetermined);
    return;
  }
  // Goes through the queue instead of being called here. The closure owns both the listener and a
  // copy of the answer, so it does not need the service to be alive when it runs.
  engine_.queue()->Post([listener = std::move(listener), answer = *scriptedAnswer_] { listener(answer); });
}

std::vector<OutboxRow> AnalyticsService::OutboxRows() const {
  std::vector<OutboxRow> rows;
  if (!ready_) return rows;
  const Statement select = Prepare(database_, "SELECT id, body, created FROM analytics_outbox ORDER BY id");
  // The body column is declared NOT NULL, so its text can be made into a string without a null
  // check.
  while (select && sqlite3_step(select.get()) == SQLITE_ROW)
    rows.push_back({sqlite3_column_int64(select.get(), 0),
                    reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 1)),
                    sqlite3_column_double(select.get(), 2)});
  return rows;
}

// Counts the rows in the table, including delivered ones whose removal is still owed; waiting_
// leaves those out. A failed query counts as 0.
std::size_t AnalyticsService::outboxSize() const {
  if (!ready_) return 0;
  const Statement count = Prepare(database_, "SELECT COUNT(*) FROM analytics_outbox");
  if (!count || sqlite3_step(count.get()) != SQLITE_ROW) return 0;
  return static_cast<std::size_t>(sqlite3_column_int64(count.get(), 0));
}

// After a failure retryAt_ holds back even a full batch. Otherwise either the count or the time is
// enough: with batchSize 20, 20 waiting events go out on the next update, while 3 wait for
// nextFlush_.
void AnalyticsService::AfterUpdate() {
  if (!initialized_ || !http_ || inFlight_ || waiting_ == 0) return;
  const double now = engine_.clock().unscaledTime();
  if (now < retryAt_) return;
  const bool full = waiting_ >= static_cast<std::size_t>(settings_.batchSize);
  if (full || now >= nextFlush_) SendBatch(now);
}

// Deletes the rows listed in acknowledged_. The list is cleared only once the delete has
// succeeded, so after a failure the next call tries the same ids again; an empty list counts as
// success.
bool AnalyticsService::RemoveAcknowledged() {
  if (acknowledged_.empty()) return true;
  // The ids travel as one JSON array such as [4,5,6], which json_each unfolds into rows, so a
  // single bound parameter serves a list of any length.
  const std::string text = Json(acknowledged_).dump();
  const Statement remove =
      Prepare(database_, "DELETE FROM analytics_outbox WHERE id IN (SELECT value FROM json_each(?))");
  if (!remove) return false;
  sqlite3_bind_text(remove.get(), 1, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(remove.get()) != SQLITE_DONE) {
    log::Error("analytics: delivered events not removed from the outbox: {}", sqlite3_errmsg(database_));
    return false;
  }
  acknowledged_.clear();
  return true;
}

// The stored bodies are JSON objects already, so they are joined as text without being parsed
// again: two rows give [{...},{...}].
void AnalyticsService::SendBatch(double now) {
  // Delivered rows that could not be removed are never offered again.
  if (!RemoveAcknowledged()) {
    // Waits an interval before trying the delete again, instead of repeating it on every update.
    retryAt_ = now + settings_.flushInterval;
    return;
  }
  const Statement select = Prepare(database_, "SELECT id, body FROM analytics_outbox ORDER BY id LIMIT ?");
  if (!select) return;
  sqlite3_bind_int(select.get(), 1, settings_.batchSize);
  std::vector<std::int64_t> ids;
  std::string body = "[";
  while (sqlite3_step(select.get()) == SQLITE_ROW) {
    if (!ids.empty()) body += ',';
    ids.push_back(sqlite3_column_int64(select.get(), 0));
    body += reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 1));
  }
  body += ']';
  // The table is empty although waiting_ said otherwise; the reset keeps AfterUpdate from coming
  // back here each time.
  if (ids.empty()) {
    waiting_ = 0;
    return;
  }

  HttpRequest request;
  request.method = HttpRequest::Method::Post;
  request.url = settings_.collectorUrl;
  request.timeout = std::chrono::milliseconds(static_cast<long long>(settings_.requestTimeout * 1000));
  request.maxResponseBytes = 64 * 1024;
  request.headers = {{"Content-Type", "application/json"},
                     {"X-Analytics-Key", settings_.gameKey},
                     {"X-Analytics-Signature", net::HmacSha256Hex(settings_.secretKey, body)}};
  // Moved only now, because the signature above has to be computed over exactly the bytes that are
  // sent.
  request.body = std::move(body);
  // Stays set until OnAnswer runs. A second batch started before then would select the same oldest
  // rows again.
  inFlight_ = true;
  nextFlush_ = now + settings_.flushInterval;
  // The callback may run after the service is gone; the token then no longer locks or reads false,
  // and the object is not touched. The ids are copied along so that the answer covers exactly the
  // rows that were sent, whatever was recorded meanwhile.
  http_->Send(std::move(request), [this, alive = std::weak_ptr<bool>(alive_), ids](const HttpResponse& r) {
    if (const auto token = alive.lock(); token && *token) OnAnswer(ids, r);
  });
}

void AnalyticsService::OnAnswer(const std::vector<std::int64_t>& ids, const HttpResponse& response) {
  inFlight_ = false;
  const double now = engine_.clock().unscaledTime();
  if (!response.ok()) {
    ++failures_;
    // The nth failure in a row waits flushInterval times 2 to the power n-1, up to the maximum:
    // with 20 and 300 that is 20, 40, 80, 160, then 300 seconds. The exponent stops at 30 so that
    // a long outage cannot make the power grow without end.
    const double wait = std::min(settings_.flushInterval * std::pow(2.0, std::min(failures_ - 1, 30)),
                                 settings_.maxRetryInterval);
    retryAt_ = now + wait;
    const std::string why =
        response.error.empty() ? "HTTP " + std::to_string(response.status) : response.error;
    log::Error("analytics: sending {} events failed ({}); they stay queued, next try in {:.1f} s", ids.size(),
               why, wait);
    return;
  }
  failures_ = 0;
  retryAt_ = 0;
  // Noted before the delete is tried: if that fails, the ids remain and SendBatch must remove them
  // before it selects rows again.
  acknowledged_.insert(acknowledged_.end(), ids.begin(), ids.end());
  RemoveAcknowledged();
  const std::size_t left = outboxSize();
  // Delivered rows that are still in the table do not count as waiting: 25 rows with 20 owed leave
  // 5. The comparison keeps the unsigned subtraction from wrapping when the count query failed and
  // gave 0.
  waiting_ = left > acknowledged_.size() ? left - acknowledged_.size() : 0;
  log::Info("analytics: {} events delivered", ids.size());
}

}  // namespace truck
