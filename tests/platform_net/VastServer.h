#pragma once
// A loopback ad server for the tests: /vast/<name> and /media/<name> answer with the files of
// tests/fixtures/vast (documents with this server's port in place of @PORT@), /track/... records what it
// is told. A test may answer a path otherwise (a status, other bytes) or hold its answer.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/EngineFixture.h"

namespace truck::testing {

class VastServer {
 public:
  VastServer() {
    server_.Get(R"(/(vast|media)/.+)", [this](const httplib::Request& request, httplib::Response& response) {
      Answer(request.path, response);
    });
    server_.Get(R"(/track/.+)", [this](const httplib::Request& request, httplib::Response& response) {
      std::lock_guard lock(mutex_);
      pings_.push_back(request.target);
      response.status = 204;
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~VastServer() {
    stopping_ = true;
    server_.stop();
    thread_.join();
  }

  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  // A fixture's bytes; documents (.xml) name this server.
  std::string Fixture(const std::string& name) const {
    std::ifstream in(SourceDir() / "tests/fixtures/vast" / name, std::ios::binary);
    if (!in) return {};
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (name.ends_with(".xml"))
      for (std::size_t at = text.find("@PORT@"); at != std::string::npos; at = text.find("@PORT@", at))
        text.replace(at, 6, std::to_string(port_));
    return text;
  }

  // The path answers with this status and body instead of its fixture.
  void AnswerWith(const std::string& path, int status, std::string body = {}) {
    std::lock_guard lock(mutex_);
    answers_[path] = {status, std::move(body), false};
  }
  // The path does not answer until the test resets the server or the server stops.
  void Hold(const std::string& path) {
    std::lock_guard lock(mutex_);
    answers_[path] = {0, {}, true};
  }
  // Back to the fixtures, no pings recorded.
  void Reset() {
    ++generation_;
    std::lock_guard lock(mutex_);
    answers_.clear();
    pings_.clear();
  }

  // The paths and queries of the /track/ requests received, in order.
  std::vector<std::string> Pings() const {
    std::lock_guard lock(mutex_);
    return pings_;
  }
  bool Pinged(const std::string& target) const {
    const auto pings = Pings();
    return std::find(pings.begin(), pings.end(), target) != pings.end();
  }

 private:
  struct Override {
    int status = 200;
    std::string body;
    bool hold = false;
  };

  void Answer(const std::string& path, httplib::Response& response) {
    std::optional<Override> answer;
    {
      std::lock_guard lock(mutex_);
      if (const auto it = answers_.find(path); it != answers_.end()) answer = it->second;
    }
    if (answer && answer->hold) {
      const int generation = generation_;
      while (!stopping_ && generation == generation_)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      return;
    }
    if (answer) {
      response.status = answer->status;
      response.set_content(answer->body, "application/octet-stream");
      return;
    }
    const std::string name = path.substr(path.find('/', 1) + 1);
    const std::string body = Fixture(name);
    if (body.empty()) {
      response.status = 404;
      return;
    }
    response.set_content(body, name.ends_with(".xml") ? "application/xml" : "application/octet-stream");
  }

  httplib::Server server_;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> generation_{0};  // a reset releases the answers held
  mutable std::mutex mutex_;
  std::map<std::string, Override> answers_;
  std::vector<std::string> pings_;
  std::thread thread_;
};

// The server outlives the engine, so the engine's HTTP client closes its connections first.
struct WithVastServer {
  VastServer server;
};

class VastServerTest : public WithVastServer, public EngineTest {
 public:
  // Runs frames until the condition holds; false if it never does within a generous bound.
  bool FramesUntil(const std::function<bool()>& condition) {
    for (int i = 0; i < 3000; ++i) {
      if (condition()) return true;
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return condition();
  }
};

}  // namespace truck::testing
