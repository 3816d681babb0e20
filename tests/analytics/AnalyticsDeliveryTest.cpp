/*
 * Runs the analytics service against a local HTTP collector and checks how recorded events travel
 * from the outbox to the server. Events wait in the outbox until a batch is full or the flush
 * interval is due, go out signed, and are removed only after a successful answer. The collector
 * runs its handlers on its own threads while the test drives engine frames, so they share the
 * script, the recorded batches and two atomic flags. The last tests cover an outbox reopened by a
 * second engine and the reading of the settings file.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "platform/net/Signature.h"
#include "platform/sdk/AnalyticsService.h"
#include "support/EngineFixture.h"
#include "support/LoopbackPort.h"

namespace truck::testing {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::json;

constexpr const char* kGameKey = "test-game-key";
constexpr const char* kSecret = "test-secret-8f2c";

// A collector on 127.0.0.1 that checks each batch's signature and answers with the statuses the test
// scripts (200 once the script is used up). A scripted 0 holds the answer past the client's timeout.
class Collector {
 public:
  // One request as the handler saw it. The answer field holds the status really sent, so a
  // scripted 0 is recorded as 503.
  struct Batch {
    Json events;
    bool signedCorrectly = false;
    std::string gameKey;
    int answer = 0;
  };

  // With bindLate the port stays closed (connections are refused) until Start().
  explicit Collector(std::deque<int> script = {}, bool bindLate = false) : script_(std::move(script)) {
    // The connection closes after one request, so a retry has to open a new one.
    server_.set_keep_alive_max_count(1);
    server_.Post("/collect", [this](const httplib::Request& req, httplib::Response& res) {
      int answer = 200;
      {
        // The lock covers only the script. Held through the waits below, it would block Batches()
        // on the test thread for as long as an answer is held back.
        std::lock_guard lock(mutex_);
        if (!script_.empty()) {
          answer = script_.front();
          script_.pop_front();
        }
      }
      // Up to 300 waits of 10 ms make about 3 s, ten times the 0.3 s request timeout in
      // SettingsFor. Stop() cuts the wait short.
      if (answer == 0) {
        for (int i = 0; i < 300 && !stopping_; ++i) std::this_thread::sleep_for(10ms);
        answer = 503;
      }
      while (held_ && !stopping_) std::this_thread::sleep_for(1ms);
      // The signature is computed over the raw body, since parsing and writing the JSON again
      // could change its bytes. With exceptions off, a malformed body yields a discarded value
      // instead of throwing in the handler. A batch is recorded only after the waits above, so a
      // held request doesn't show in Batches() yet.
      Batch batch{Json::parse(req.body, nullptr, false),
                  req.get_header_value("X-Analytics-Signature") == net::HmacSha256Hex(kSecret, req.body),
                  req.get_header_value("X-Analytics-Key"), answer};
      {
        std::lock_guard lock(mutex_);
        batches_.push_back(std::move(batch));
      }
      res.status = answer;
      res.set_content("{}", "application/json");
    });
    if (bindLate) {
      bindLate_ = true;
      port_ = ClosedLoopbackPort();
    } else {
      // Binding already in the constructor fixes the port, so Url() is usable before Start().
      port_ = server_.bind_to_any_port("127.0.0.1");
    }
  }
  ~Collector() { Stop(); }
  void Start() {
    thread_ = std::thread([this] {
      if (bindLate_)
        server_.listen("127.0.0.1", port_);
      else
        server_.listen_after_bind();
    });
    while (!server_.is_running()) std::this_thread::sleep_for(1ms);
  }
  // The flag is raised first to release handlers still waiting on a held or scripted delay;
  // otherwise the join would wait for them. A second call finds no joinable thread and returns, so
  // the destructor may follow an explicit Stop().
  void Stop() {
    stopping_ = true;
    if (!thread_.joinable()) return;
    server_.stop();
    thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/collect"; }
  // Returns a copy made under the lock, so callers can walk it while handlers append more batches.
  std::vector<Batch> Batches() const {
    std::lock_guard lock(mutex_);
    return batches_;
  }
  // Events of the batches answered with a 2xx, by id.
  std::vector<std::string> AcknowledgedIds() const {
    std::vector<std::string> ids;
    // Integer division picks the status class: 200 / 100 is 2 and counts, while 404 gives 4 and
    // 503 gives 5.
    for (const auto& b : Batches())
      if (b.answer / 100 == 2)
        for (const auto& e : b.events) ids.push_back(e["id"]);
    return ids;
  }
  // Handlers poll this flag about once a millisecond. The client's own request timeout keeps
  // running during a hold.
  void Hold(bool held) { held_ = held; }

 private:
  httplib::Server server_;
  int port_ = 0;
  bool bindLate_ = false;
  // Guards script_ and batches_, and is mutable so that the const Batches() can lock it.
  mutable std::mutex mutex_;
  std::deque<int> script_;
  std::vector<Batch> batches_;
  std::atomic<bool> held_{false}, stopping_{false};
  std::thread thread_;
};

AnalyticsSettings SettingsFor(const Collector& collector, int batchSize, double flushInterval) {
  AnalyticsSettings s;
  s.gameKey = kGameKey;
  s.secretKey = kSecret;
  s.collectorUrl = collector.Url();
  s.batchSize = batchSize;
  s.flushInterval = flushInterval;
  s.maxRetryInterval = 2;
  s.requestTimeout = 0.3;
  return s;
}

// Frames (with a short real pause for the worker) until the condition holds; false if it never does.
bool FramesUntil(Engine& engine, const std::function<bool()>& condition) {
  // The pauses alone give the worker at least 3 s of real time before the wait is given up.
  for (int i = 0; i < 3000; ++i) {
    if (condition()) return true;
    engine.Frame();
    std::this_thread::sleep_for(1ms);
  }
  return condition();
}

// Progression events are named by their progression, others by their name, and an event with
// neither gives an empty string.
std::vector<std::string> Texts(const Json& events) {
  std::vector<std::string> texts;
  for (const auto& e : events) texts.push_back(e.value("progression", e.value("name", "")));
  return texts;
}

class Delivery : public EngineTest {
 public:
  // Numbers run from first, so (1, 2) records LevelNo1 and LevelNo2. A failed assertion leaves
  // only this helper, not the calling test.
  void AddLevels(AnalyticsService& sdk, int first, int count) {
    for (int i = first; i < first + count; ++i)
      ASSERT_TRUE(sdk.AddProgressionEvent(ProgressionStatus::Start, "LevelNo" + std::to_string(i)));
  }
  LogCapture log;
};

TEST_F(Delivery, AFullBatchIsSignedAndLeavesTheOutboxOnlyAfterTheAnswer) {
  Collector collector;
  collector.Start();
  AnalyticsService& sdk = AnalyticsService::Install(engine(), SettingsFor(collector, 3, 5));
  sdk.Initialize();
  AddLevels(sdk, 1, 2);
  // At 60 frames a second this is 1 s of the 5 s interval, with two events of the three that fill
  // a batch.
  Frames(60);
  EXPECT_TRUE(collector.Batches().empty()) << "neither full nor due";

  // The hold must precede the third event, which fills the batch; otherwise the answer could
  // arrive before the outbox is inspected.
  collector.Hold(true);
  AddLevels(sdk, 3, 1);
  ASSERT_TRUE(FramesUntil(engine(), [&] { return sdk.batchInFlight(); }));
  Frames(30);
  EXPECT_EQ(sdk.outboxSize(), 3u) << "kept while the answer is outstanding";
  collector.Hold(false);
  ASSERT_TRUE(FramesUntil(engine(), [&] { return sdk.outboxSize() == 0; }));

  const auto batches = collector.Batches();
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_TRUE(batches[0].signedCorrectly);
  EXPECT_EQ(batches[0].gameKey, kGameKey);
  EXPECT_EQ(Texts(batches[0].events), (std::vector<std::string>{"LevelNo1", "LevelNo2", "LevelNo3"}));

  Frames(600);  // two flush intervals more
  EXPECT_EQ(collector.Batches().size(), 1u) << "never sent twice";
  EXPECT_FALSE(log.Contains(kSecret));
}

TEST_F(Delivery, AFewEventsGoOutWhenTheIntervalIsDue) {
  Collector collector;
  collector.Start();
  AnalyticsService& sdk = AnalyticsService::Install(engine(), SettingsFor(collector, 50, 1));
  AddLevels(sdk, 1, 1);
  // Two seconds, twice the flush interval, so only the missing Initialize can keep the event back.
  Frames(120);
  EXPECT_TRUE(collector.Batches().empty()) << "nothing is sent before Initialize";
  sdk.Initialize();
  // 50 frames are about 0.83 s, just short of the 1 s interval, which therefore has to count from
  // Initialize and not from when the event was added.
  Frames(50);
  EXPECT_TRUE(collector.Batches().empty());
  ASSERT_TRUE(FramesUntil(engine(), [&] { return sdk.outboxSize() == 0; }));
  EXPECT_EQ(collector.AcknowledgedIds().size(), 1u);
}

// Each script entry stands for one failed try; the late listener fails once with an empty script.
struct FailureCase {
  const char* name;
  std::deque<int> script;
  bool listenLate;  // the first try finds nothing listening
};

TEST_F(Delivery, AFailedSendKeepsTheEventsAndALaterTrySucceedsOnce) {
  const std::vector<FailureCase> cases = {
      {"server error", {500}, false},
      {"two failures back off", {500, 404}, false},
      {"timeout", {0}, false},
      {"connection refused", {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Restart(GameAssets());
    Collector collector(c.script, c.listenLate);
    if (!c.listenLate) collector.Start();
    AnalyticsService& sdk = AnalyticsService::Install(engine(), SettingsFor(collector, 2, 1));
    sdk.Initialize();
    AddLevels(sdk, 1, 2);

    const int failures = c.listenLate ? 1 : static_cast<int>(c.script.size());
    // After the k-th failure in a row the next try waits flushInterval * 2^(k-1), at most 2 s here.
    const auto backOff = [](int k) { return std::min(std::pow(2.0, k - 1), 2.0) - 0.05; };
    // A negative value means no earlier try to measure from. With the 1 s flush interval, the
    // script {500, 404} requires at least 0.95 s before the second try and 1.95 s before the
    // third, the 0.05 s being tolerance.
    double lastTry = -1;
    for (int i = 0; i < failures; ++i) {
      ASSERT_TRUE(FramesUntil(engine(), [&] { return sdk.batchInFlight(); }));
      const double tryAt = engine().clock().unscaledTime();
      if (lastTry >= 0) {
        EXPECT_GE(tryAt - lastTry, backOff(i)) << "no retry before the back-off";
      }
      lastTry = tryAt;
      ASSERT_TRUE(FramesUntil(engine(), [&] { return !sdk.batchInFlight(); }));
      EXPECT_EQ(sdk.outboxSize(), 2u) << "kept after a failed try";
    }
    EXPECT_TRUE(log.ContainsError("stay queued"));
    // The port opens only after the refused try has been seen to fail and its events to stay
    // queued.
    if (c.listenLate) collector.Start();

    ASSERT_TRUE(FramesUntil(engine(), [&] { return sdk.batchInFlight(); }));
    EXPECT_GE(engine().clock().unscaledTime() - lastTry, backOff(failures)) << "no retry before the back-off";
    ASSERT_TRUE(FramesUntil(engine(), [&] { return sdk.outboxSize() == 0; }));
    // Five more seconds, longer than the 2 s back-off cap, give a mistaken resend time to reach
    // the collector.
    Frames(300);
    const auto ids = collector.AcknowledgedIds();
    EXPECT_EQ(ids.size(), 2u);
    EXPECT_EQ(std::set(ids.begin(), ids.end()).size(), ids.size()) << "no event acknowledged twice";
    for (const auto& b : collector.Batches()) EXPECT_TRUE(b.signedCorrectly);
    collector.Stop();
  }
  EXPECT_FALSE(log.Contains(kSecret));
}

TEST(Outbox, EventsSurviveAnEngineTornDownBeforeSendingThem) {
  TempDir data;
  Collector collector;
  collector.Start();
  // Engines built here share one data directory, which is how the second finds the outbox of the
  // first.
  const auto engineWith = [&] {
    EngineOptions options;
    options.assetRoot = GameAssets();
    options.dataDir = data.path();
    return std::make_unique<Engine>(options);
  };
  std::vector<OutboxRow> written;
  {
    auto engine = engineWith();
    // Three events against a batch of 100 and an interval of 1000 s: neither limit is reached
    // before this engine is destroyed at the end of the block.
    AnalyticsService& sdk = AnalyticsService::Install(*engine, SettingsFor(collector, 100, 1000));
    sdk.Initialize();
    ASSERT_TRUE(sdk.AddProgressionEvent(ProgressionStatus::Start, "LevelNo4"));
    ASSERT_TRUE(sdk.AddProgressionEvent(ProgressionStatus::Fail, "LevelNo4"));
    ASSERT_TRUE(sdk.AddDesignEvent("world1:kill:robot:laser", 0));
    written = sdk.OutboxRows();
    engine->Frame();
  }
  EXPECT_TRUE(collector.Batches().empty());
  ASSERT_EQ(written.size(), 3u);

  auto engine = engineWith();
  AnalyticsService& sdk = AnalyticsService::Install(*engine, SettingsFor(collector, 100, 0.5));
  // Read before Initialize, while nothing can be sent yet, so the rows are those left on disk.
  const auto reopened = sdk.OutboxRows();
  ASSERT_EQ(reopened.size(), 3u);
  for (std::size_t i = 0; i < reopened.size(); ++i) {
    EXPECT_EQ(reopened[i].body, written[i].body);
    EXPECT_EQ(reopened[i].created, written[i].created);
  }
  sdk.Initialize();
  ASSERT_TRUE(FramesUntil(*engine, [&] { return sdk.outboxSize() == 0; }));
  const auto batches = collector.Batches();
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_EQ(Texts(batches[0].events),
            (std::vector<std::string>{"LevelNo4", "LevelNo4", "world1:kill:robot:laser"}));
}

// Where the file gives no usable batch size, the expected value is 20; a given 0 is raised to 1.
struct SettingsCase {
  const char* name;
  const char* file;  // nullptr: no file
  bool sends;
  int batchSize;
  const char* error;  // fragment of the error logged, or empty
};

TEST(Settings, TheServiceReadsItsSettingsFileAndRefusesWhatItCannotUse) {
  const std::vector<SettingsCase> cases = {
      {"complete",
       R"({"gameKey":"g","secretKey":"s-9z","collectorUrl":"https://collector.test/x","batchSize":5})", true,
       5, ""},
      {"no file", nullptr, false, 20, "no settings"},
      {"not JSON", "{gameKey", false, 20, "not a JSON object"},
      {"not http", R"({"gameKey":"g","secretKey":"s-9z","collectorUrl":"file:///tmp/x"})", false, 20,
       "not http or https"},
      {"no secret", R"({"gameKey":"g","collectorUrl":"http://collector.test/x"})", false, 20,
       "needs both the game key and the secret key"},
      {"batch size clamped", R"({"batchSize":0})", false, 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir assets;
    if (c.file) assets.Write("analytics/settings.json", c.file);
    // Capturing starts before the engine is built, because its construction already sets up the
    // service that Current() returns and logs any settings error.
    LogCapture log;
    EngineOptions options;
    options.assetRoot = assets.path();
    Engine engine(options);
    AnalyticsService& sdk = AnalyticsService::Current();
    EXPECT_EQ(sdk.sendsEvents(), c.sends);
    EXPECT_EQ(AnalyticsSettings::Load(assets.path() / "analytics/settings.json").batchSize, c.batchSize);
    // An empty fragment starts with the terminating zero, so this branch is skipped and no error
    // at all may be logged.
    if (*c.error) {
      EXPECT_TRUE(log.ContainsError(c.error));
    } else {
      EXPECT_TRUE(log.Errors().empty());
    }
    EXPECT_FALSE(log.Contains("s-9z")) << "the secret is never logged";
    EXPECT_TRUE(sdk.AddDesignEvent("probe", 1)) << "events are recorded whatever the settings";
    EXPECT_EQ(sdk.outboxSize(), 1u);
  }
}

}  // namespace
}  // namespace truck::testing
