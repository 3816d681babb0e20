/*
 * Checks how AdSwitchesDownload obtains the switch document, applies the entries for this app to
 * the AdController and so lets the ads start. The fixture's MakeAds builds the components around a
 * bundled document; a test then adjusts the download's fields before it runs the first frame,
 * since the work happens in frames. The first tests use the bundled document to cover entries,
 * defaults, batches per frame and consent. The later ones fetch over HTTP from a loopback server
 * on its own thread, and check that a failed fetch leaves the ads off.
 */
#include <gmock/gmock.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "ads/AdSwitchesDownload.h"
#include "ads/AdsFixture.h"
#include "core/ProgressKeys.h"
#include "platform/log/Log.h"

namespace truck::testing {
namespace {

using namespace std::chrono_literals;

constexpr const char* kThisApp = "com.truckmissions.game";

// What the ad controller holds after the switches.
struct Switches {
  bool applied = false;
  bool interstitials = false, rewardedInterstitials = false, rewarded = false, banners = false,
       promotionPanels = false, nativeAds = false;
  // The spacings the controller is expected to hold when no delay has been applied to it.
  float interstitialSpacing = 10, rewardedSpacing = 30;
};

// Compares the whole state and not just the changed switch, so an apply that stops half-way shows
// exactly how far it came.
void ExpectSwitches(const AdController& ads, const AdSwitchesDownload& download, const Switches& expected) {
  EXPECT_EQ(download.switchesApplied, expected.applied);
  EXPECT_EQ(ads.showInterstitials, expected.interstitials);
  EXPECT_EQ(ads.showRewardedInterstitials, expected.rewardedInterstitials);
  EXPECT_EQ(ads.showRewardedAds, expected.rewarded);
  EXPECT_EQ(ads.showBanners, expected.banners);
  EXPECT_EQ(ads.showPromotionPanels, expected.promotionPanels);
  EXPECT_EQ(ads.showNativeAds, expected.nativeAds);
  EXPECT_EQ(ads.interstitialSpacing, expected.interstitialSpacing);
  EXPECT_EQ(ads.rewardedSpacing, expected.rewardedSpacing);
}

// The delays 7 and 21 differ from the defaults 10 and 30, so a delay that was read can be told
// from one that was not.
const nlohmann::json kAllOn = {{"ShowAdsFlag", true},
                               {"ShowRewardedInterstitialAdsFlag", true},
                               {"ShowCustomNativeAdsFlag", true},
                               {"ShowAdmobNativeAdsFlag", true},
                               {"ShowBannerAdsFlag", true},
                               {"ShowRewardedAdsFlag", true},
                               {"InterstitialAdDelayTime", "7"},
                               {"RewardedAdDelayTime", "21"}};

// Members in the changes replace those of the full entry or are added to it. AllOn({{"BundleId",
// "x"}}), for example, is the same entry for another app.
nlohmann::json AllOn(const nlohmann::json& changes = nlohmann::json::object()) {
  nlohmann::json entry = SwitchEntry(kAllOn);
  entry.update(changes);
  return entry;
}

// A file that cannot be opened gives an empty string and no failure here, so a wrong name shows up
// only in the caller's checks.
std::string ReadFixture(const std::string& name) {
  std::ifstream in(SourceDir() / "tests" / "fixtures" / "ads" / name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct ApplyCase {
  const char* name;
  std::vector<nlohmann::json> entries;
  Switches expected;
};

class Apply : public AdsTest, public ::testing::WithParamInterface<ApplyCase> {};

TEST_P(Apply, TheEntryForThisAppSetsTheSwitchesAndStartsTheAds) {
  MakeAds(SwitchDocument(GetParam().entries));
  Frames(10);
  ExpectSwitches(*controller, *download, GetParam().expected);
  if (GetParam().expected.applied) {
    ASSERT_TRUE(FramesUntil([&] { return mediation->setUpDone; })) << "each applied entry starts the ads";
  } else {
    // The ads may start some frames after the switches are applied, so their absence is checked
    // only after a further second's worth of waiting at 60 frames.
    Frames(60);
    EXPECT_FALSE(mediation->setUpDone);
  }
}

// Filled by position: applied, the six flags in the order of their declaration, then the
// interstitial and the rewarded spacing.
const Switches kEverythingOn{true, true, true, true, true, true, true, 7, 21};

// An entry is applied in steps: the flags, then the interstitial delay, then the rewarded delay,
// then the mark that it was applied. A delay of "ten" therefore leaves the flags on with spacings
// 10 and 30, and the second entry, which would turn interstitials off, is not reached. With a
// rewarded delay of "1.5" the interstitial spacing is already 7 while the rewarded one stays 30.
// An entry naming version 1.0 turns the six flags off but still sets both delays and counts as
// applied.
INSTANTIATE_TEST_SUITE_P(
    Entries, Apply,
    ::testing::Values(
        ApplyCase{"EveryFlagTrue", {AllOn()}, kEverythingOn},
        ApplyCase{"AnotherVersionKeepsTheSwitches", {AllOn({{"BundleVersionCode", "0.9"}})}, kEverythingOn},
        ApplyCase{"ThisVersionSwitchesEverythingOff",
                  {AllOn({{"BundleVersionCode", "1.0"}})},
                  {true, false, false, false, false, false, false, 7, 21}},
        ApplyCase{"OmittedMembersTakeTheirDefaults",
                  {{{"BundleId", kThisApp}}},
                  {true, false, false, true, true, false, false, 10, 30}},
        ApplyCase{"NullMembersTakeTheirDefaults",
                  {{{"BundleId", kThisApp},
                    {"ShowRewardedAdsFlag", nullptr},
                    {"InterstitialAdDelayTime", nullptr}}},
                  {true, false, false, true, true, false, false, 10, 30}},
        ApplyCase{"ADelayOfZero",
                  {AllOn({{"InterstitialAdDelayTime", "0"}})},
                  {true, true, true, true, true, true, true, 0, 21}},
        ApplyCase{"TheLastOfTwoEntriesWins",
                  {AllOn(), AllOn({{"ShowAdsFlag", false}, {"InterstitialAdDelayTime", "15"}})},
                  {true, false, true, true, true, true, true, 15, 21}},
        ApplyCase{"AnIdentifierDifferingInCaseIsAnotherApp",
                  {AllOn({{"BundleId", "com.TruckMissions.game"}})},
                  {false, false, false, false, false, false, false, 10, 30}},
        ApplyCase{"OtherAppsAreSkipped",
                  {AllOn({{"BundleId", "com.othermaker.racer"}}), AllOn({{"BundleId", nullptr}})},
                  {false, false, false, false, false, false, false, 10, 30}},
        ApplyCase{"ABadInterstitialDelayEndsTheApplyAfterTheSwitches",
                  {AllOn({{"InterstitialAdDelayTime", "ten"}}), AllOn({{"ShowAdsFlag", false}})},
                  {false, true, true, true, true, true, true, 10, 30}},
        ApplyCase{"ABadRewardedDelayEndsItAfterTheInterstitialDelay",
                  {AllOn({{"RewardedAdDelayTime", "1.5"}})},
                  {false, true, true, true, true, true, true, 7, 30}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BatchCase {
  int entries;  // only the last is for this app
  int frame;    // the frame, counted from the component's first, in which the switches are applied
};

class Batches : public AdsTest, public ::testing::WithParamInterface<BatchCase> {};

// The only matching entry comes last, so the frame in which it is applied shows how many were
// handled before it. With six per frame, entry 6 still falls in frame 1, entry 7 in frame 2 and
// entry 13 in frame 3.
TEST_P(Batches, SixEntriesAreHandledPerFrame) {
  std::vector<nlohmann::json> entries(GetParam().entries - 1, AllOn({{"BundleId", "com.othermaker.racer"}}));
  entries.push_back(AllOn());
  MakeAds(SwitchDocument(entries));
  int frame = 0;
  // The limit of ten frames ends the loop when the switches are not applied at all; the comparison
  // below then fails.
  while (!download->switchesApplied && frame < 10) {
    Frames(1);
    ++frame;
  }
  EXPECT_EQ(frame, GetParam().frame);
}

INSTANTIATE_TEST_SUITE_P(Documents, Batches,
                         ::testing::Values(BatchCase{1, 1}, BatchCase{6, 1}, BatchCase{7, 2},
                                           BatchCase{12, 2}, BatchCase{13, 3}),
                         [](const auto& info) { return std::to_string(info.param.entries) + "Entries"; });

class SwitchesTest : public AdsTest {};

TEST_F(SwitchesTest, WithoutTheBundledDocumentTheAdsStayOff) {
  LogCapture log;
  MakeAds(SwitchDocument({AllOn()}));
  // The path is changed after MakeAds but before a frame has run, which works because the document
  // is not read until then.
  download->bundledDocument = "ads/no-such-switches.json";
  Frames(60);
  EXPECT_FALSE(download->switchesApplied);
  EXPECT_TRUE(log.ContainsError("ads/no-such-switches.json"));
}

TEST_F(SwitchesTest, OnAFirstLaunchNoAdIsSetUpUntilTheConsentQuestionIsAnswered) {
  // Without this key the consent question counts as unanswered, as on a first launch.
  engine().store().DeleteKey(keys::IsConsentSetted);
  MakeAds(SwitchDocument({AllOn()}));
  Frames(60);
  EXPECT_FALSE(download->switchesApplied);
  EXPECT_EQ(source.loadsAsked(), 0);

  ProgressStore::StoreConsent(false);  // either answer lets the ads start
  Frames(10);
  EXPECT_TRUE(download->switchesApplied);
}

// A loopback server of the ad switches; each test sets its answer. A held answer waits until the server
// goes (or 5 s).
class SwitchServer {
 public:
  SwitchServer() {
    // The handler runs on a thread of the server while the test reads the results on its own, so
    // the count is atomic and the query is guarded by the mutex.
    server_.Get("/switches", [this](const httplib::Request& request, httplib::Response& response) {
      ++requests;
      {
        std::lock_guard lock(mutex_);
        query_ = request.get_param_value("t");
      }
      // Called after the lock is released, so a held answer does not block query().
      if (answer) answer(response);
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    // The port is bound before the thread starts, so BaseUrl() has its number at once. The
    // constructor then waits for the server to run, so that neither a first request nor an early
    // stop() comes before it listens.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(1ms);
  }
  ~SwitchServer() {
    // Set before the server is stopped, so that a held answer ends soon; otherwise the join could
    // wait for the rest of its 5 s.
    released = true;
    server_.stop();
    thread_.join();
  }
  // The address ends in "t=" because the download appends the seconds directly to it.
  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/switches?t="; }
  std::string query() const {
    std::lock_guard lock(mutex_);
    return query_;
  }

  // Read by the server's thread without a lock, so it must be set before the first request is
  // sent.
  std::function<void(httplib::Response&)> answer;
  std::atomic<int> requests{0};
  std::atomic<bool> released{false};

 private:
  httplib::Server server_;
  int port_ = 0;
  // Mutable so that the const query() can lock it.
  mutable std::mutex mutex_;
  std::string query_;
  std::thread thread_;
};

// The server outlives the engine, so the client's connections close first.
struct WithSwitchServer {
  SwitchServer server;
};

// The order of the bases matters: they are built from left to right and destroyed in reverse, so
// the engine of AdsTest goes before the server does.
class OverHttp : public WithSwitchServer, public AdsTest {
 public:
  void Fetch() {
    // Interstitials are off in this document and on in the served one, so the result tells which
    // of the two was applied.
    MakeAds(SwitchDocument({AllOn({{"ShowAdsFlag", false}})}));  // the bundled document must not be used
    download->serverUrl = server.BaseUrl();
    // Short enough for the timeout case to end quickly, and far below the 5 s for which an answer
    // can be held.
    download->timeoutSeconds = 0.5f;
  }
};

TEST_F(OverHttp, TheDocumentIsFetchedOnceWithTheTimeInSecondsAfterTheAddress) {
  const std::string document = ReadFixture("switches.json");
  server.answer = [&](httplib::Response& response) { response.set_content(document, "application/json"); };
  Fetch();
  ASSERT_TRUE(FramesUntilAnswered([&] { return download->switchesApplied; }));
  ExpectSwitches(*controller, *download, kEverythingOn);
  EXPECT_EQ(server.requests, 1);

  const std::string sent = server.query();
  ASSERT_FALSE(sent.empty());
  // The time must be digits only, without sign, fraction or further parameters; this also lets
  // stoll read the whole text below.
  EXPECT_EQ(sent.find_first_not_of("0123456789"), std::string::npos) << sent;
  const long long now = std::stoll(AdSwitchesDownload::UtcSeconds());
  // Up to 5 s may pass between the request and this reading of the clock.
  EXPECT_LE(std::abs(std::stoll(sent) - now), 5);
}

struct FailureCase {
  const char* name;
  // Gets the server as well, so that a held answer can see when it is released.
  std::function<void(SwitchServer&, httplib::Response&)> answer;
  const char* logged;  // a fragment of the error logged
};

class FetchFailure : public OverHttp, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FetchFailure, IsLoggedAndLeavesTheAdsOffForTheRun) {
  server.answer = [this](httplib::Response& response) { GetParam().answer(server, response); };
  LogCapture log;
  Fetch();
  ASSERT_TRUE(FramesUntilAnswered([&] { return !log.Errors().empty(); }));
  EXPECT_TRUE(log.ContainsError(GetParam().logged)) << ::testing::PrintToString(log.Errors());
  // The error has been logged by now; these frames leave time for a retry or a late apply, neither
  // of which may happen.
  Frames(120);
  EXPECT_FALSE(download->switchesApplied);
  // Rewarded ads are on even for an entry that leaves the flag out, so off here means that no
  // entry was applied.
  EXPECT_FALSE(controller->showRewardedAds);
  EXPECT_FALSE(mediation->setUpDone);
  EXPECT_EQ(server.requests, 1) << "no retry in this run";
}

// The logged fragments keep the causes apart: a status other than success, no answer within the
// time limit, a connection lost during the body, and a complete body that is not a document. The
// first three fail in the fetch, the last in the parsing.
INSTANTIATE_TEST_SUITE_P(
    Answers, FetchFailure,
    ::testing::Values(FailureCase{"ServerError",
                                  [](SwitchServer&, httplib::Response& response) {
                                    response.status = 500;
                                    response.set_content("internal error", "text/plain");
                                  },
                                  "HTTP status 500"},
                      FailureCase{"NoAnswerInTime",
                                  [](SwitchServer& server, httplib::Response& response) {
                                    // Holds the answer for up to 500 times 10 ms, which is 5 s
                                    // against the client's limit of 0.5 s, and stops early once
                                    // the server is going.
                                    for (int i = 0; i < 500 && !server.released; ++i)
                                      std::this_thread::sleep_for(10ms);
                                    response.set_content(ReadFixture("switches.json"), "application/json");
                                  },
                                  "timed out"},
                      FailureCase{"TruncatedBody",
                                  [](SwitchServer&, httplib::Response& response) {
                                    // The lambda below keeps its own copy of this text, because
                                    // the server calls it after this handler has returned.
                                    const std::string document = ReadFixture("switches.json");
                                    response.set_content_provider(
                                        document.size(), "application/json",
                                        [document](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                          if (offset > 0) return false;  // the connection drops half-way
                                          // The full size was announced but only half is sent; the
                                          // next call comes with an offset above zero and breaks
                                          // off, so the client can tell that the body is
                                          // incomplete.
                                          sink.write(document.data(), document.size() / 2);
                                          return true;
                                        });
                                  },
                                  "could not be fetched"},
                      FailureCase{"MalformedJson",
                                  [](SwitchServer&, httplib::Response& response) {
                                    // The transfer itself succeeds here, so the error must come
                                    // from reading the document.
                                    response.set_content(ReadFixture("malformed.json"), "application/json");
                                  },
                                  "not an ad switches document"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OverHttp, WithoutANetworkNothingIsFetched) {
  // Set before the ads are made, so the download finds no network from its first frame on.
  engine().app().SetReachabilityOverride(false);
  Fetch();
  Frames(120);
  EXPECT_EQ(server.requests, 0);
  // The bundled document is no substitute when a server address is set: it has an entry for this
  // app and would have marked the switches as applied.
  EXPECT_FALSE(download->switchesApplied);
}

}  // namespace
}  // namespace truck::testing
