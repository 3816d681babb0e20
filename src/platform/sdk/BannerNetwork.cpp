/*
 * Keeps one record per banner and fills it by asking the ad sources in turn. Load starts with the
 * first source; Ask sends a request to the next one that serves banners, and Answer either stores
 * the creative or moves on to the source after it. UpdateView applies the visibility rule to the
 * canvas and fires the impression. Records and canvas views share the same ids, so they are added
 * and removed together.
 */
#include "platform/sdk/BannerNetwork.h"

#include <cmath>
#include <map>
#include <optional>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/sdk/AdTracking.h"
#include "platform/sdk/BannerCanvas.h"
#include "platform/sdk/SerialWorker.h"

namespace truck {

struct BannerNetwork::Impl {
  struct Banner {
    std::string unitId;
    BannerSize size;
    BannerPosition position = BannerPosition::Top;
    bool hidden = false;
    std::optional<AdCreative> creative;
    bool seen = false;  // the creative's impression was fired
    bool loading = false;
    int load = 0;  // the current load's number; answers of earlier ones are dropped
    // One "name: reason" entry per source that declined in the current load; Load clears them and
    // Ask logs them when no source is left.
    std::vector<std::string> failures;
  };

  explicit Impl(Engine& e) : engine(e), canvas(e, [this](BannerId id) { Clicked(id); }) {}

  Banner* Find(BannerId id) {
    const auto it = banners.find(id);
    return it == banners.end() ? nullptr : &it->second;
  }
  Banner* FindOrLog(BannerId id, const char* operation) {
    Banner* banner = Find(id);
    if (!banner) log::Error("banners: {} of banner {}, which does not exist", operation, id);
    return banner;
  }

  void Ask(BannerId id, std::size_t from);
  void Answer(BannerId id, int load, std::size_t index, std::optional<AdCreative> creative,
              const std::string& error);
  void UpdateView(BannerId id);
  void Clicked(BannerId id);
  // Built at the first impression or click, so HttpClient is not looked up before then.
  AdTracking& tracking() {
    if (!tracker) tracker.emplace(engine.System<HttpClient>());
    return *tracker;
  }

  Engine& engine;
  std::vector<std::unique_ptr<AdSource>> sources;
  std::vector<std::string> testDeviceIds;
  // Map nodes stay put when other banners come and go, so a pointer from Find holds until that
  // banner is erased.
  std::map<BannerId, Banner> banners;
  // Ids only count up and are not reused, so a late answer for a destroyed banner cannot land on a
  // newer one.
  BannerId nextId = 1;
  BannerCanvas canvas;
  std::optional<AdTracking> tracker;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);  // the sources' answers check it
  SerialWorker callbacks{SerialWorker::AtExit::DropPending};   // last: stopped before the rest goes
};

// Asks the first source at or after `from` that serves banners. The banner must exist, since at()
// throws otherwise.
void BannerNetwork::Impl::Ask(BannerId id, std::size_t from) {
  Banner& banner = banners.at(id);
  AdRequest request{AdFormat::Banner, banner.size.width, banner.size.height};
  // Smart() has width 0, so a full-width request carries the screen's width in reference units,
  // rounded to a whole number.
  if (banner.size.fullWidth) request.width = static_cast<int>(std::lround(canvas.referenceScreen().x));
  for (std::size_t i = from; i < sources.size(); ++i) {
    if (!sources[i]->Serves(AdFormat::Banner)) continue;
    // The answer carries the load number and source index as they are now, so Answer can recognise
    // an overtaken load and knows where to go on. Returning straight after Load leaves `banner`
    // unused even if a source answers before Load returns.
    sources[i]->Load(request, [this, alive = std::weak_ptr<bool>(alive), id, load = banner.load, i](
                                  std::optional<AdCreative> creative, std::string error) {
      if (const auto token = alive.lock(); token && *token) Answer(id, load, i, std::move(creative), error);
    });
    return;
  }
  // No source is left. The creative is not touched, so after a failed reload the banner keeps the
  // one it had.
  banner.loading = false;
  std::string reasons;
  for (const std::string& failure : banner.failures) reasons += (reasons.empty() ? "" : "; ") + failure;
  log::Info("banners: no banner for '{}': {}", banner.unitId,
            reasons.empty() ? std::string("no ad source serves banners") : reasons);
}

void BannerNetwork::Impl::Answer(BannerId id, int load, std::size_t index, std::optional<AdCreative> creative,
                                 const std::string& error) {
  Banner* banner = Find(id);
  // Drops answers for a destroyed banner, an overtaken load or one already filled. After two Loads
  // the number is 2, so an answer carrying 1 ends here.
  if (!banner || banner->load != load || !banner->loading) return;
  const std::string name = sources[index]->name();
  if (!creative) {
    const std::string why = error.empty() ? "no fill" : error;
    log::Info("banners: {} has no banner for '{}': {}", name, banner->unitId, why);
    banner->failures.push_back(name + ": " + why);
    Ask(id, index + 1);
    return;
  }
  if (creative->source.empty()) creative->source = name;
  banner->loading = false;
  banner->creative = std::move(creative);
  // A new creative owes its own impression, even if the one before it was already counted.
  banner->seen = false;
  // The view is filled before UpdateView can show it, so it does not appear empty or with the old
  // picture.
  canvas.Fill(id, *banner->creative);
  UpdateView(id);
}

void BannerNetwork::Impl::UpdateView(BannerId id) {
  Banner* banner = Find(id);
  if (!banner) return;
  const bool visible = banner->creative && !banner->hidden;
  canvas.SetVisible(id, visible);
  // The impression counts on first being visible, not on loading: a banner loaded while hidden
  // fires it at Show, and hiding and showing it again fires nothing more.
  if (visible && !banner->seen) {
    banner->seen = true;
    tracking().Fire(banner->creative->impressionUrls);
  }
}

void BannerNetwork::Impl::Clicked(BannerId id) {
  Banner* banner = Find(id);
  if (!banner || !banner->creative) return;
  const AdCreative& creative = *banner->creative;
  // Opening and tracking are independent: a creative without an address still reports its click.
  if (!creative.clickUrl.empty()) engine.app().OpenURL(creative.clickUrl);
  if (const auto it = creative.trackingUrls.find("click"); it != creative.trackingUrls.end())
    tracking().Fire(it->second);
}

BannerNetwork::BannerNetwork(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}

// The token turns false before Impl's members are destroyed, so an answer arriving meanwhile is
// dropped.
BannerNetwork::~BannerNetwork() {
  *impl_->alive = false;
}

BannerNetwork& BannerNetwork::Current() {
  return Engine::Current().System<BannerNetwork>();
}

void BannerNetwork::AddSource(std::unique_ptr<AdSource> source) {
  // Sources are asked in the order they are added. The list only grows, which keeps the indices
  // held by running loads valid.
  if (source) impl_->sources.push_back(std::move(source));
}

void BannerNetwork::SetRequestConfiguration(std::vector<std::string> testDeviceIds) {
  impl_->testDeviceIds = std::move(testDeviceIds);
}

void BannerNetwork::Initialize(std::function<void(std::vector<BannerAdapterStatus>)> done) {
  std::vector<BannerAdapterStatus> adapters;
  // The states are collected here and moved into the posted function, so the callback thread does
  // not touch the sources.
  for (const auto& source : impl_->sources)
    adapters.push_back({source->name(), source->Serves(AdFormat::Banner)});
  if (done)
    impl_->callbacks.Post([done = std::move(done), adapters = std::move(adapters)] { done(adapters); });
}

BannerNetwork::BannerId BannerNetwork::CreateBanner(const std::string& unitId, BannerSize size,
                                                    BannerPosition position) {
  const BannerId id = impl_->nextId++;
  // The remaining fields keep their defaults; `hidden` is false, so the banner appears once
  // filled, without a Show.
  impl_->banners[id] = Impl::Banner{unitId, size, position};
  impl_->canvas.Add(id, size, position);
  return id;
}

void BannerNetwork::Load(BannerId banner) {
  Impl::Banner* state = impl_->FindOrLog(banner, "load");
  if (!state) return;
  // All of this must be set before Ask, which captures the load number, and Answer ignores a
  // banner that is not loading.
  state->loading = true;
  state->failures.clear();
  ++state->load;  // a load still running is overtaken
  impl_->Ask(banner, 0);
}

void BannerNetwork::Show(BannerId banner) {
  if (Impl::Banner* state = impl_->FindOrLog(banner, "show")) {
    state->hidden = false;
    impl_->UpdateView(banner);
  }
}

void BannerNetwork::Hide(BannerId banner) {
  if (Impl::Banner* state = impl_->FindOrLog(banner, "hide")) {
    state->hidden = true;
    impl_->UpdateView(banner);
  }
}

void BannerNetwork::Destroy(BannerId banner) {
  if (!impl_->FindOrLog(banner, "destroy")) return;
  // A running load is not cancelled; its answer finds no record and is dropped.
  impl_->banners.erase(banner);
  impl_->canvas.Remove(banner);
}

std::vector<BannerNetwork::BannerState> BannerNetwork::banners() const {
  std::vector<BannerState> states;
  for (const auto& [id, banner] : impl_->banners) {
    BannerState state;
    state.id = id;
    state.unitId = banner.unitId;
    state.size = banner.size;
    state.position = banner.position;
    state.loaded = banner.creative.has_value();
    // The same rule as in UpdateView; the two must change together.
    state.visible = state.loaded && !banner.hidden;
    state.source = banner.creative ? banner.creative->source : std::string();
    state.screenRect = impl_->canvas.ScreenRect(id);
    states.push_back(std::move(state));
  }
  return states;
}

void BannerNetwork::AfterUpdate() {
  // The world can take the canvas away like any object; the banners come back on a new one.
  if (impl_->canvas.alive() || impl_->banners.empty()) return;
  for (const auto& [id, banner] : impl_->banners) {
    // The old ids are used again, so callers notice nothing. `seen` is kept, so a creative already
    // counted fires no second impression.
    impl_->canvas.Add(id, banner.size, banner.position);
    if (banner.creative) impl_->canvas.Fill(id, *banner.creative);
    impl_->UpdateView(id);
  }
}

}  // namespace truck
