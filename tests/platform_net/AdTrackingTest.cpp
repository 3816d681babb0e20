/*
 * Checks how tracking addresses are expanded and sent. One test passes addresses straight to
 * AdTracking::Expand and matches each result against a pattern, because the time and the random
 * number differ between runs. The other fires a mixed list at a test server, then compares the
 * requests that arrived and the log lines for dropped addresses.
 */
#include "platform/sdk/AdTracking.h"

#include <gtest/gtest.h>

#include <regex>

#include "platform/log/Log.h"
#include "platform/net/HttpClient.h"
#include "platform_net/VastServer.h"

namespace truck::testing {
namespace {

TEST(AdTracking, ExpandFillsTheMacros) {
  struct Case {
    const char* name;
    const char* url;
    int errorCode;
    const char* expected;  // a regular expression of the whole address
  };
  const Case cases[] = {
      {"the error code given", "http://ads.test/e?code=[ERRORCODE]", 405, R"(http://ads\.test/e\?code=405)"},
      {"no code is the undefined error", "http://ads.test/e?code=[ERRORCODE]", 0,
       R"(http://ads\.test/e\?code=900)"},
      {"every occurrence", "http://ads.test/[ERRORCODE]/[ERRORCODE]", 101, R"(http://ads\.test/101/101)"},
      {"the time in UTC, colons encoded", "http://ads.test/t?at=[TIMESTAMP]", 0,
       R"(http://ads\.test/t\?at=\d{4}-\d\d-\d\dT\d\d%3A\d\d%3A\d\dZ)"},
      {"a random number", "http://ads.test/?cb=[CACHEBUSTING]", 0, R"(http://ads\.test/\?cb=\d{8})"},
      {"other macros stay", "http://ads.test/p?at=[CONTENTPLAYHEAD]", 0,
       R"(http://ads\.test/p\?at=\[CONTENTPLAYHEAD\])"},
      {"no macros", "https://ads.test/b?x=1", 303, R"(https://ads\.test/b\?x=1)"},
  };
  for (const Case& c : cases) {
    const std::string expanded = AdTracking::Expand(c.url, c.errorCode);
    // regex_match has to cover the whole address, so a leftover macro or stray text at either end
    // fails the case.
    EXPECT_TRUE(std::regex_match(expanded, std::regex(c.expected))) << c.name << ": " << expanded;
  }
}

class Tracking : public VastServerTest {};

TEST_F(Tracking, FiresHttpAddressesWithMacrosAndDropsTheRest) {
  LogCapture log;
  AdTracking tracking(HttpClient::Current());
  std::string upper = server.Url("/track/upper");
  // Turns "http" into "HTTP", to show that the scheme is recognised in capitals too.
  upper.replace(0, 4, "HTTP");
  tracking.Fire({server.Url("/track/error?code=[ERRORCODE]"), "ftp://127.0.0.1/track/ftp",
                 "javascript:alert(1)", "", "127.0.0.1/track/bare", upper},
                303);
  ASSERT_TRUE(FramesUntil([&] { return server.Pings().size() >= 2; }));
  auto pings = server.Pings();
  // The requests may arrive in any order, so they are sorted before the comparison.
  std::sort(pings.begin(), pings.end());
  EXPECT_EQ(pings, (std::vector<std::string>{"/track/error?code=303", "/track/upper"}));
  int dropped = 0;
  for (const LogLine& line : log.Lines()) dropped += line.text.find("not http(s)") != std::string::npos;
  // Two of the six addresses arrive, and three of the other four leave this line in the log.
  EXPECT_EQ(dropped, 3);
}

}  // namespace
}  // namespace truck::testing
