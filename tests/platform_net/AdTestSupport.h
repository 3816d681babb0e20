#pragma once
// Shared by the ad SDK tests: a loopback server that records the tracking requests it gets, creatives
// to fill scripted sources with, and waiting for what other threads do.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdk/AdCreative.h"

namespace truck::testing {

// Waits (without running frames) until the condition holds; false after a few seconds.
inline bool WaitFor(const std::function<bool()>& condition) {
  for (int i = 0; i < 2500; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return condition();
}

// Answers every GET with 204 and keeps its path and query ("/impression?n=1").
class TrackingServer {
 public:
  TrackingServer() {
    server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
      std::string target = request.path;
      for (const auto& [key, value] : request.params)
        target += (target.find('?') == std::string::npos ? "?" : "&") + key + "=" + value;
      {
        std::lock_guard lock(mutex_);
        hits_.push_back(target);
      }
      response.status = 204;
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~TrackingServer() {
    server_.stop();
    thread_.join();
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  std::vector<std::string> hits() const {
    std::lock_guard lock(mutex_);
    return hits_;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::vector<std::string> hits_;
  std::thread thread_;
};

// The server outlives the engine, so the HTTP client's kept-alive connections close first.
struct WithTrackingServer {
  TrackingServer tracker;
};

// A picture of one colour.
inline PicturePtr SolidPicture(int width, int height, std::uint8_t red = 40, std::uint8_t green = 120,
                               std::uint8_t blue = 200) {
  std::vector<std::uint8_t> rgba;
  for (int i = 0; i < width * height; ++i) rgba.insert(rgba.end(), {red, green, blue, 255});
  return std::make_shared<Picture>(width, height, std::move(rgba));
}

// A house ad: a picture with texts, no addresses.
inline AdCreative HouseAd(double duration = 5, std::optional<double> skipOffset = std::nullopt) {
  AdCreative ad;
  ad.id = "promo-1";
  ad.title = "City Cargo Rush";
  ad.message = "Haul containers across the harbour";
  ad.callToAction = "PLAY FREE";
  ad.clickUrl = "https://example.com/cargo-rush";
  ad.picture = SolidPicture(160, 90);
  ad.duration = duration;
  ad.skipOffset = skipOffset;
  return ad;
}

}  // namespace truck::testing
