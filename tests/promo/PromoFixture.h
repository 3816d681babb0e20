/*
 * Gives the promotion tests something to download and something to download it into. Pictures are
 * encoded in memory, stored in a route table and served from background threads, while the test
 * thread steps engine frames until the result shows. The route table and the list of requests are
 * shared between those threads and are touched only under one mutex; the release flag is atomic. A
 * test sets its addresses on a new catalogue before the first frame, because the catalogue starts
 * on it, and then polls with FramesUntil.
 */
#pragma once
// A loopback HTTP server of promotion documents and pictures, started by the test itself, and a headless
// engine whose network counts as reachable. Paths under /held/ answer only once the test releases them.
#include <httplib.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ads/AdController.h"
#include "platform/net/HttpClient.h"
#include "platform/object/GameObject.h"
#include "platform/time/Clock.h"
#include "platform/ui/Widgets.h"
#include "promo/PromotionCatalogue.h"
#include "promo/PromotionRegistry.h"
#include "promo/PromotionSettings.h"
#include "support/EngineFixture.h"

namespace truck::testing {

enum class PictureFormat { Png, Jpeg };

// A plain picture of one colour, encoded as the format says.
inline std::string EncodePicture(PictureFormat format, int width, int height, std::uint8_t red) {
  // Three bytes per pixel without row padding, all zero at first, so setting every third byte
  // leaves green and blue at 0.
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
  for (std::size_t i = 0; i < rgb.size(); i += 3) rgb[i] = red;
  std::string out;
  // The encoder may deliver its output in several pieces, so each call appends to the string
  // passed as context.
  const auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
  };
  if (format == PictureFormat::Png)
    stbi_write_png_to_func(append, &out, width, height, 3, rgb.data(), width * 3);
  else
    stbi_write_jpg_to_func(append, &out, width, height, 3, rgb.data(), 90);
  return out;
}

class PromoServer {
 public:
  PromoServer() {
    // One handler takes every path and looks it up in the table, so routes can be added, replaced
    // or removed while the server is running.
    server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard lock(mutex_);
        // Recorded before the hold and before the lookup, so held requests and those answered with
        // 404 count too.
        requested_.push_back(req.path);
      }
      // Waits without the mutex, so the test can still call Serve and Requested meanwhile. It
      // gives up after 1000 * 5 ms = 5 s, and the route is looked up only after the wait.
      if (req.path.starts_with("/held/"))
        for (int i = 0; i < 1000 && !released_; ++i)
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
      std::lock_guard lock(mutex_);
      const auto it = routes_.find(req.path);
      if (it == routes_.end()) {
        res.status = 404;
        return;
      }
      res.set_content(it->second.first, it->second.second);
    });
    // The system picks a free port. Binding happens before the thread starts, so Url is valid as
    // soon as the constructor returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~PromoServer() {
    // Comes first so that handlers still holding a request can finish; otherwise shutting down
    // could wait for them for up to 5 seconds.
    released_ = true;
    server_.stop();
    thread_.join();
  }

  void Serve(const std::string& path, std::string body, std::string type = "application/json") {
    std::lock_guard lock(mutex_);
    routes_[path] = {std::move(body), std::move(type)};
  }
  void Remove(const std::string& path) {
    std::lock_guard lock(mutex_);
    routes_.erase(path);
  }
  void Release() { released_ = true; }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  std::vector<std::string> Requested() const {
    std::lock_guard lock(mutex_);
    return requested_;
  }

 private:
  httplib::Server server_;
  mutable std::mutex mutex_;
  std::map<std::string, std::pair<std::string, std::string>> routes_;
  std::vector<std::string> requested_;
  std::atomic<bool> released_{false};
  int port_ = 0;
  std::thread thread_;
};

class PromoTest : public EngineTest {
 public:
  // Keeps the tests independent of the machine's own network state. Offline tests set it to false
  // afterwards.
  PromoTest() { engine().app().SetReachabilityOverride(true); }

  // Runs frames until the condition holds, a few milliseconds of real time apart; false after ~10 s.
  bool FramesUntil(const std::function<bool()>& condition) {
    for (int i = 0; i < 5000; ++i) {
      if (condition()) return true;
      Frames(1);
      // Frames alone advance only game time. The sleep gives the server and the download threads
      // real time: 5000 * 2 ms is about 10 s.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return condition();
  }

  AdController& MakeAds(bool promotionPanels) {
    AdController& ads = Make("Ads").AddComponent<AdController>();
    ads.showPromotionPanels = promotionPanels;
    return ads;
  }

  // A registry with one catalogue of `games` image elements (hidden, under a strip object); the
  // catalogue starts on the next frame.
  PromotionCatalogue& MakeCatalogue(int games = 5) {
    GameObject& root = Make("Promotion");
    PromotionRegistry& registry = root.AddComponent<PromotionRegistry>();
    GameObject& strip = world().CreateGameObject("Strip");
    strip.transform().SetParent(&root.transform());
    PromotionCatalogue& catalogue = strip.AddComponent<PromotionCatalogue>();
    catalogue.iconStrip = strip;
    // Element i belongs to game i + 1. The number of links below is fixed at five, whatever number
    // of elements is asked for.
    for (int i = 0; i < games; ++i)
      catalogue.pictures.emplace_back(&MakeImage(strip, "Icon" + std::to_string(i)));
    catalogue.storeLinks = {"https://s.example/1", "https://s.example/2", "https://s.example/3",
                            "https://s.example/4", "https://s.example/5"};
    registry.catalogues.emplace_back(&catalogue);
    return catalogue;
  }

  Image& MakeImage(GameObject& parent, const std::string& name) {
    GameObject& object = world().CreateGameObject(name);
    object.transform().SetParent(&parent.transform());
    return object.AddComponent<Image>();
  }

  // Two by two pixels of four bytes make 16, all 255: opaque white. Each call returns a new
  // object, so tests can tell pictures apart by pointer.
  static PicturePtr Solid() { return std::make_shared<Picture>(2, 2, std::vector<std::uint8_t>(16, 255)); }
};

}  // namespace truck::testing
