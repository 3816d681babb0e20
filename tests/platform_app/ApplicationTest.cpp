/*
 * Exercises the application object: which URLs it opens and how, its identity, reachability,
 * quitting, display settings and quality listeners. The URL tests run it both headless, where
 * opened URLs are just recorded, and windowed, where a child process is started. For the windowed
 * runs a script placed on PATH takes the opener's place and writes down what it received. Child
 * processes are inspected without reaping them, so that the reaping seen is the application's own.
 * PATH belongs to the whole process, so each test that changes it puts it back.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/log/Log.h"
#include "support/TempDir.h"

namespace truck {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using truck::testing::TempDir;

// Puts a stand-in xdg-open first on PATH for the test's lifetime. It writes its argument count and
// arguments, one per line, to `<dir>/args`.
class FakeOpener {
 public:
  // The script's folder goes in front of the old PATH rather than replacing it, because the script
  // itself still needs tools such as dirname.
  FakeOpener() : oldPath_(getenv("PATH") != nullptr ? getenv("PATH") : "") {
    const fs::path script = dir_.path() / "xdg-open";
    // For a single argument "x" the file reads "1", then "x", each on its own line. The count
    // shows whether a URL was split into several arguments.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$(dirname \"$0\")/args\"\n";
    // A newly written file is not executable, and the PATH lookup would not run it without this.
    fs::permissions(script, fs::perms::owner_all);
    setenv("PATH", (dir_.path().string() + ":" + oldPath_).c_str(), 1);
  }
  ~FakeOpener() { setenv("PATH", oldPath_.c_str(), 1); }
  // A copy would put PATH back when it was destroyed, while the first opener was still in use.
  FakeOpener(const FakeOpener&) = delete;
  FakeOpener& operator=(const FakeOpener&) = delete;

  const fs::path& dir() const { return dir_.path(); }
  bool ran() const { return fs::exists(dir_.path() / "args"); }
  std::string arguments() const {
    std::ifstream in(dir_.path() / "args");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  TempDir dir_;
  std::string oldPath_;
};

// True while this process has a child, running or exited but not yet reaped.
bool HasChildren() {
  // With WNOHANG the call returns 0 even if the children are still running, and fails when there
  // are none. WNOWAIT leaves an exited child in place, so asking does not change the answer.
  siginfo_t info{};
  return waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == 0;
}

// Blocks until some child has exited, leaving it unreaped.
void WaitForChildExitWithoutReaping() {
  // WNOWAIT keeps the exited child for the application to collect; a plain wait would reap it here
  // and the tests of reaping would prove nothing.
  siginfo_t info{};
  ASSERT_EQ(waitid(P_ALL, 0, &info, WEXITED | WNOWAIT), 0) << "no child to wait for";
}

Application Headless() {
  return Application(Application::Settings{});
}
Application Windowed() {
  Application::Settings settings;
  settings.headless = false;
  return Application(settings);
}

struct UrlCase {
  const char* name;
  std::string url;
  bool allowed;
};

// GoogleTest finds this overload when it prints a parameter. Showing the name keeps raw control
// bytes from the URLs out of the test output.
void PrintTo(const UrlCase& c, std::ostream* os) {
  *os << c.name;
}

// The NUL case passes its length explicitly: 20 characters up to the slash plus the NUL make 21.
// Built from the bare literal, the string would stop before the NUL and be an ordinary https URL.
const UrlCase kUrlCases[] = {
    {"Http", "http://example.com", true},
    {"HttpsWithPathQueryFragment", "https://example.com/a/b?q=1&r=%20#top", true},
    {"SchemeUpperCase", "HTTPS://EXAMPLE.COM", true},
    {"SchemeMixedCase", "HtTp://example.com", true},
    {"Market", "market://details?id=com.truckmissions.game", true},
    {"MarketUpperCase", "MARKET://details?id=x", true},
    {"File", "file:///etc/passwd", false},
    {"Javascript", "javascript:alert(1)", false},
    {"Ftp", "ftp://example.com", false},
    {"Mailto", "mailto:someone@example.com", false},
    {"Empty", "", false},
    {"NoScheme", "example.com", false},
    {"SchemeOnly", "https:", false},
    {"HttpWithoutAuthority", "http:example.com", false},
    {"MarketWithoutTarget", "market:", false},
    {"LookalikeScheme", "httpx://example.com", false},
    {"LeadingSpace", " http://example.com", false},
    {"Space", "http://a b", false},
    {"Newline", "https://example.com/\nforged", false},
    {"CarriageReturn", "https://example.com/\r", false},
    {"Tab", "https://example.com/\tx", false},
    {"Delete", "https://example.com/\x7f", false},
    {"NulByte", std::string("https://example.com/\0x", 21), false},
    {"NonAsciiUnencoded", "https://exämple.com", false},
    {"OptionLike", "--help", false},
};

class ApplicationUrls : public ::testing::TestWithParam<UrlCase> {};

// The static check and the actual opening must agree in every case. Each case has its own
// application, so the list of opened URLs starts empty.
TEST_P(ApplicationUrls, OnlyAllowListedSchemesAreOpened) {
  const UrlCase& c = GetParam();
  Application app = Headless();
  const LogCapture log;

  EXPECT_EQ(app.OpenURL(c.url), c.allowed);
  EXPECT_EQ(Application::IsAllowedUrl(c.url), c.allowed);
  if (c.allowed) {
    EXPECT_THAT(app.openedUrls(), ElementsAre(c.url));
    EXPECT_THAT(log.Errors(), IsEmpty());
  } else {
    EXPECT_THAT(app.openedUrls(), IsEmpty());
    ASSERT_EQ(log.Errors().size(), 1u);
    // The refused text is escaped, so it cannot forge a log line.
    EXPECT_EQ(log.Errors()[0].find('\n'), std::string::npos);
  }
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them to be
// unique, which binds the name column of the table.
INSTANTIATE_TEST_SUITE_P(Table, ApplicationUrls, ::testing::ValuesIn(kUrlCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ApplicationOpenUrl, HeadlessRecordsWithoutStartingAnything) {
  const FakeOpener opener;
  Application app = Headless();
  EXPECT_TRUE(app.OpenURL("https://example.com/one"));
  EXPECT_TRUE(app.OpenURL("market://details?id=two"));
  EXPECT_THAT(app.openedUrls(), ElementsAre("https://example.com/one", "market://details?id=two"));
  EXPECT_FALSE(HasChildren());
  EXPECT_FALSE(opener.ran());
}

// Shell syntax in a URL reaches the opener as one literal argument: no shell ever sees it.
TEST(ApplicationOpenUrl, WindowedHandsUrlToOpenerAsOneArgument) {
  const FakeOpener opener;
  // Were a shell to evaluate this, one of the touch commands would create a file called pwned. The
  // quotes at the end would also upset any attempt at quoting the URL.
  const std::string url = "https://example.com/a;touch${IFS}pwned&b=$(touch${IFS}pwned)|`id`'\"";
  {
    Application app = Windowed();
    ASSERT_TRUE(app.OpenURL(url));
    EXPECT_THAT(app.openedUrls(), ElementsAre(url));

    // Once the child has exited, its output file is complete, so reading the arguments cannot race
    // with the script.
    WaitForChildExitWithoutReaping();
    EXPECT_EQ(opener.arguments(), "1\n" + url + "\n");
    // The file would appear in the working directory of whichever shell ran the command, so both
    // the script's folder and the test's own directory are checked.
    EXPECT_FALSE(fs::exists(opener.dir() / "pwned"));
    EXPECT_FALSE(fs::exists("pwned"));

    // The next call reaps the finished opener: no zombie is left behind.
    EXPECT_FALSE(app.OpenURL("file:///refused"));
    // The refused URL starts no opener of its own, so any child left here would be the first one.
    EXPECT_FALSE(HasChildren());
  }
}

TEST(ApplicationOpenUrl, DestructorReapsFinishedOpeners) {
  const FakeOpener opener;
  {
    Application app = Windowed();
    ASSERT_TRUE(app.OpenURL("https://example.com"));
    // The opener must have exited before the scope closes, as this test covers the destructor's
    // handling of finished children.
    WaitForChildExitWithoutReaping();
  }
  EXPECT_FALSE(HasChildren());
}

TEST(ApplicationOpenUrl, MissingOpenerIsAnErrorNotACrash) {
  const TempDir empty;
  const std::string oldPath = getenv("PATH") != nullptr ? getenv("PATH") : "";
  // PATH now holds just an empty folder, so no opener can be found, not even one installed on the
  // machine.
  setenv("PATH", empty.path().c_str(), 1);
  Application app = Windowed();
  const LogCapture log;
  const bool opened = app.OpenURL("https://example.com");
  setenv("PATH", oldPath.c_str(), 1);

  EXPECT_FALSE(opened);
  EXPECT_TRUE(log.ContainsError("xdg-open"));
  // The URL is recorded although the launch failed: the list holds what was accepted for opening,
  // not what succeeded.
  EXPECT_THAT(app.openedUrls(), ElementsAre("https://example.com"));
}

TEST(Application, IdentityComesFromSettings) {
  Application::Settings settings;
  settings.identifier = "com.example.other";
  settings.version = "2.3.4";
  settings.headless = false;
  const Application app(settings);
  EXPECT_EQ(app.identifier(), "com.example.other");
  EXPECT_EQ(app.version(), "2.3.4");
  EXPECT_FALSE(app.headless());

  const Application defaults = Headless();
  EXPECT_EQ(defaults.identifier(), "com.truckmissions.game");
  EXPECT_EQ(defaults.version(), "1.0");
  EXPECT_TRUE(defaults.headless());
}

TEST(Application, ReachabilityOverrideWinsUntilCleared) {
  Application app = Headless();
  const bool real = app.IsReachable();
  // Forcing the opposite of the real state makes the override visible whether or not the machine
  // is online.
  app.SetReachabilityOverride(!real);
  EXPECT_EQ(app.IsReachable(), !real);
  app.SetReachabilityOverride(real);
  EXPECT_EQ(app.IsReachable(), real);
  app.SetReachabilityOverride(std::nullopt);
  EXPECT_EQ(app.IsReachable(), real);
}

TEST(Application, QuitIsRequestedOnlyAfterQuit) {
  Application app = Headless();
  EXPECT_FALSE(app.quitRequested());
  app.Quit();
  EXPECT_TRUE(app.quitRequested());
}

TEST(Application, DisplaySettings) {
  Application app = Headless();
  EXPECT_FALSE(app.keepScreenOn());
  app.SetKeepScreenOn(true);
  EXPECT_TRUE(app.keepScreenOn());

  EXPECT_EQ(app.targetFrameRate(), -1);
  // Positive rates are kept as given; zero and negative ones all become -1, which is also the
  // initial value.
  const std::pair<int, int> rates[] = {{60, 60}, {30, 30}, {0, -1}, {-1, -1}, {-20, -1}, {144, 144}};
  for (const auto& [requested, expected] : rates) {
    app.SetTargetFrameRate(requested);
    EXPECT_EQ(app.targetFrameRate(), expected) << "requested " << requested;
  }
}

TEST(ApplicationQuality, ClampsAndNotifiesOnlyOnChange) {
  Application app = Headless();
  EXPECT_EQ(app.qualityLevel(), 3);
  std::vector<int> heard;
  app.OnQualityChanged([&](int level) {
    // Listeners run after the change: the application already reports the new level.
    EXPECT_EQ(app.qualityLevel(), level);
    heard.push_back(level);
  });

  struct Step {
    int requested;
    int level;
  };
  // Levels are clamped to 0..3 and then compared with the current one. The first 3, the 0 after -5
  // and the 4 after 99 change nothing, which leaves the four notifications 2, 0, 3, 1.
  const Step steps[] = {{3, 3}, {2, 2}, {-5, 0}, {0, 0}, {99, 3}, {4, 3}, {1, 1}};
  for (const Step& step : steps) {
    app.SetQualityLevel(step.requested);
    EXPECT_EQ(app.qualityLevel(), step.level) << "requested " << step.requested;
  }
  EXPECT_THAT(heard, ElementsAre(2, 0, 3, 1));
}

TEST(ApplicationQuality, RemovedListenersAreNotCalled) {
  Application app = Headless();
  std::vector<std::string> calls;
  const int first = app.OnQualityChanged([&](int) { calls.push_back("first"); });
  // Declared ahead of the registration because the listener captures it by reference and reads its
  // own id, which is assigned only when the registration returns.
  int second = 0;
  second = app.OnQualityChanged([&](int) {
    calls.push_back("second");
    app.RemoveQualityListener(second);  // once only
  });
  const int third = app.OnQualityChanged([&](int) {
    calls.push_back("third");
    app.RemoveQualityListener(first);
  });
  EXPECT_NE(first, second);
  EXPECT_NE(second, third);

  // The first change reaches all three listeners, even though the second removes itself and the
  // third removes the first during the round. The next change reaches just the third, whose
  // repeated removal of the first does nothing. After the third is removed too, the last change is
  // heard by nobody.
  app.SetQualityLevel(1);
  app.SetQualityLevel(2);
  app.RemoveQualityListener(third);
  app.SetQualityLevel(0);
  EXPECT_THAT(calls, ElementsAre("first", "second", "third", "third"));
}

}  // namespace
}  // namespace truck
