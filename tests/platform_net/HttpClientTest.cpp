/*
 * Exercises the HTTP client against a real server on the loopback interface, and the HMAC helper
 * against known digests. Requests are worked on away from the main thread and their answers come
 * back through the engine's queue, so the tests run frames until an operation is done or a
 * callback has run. The server is built before the engine and outlives it. One of its paths holds
 * its answer back, which gives the tests a request that is still running when they need one.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "platform/net/HttpClient.h"
#include "platform/net/Signature.h"
#include "support/EngineFixture.h"
#include "support/LoopbackPort.h"

namespace truck::testing {
namespace {

using namespace std::chrono_literals;

// A loopback server with a few fixed answers; /slow holds its answer until the test ends.
class LoopbackServer {
 public:
  LoopbackServer() {
    server_.Get("/text", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hello from the server", "text/plain");
    });
    server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      // Content type and body are joined in one string, so a single comparison shows that both
      // arrived.
      res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
    });
    server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(4000, 'x'), "text/plain");
    });
    server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      // The wait ends after about 5 s (500 rounds of 10 ms) even if nobody sets the flag, so a
      // handler cannot hang for good.
      for (int i = 0; i < 500 && !release_; ++i) std::this_thread::sleep_for(10ms);
      res.set_content("late", "text/plain");
    });
    // Binding comes before the thread starts, so the port is known once the constructor returns.
    // Letting the system choose it avoids clashes with other programs.
    port_ = server_.bind_to_any_port("127.0.0.1");
    // The loop that follows holds the constructor until the server is running, so the first
    // request of a test finds it listening.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(1ms);
  }
  // The order matters: the flag lets a waiting /slow handler return, stop ends the listening, and
  // only then can the thread be joined. Without the flag, teardown could wait for the handler's
  // full 5 s.
  ~LoopbackServer() {
    release_ = true;
    server_.stop();
    thread_.join();
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  // Atomic because the destructor's thread writes it while handler threads read it.
  std::atomic<bool> release_{false};
  std::thread thread_;
};

// The server outlives the engine, so the client's kept-alive connections close first.
struct WithServer {
  LoopbackServer server;
};

class Http : public WithServer, public EngineTest {
 public:
  // Runs frames until the operation is answered; false if it never is.
  bool FramesUntil(const std::function<bool()>& condition) {
    // At least 6 s in total, which is longer than the 5 s timeout the test requests use by
    // default. The check after the loop catches an answer brought by the last frame.
    for (int i = 0; i < 3000; ++i) {
      if (condition()) return true;
      Frames(1);
      std::this_thread::sleep_for(2ms);
    }
    return condition();
  }
};

struct ExchangeCase {
  const char* name;
  std::function<HttpRequest(const LoopbackServer&)> request;
  // Zero when no answer arrived, as with a timeout or a refused request.
  long status;
  const char* body;   // expected body
  const char* error;  // expected fragment of the error; empty when an answer must arrive
};

TEST_F(Http, AnswersErrorsAndLimitsArriveAsResponses) {
  const auto get = [](std::string path, std::size_t limit = 1 << 20, std::chrono::milliseconds timeout = 5s) {
    // Captures by value, because the returned function runs after the arguments of this call are
    // gone.
    return [=](const LoopbackServer& s) {
      HttpRequest r;
      r.url = s.Url(path);
      r.maxResponseBytes = limit;
      r.timeout = timeout;
      return r;
    };
  };
  const std::vector<ExchangeCase> cases = {
      {"GET of text", get("/text"), 200, "hello from the server", ""},
      {"POST of a JSON body",
       [](const LoopbackServer& s) {
         HttpRequest r;
         r.method = HttpRequest::Method::Post;
         r.url = s.Url("/echo");
         r.body = R"([{"a":1}])";
         r.headers = {{"Content-Type", "application/json"}};
         return r;
       },
       200, R"(application/json|[{"a":1}])", ""},
      {"not found is an answer, not an error", get("/missing"), 404, "", ""},
      {"a slow answer times out", get("/slow", 1 << 20, 200ms), 0, "", "timed out after 200 ms"},
      {"a long answer fails instead of being cut", get("/big", 1000), 0, "", "larger than 1000 bytes"},
      {"a refused connection",
       [](const LoopbackServer&) {
         HttpRequest r;
         r.url = "http://127.0.0.1:" + std::to_string(ClosedLoopbackPort()) + "/text";
         return r;
       },
       0, "", "onnect"},
      {"only http and https are fetched",
       [](const LoopbackServer&) {
         HttpRequest r;
         r.url = "file:///etc/passwd";
         return r;
       },
       0, "", "refused URL"},
      {"a header cannot carry a line break",
       [](const LoopbackServer& s) {
         HttpRequest r;
         r.url = s.Url("/text");
         // Sent as it stands, this value would end its own line and add a second header.
         r.headers = {{"X-Name", "a\r\nX-Injected: 1"}};
         return r;
       },
       0, "", "refused header"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto operation = HttpClient::Current().Send(c.request(server));
    ASSERT_TRUE(FramesUntil([&] { return operation->done(); }));
    const HttpResponse& response = operation->response();
    EXPECT_EQ(response.status, c.status);
    if (*c.error) {
      // Only a fragment is matched, so "onnect" fits a message with either "Connect" or "connect".
      EXPECT_NE(response.error.find(c.error), std::string::npos) << response.error;
      EXPECT_FALSE(response.ok());
      EXPECT_TRUE(response.body.empty());
    } else {
      EXPECT_EQ(response.error, "");
      EXPECT_EQ(response.body, c.body);
      // An answer of 404 has no error text and still is not ok; the two are checked apart.
      EXPECT_EQ(response.ok(), c.status == 200);
    }
  }
}

TEST_F(Http, TheCallbackRunsOnTheMainThreadAtTheNextFrame) {
  const auto mainThread = std::this_thread::get_id();
  int calls = 0;
  std::thread::id ranOn;
  HttpClient::Current().Get(server.Url("/text"), [&](const HttpResponse& response) {
    ++calls;
    ranOn = std::this_thread::get_id();
    EXPECT_EQ(response.body, "hello from the server");
  });
  EXPECT_EQ(calls, 0) << "never inside the call";
  // Wait for the worker to finish without running a frame: the answer waits in the queue.
  for (int i = 0; i < 2000 && HttpClient::Current().inFlight() > 0; ++i) std::this_thread::sleep_for(2ms);
  ASSERT_EQ(HttpClient::Current().inFlight(), 0u);
  EXPECT_EQ(calls, 0) << "not on the worker thread";
  // The answer was already waiting in the queue, so a single frame must deliver it, and on this
  // thread.
  Frames(1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(ranOn, mainThread);
}

TEST_F(Http, RequestsRunSideBySideAndAClosedClientDropsWhatIsRunning) {
  // A client of the test's own can be destroyed in the middle of a request while the engine keeps
  // running.
  auto client = std::make_unique<HttpClient>(engine().queue());
  bool slowAnswered = false;
  client->Get(server.Url("/slow"), [&](const HttpResponse&) { slowAnswered = true; });
  std::shared_ptr<const HttpOperation> quick;
  {
    HttpRequest request;
    request.url = server.Url("/text");
    quick = client->Send(std::move(request));
  }
  ASSERT_TRUE(FramesUntil([&] { return quick->done(); })) << "a slow request does not hold up the others";
  EXPECT_FALSE(slowAnswered);
  client.reset();
  // These frames would deliver the slow answer if it had been queued in spite of the client's end.
  Frames(5);
  EXPECT_FALSE(slowAnswered) << "an aborted request's callback is not called";
}

TEST(Signature, HmacSha256MatchesTheReferenceVectors) {
  // RFC 4231 test cases 2 and 1.
  EXPECT_EQ(net::HmacSha256Hex("Jefe", "what do ya want for nothing?"),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  // This key is 20 raw bytes, where the one above is readable text.
  EXPECT_EQ(net::HmacSha256Hex(std::string(20, '\x0b'), "Hi There"),
            "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
}

}  // namespace
}  // namespace truck::testing
