/*
 * Fills ad units by asking the ad sources one after another, keeps at most one loaded ad per unit
 * and shows one full-screen ad at a time. SetEvents registers a unit, Load walks the sources
 * through Ask and Answer until one delivers, and Show uses the ad up. The client's handlers are
 * posted to a callback thread and not called in place. BeginFrame advances the ad on screen, and
 * AfterUpdate releases it once it has closed.
 */
#include "platform/sdk/AdMediation.h"

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/sdk/FullScreenAd.h"
#include "platform/sdk/MediationDebugger.h"
#include "platform/sdk/SerialWorker.h"

namespace truck {
namespace {

// House ads are the game's own: showing one earns nothing. No other source reports a price either.
constexpr double kRevenue = 0;

std::string Join(const std::vector<std::string>& parts, std::string_view separator) {
  std::string joined;
  for (const std::string& part : parts) {
    if (!joined.empty()) joined += separator;
    joined += part;
  }
  return joined;
}

}  // namespace

struct AdMediation::Impl {
  struct Unit {
    AdFormat format = AdFormat::Interstitial;
    AdEvents events;
    bool loading = false;
    std::optional<AdCreative> ad;  // the one ad kept, ready to show
    std::string lastError;
    int load = 0;                       // the current load's number; answers of earlier ones are dropped
    std::vector<std::string> failures;  // of the current load, one per source
  };

  Impl(Engine& e, AdMediationSettings s) : engine(e), settings(std::move(s)) {}

  // Runs a handler on the callback thread with the arguments it is given now.
  template <class... Args, class... Values>
  void Emit(const std::function<void(Args...)>& handler, Values... values) {
    // The posted call owns copies of the handler and the values, so replacing the unit's events
    // later does not touch calls already queued.
    if (handler) callbacks.Post([handler, values...] { handler(values...); });
  }

  Unit* Find(const std::string& unitId) {
    const auto it = units.find(unitId);
    return it == units.end() ? nullptr : &it->second;
  }

  void Ask(const std::string& unitId, std::size_t from);
  void Answer(const std::string& unitId, int load, std::size_t index, std::optional<AdCreative> creative,
              const std::string& error);
  void Show(const std::string& unitId);
  MediationStatus Status() const;

  Engine& engine;
  AdMediationSettings settings;
  std::vector<std::unique_ptr<AdSource>> sources;
  std::string sdkKey;
  std::map<std::string, Unit> units;
  std::unique_ptr<FullScreenAd> shown;
  std::string shownUnit;
  std::unique_ptr<MediationDebugger> debugger;
  bool initializing = false;

  std::mutex readyMutex;  // the ready state and handler, shared with the callback thread
  std::function<void()> readyHandler;
  std::atomic<bool> initialized{false};

  std::shared_ptr<bool> alive = std::make_shared<bool>(true);  // the sources' answers check it
  SerialWorker callbacks{SerialWorker::AtExit::DropPending};   // last: stopped before the rest goes
};

// Asks the next source, from index `from` on, that serves the unit's format, and only that one;
// Answer comes back here with index + 1 when it has nothing. Once the sources run out the load
// ends as failed, with the reasons of those asked joined, such as "vast: no fill; house: no fill".
void AdMediation::Impl::Ask(const std::string& unitId, std::size_t from) {
  Unit& unit = units.at(unitId);
  for (std::size_t i = from; i < sources.size(); ++i) {
    if (!sources[i]->Serves(unit.format)) continue;
    sources[i]->Load(AdRequest{unit.format},
                     [this, alive = std::weak_ptr<bool>(alive), unitId, load = unit.load, i](
                         std::optional<AdCreative> creative, std::string error) {
                       // An answer may come late. The weak pointer and the flag are checked before
                       // `this` is touched, because the mediation may be gone by then.
                       if (const auto token = alive.lock(); token && *token)
                         Answer(unitId, load, i, std::move(creative), error);
                     });
    return;
  }
  unit.loading = false;
  unit.lastError = unit.failures.empty()
                       ? std::string("no ad source serves ") + AdFormatName(unit.format) + " ads"
                       : Join(unit.failures, "; ");
  log::Info("mediation: no {} ad for '{}': {}", AdFormatName(unit.format), unitId, unit.lastError);
  Emit(unit.events.loadFailed, unit.lastError);
}

void AdMediation::Impl::Answer(const std::string& unitId, int load, std::size_t index,
                               std::optional<AdCreative> creative, const std::string& error) {
  Unit* unit = Find(unitId);
  // Drops answers to a load that has ended or been replaced. If SetEvents changes the format
  // during load 1, the number goes to 2 and the next Load makes it 3, so a late answer carrying 1
  // no longer matches.
  if (!unit || unit->load != load || !unit->loading) return;
  const std::string name = sources[index]->name();
  if (!creative) {
    const std::string why = error.empty() ? "no fill" : error;
    log::Info("mediation: {} has no {} ad for '{}': {}", name, AdFormatName(unit->format), unitId, why);
    unit->failures.push_back(name + ": " + why);
    Ask(unitId, index + 1);
    return;
  }
  if (creative->source.empty()) creative->source = name;
  unit->loading = false;
  unit->ad = std::move(creative);
  unit->lastError.clear();
  log::Info("mediation: {} ad for '{}' loaded from {}", AdFormatName(unit->format), unitId, name);
  Emit(unit->events.loaded);
}

void AdMediation::Impl::Show(const std::string& unitId) {
  Unit* unit = Find(unitId);
  if (!unit) {
    log::Error("mediation: show of the unknown ad unit '{}'", unitId);
    return;
  }
  if (shown && !shown->closed()) {
    Emit(unit->events.displayFailed, std::string("another ad is on screen"));
    return;
  }
  if (!unit->ad) {
    Emit(unit->events.displayFailed, std::string("no ad is ready"));
    return;
  }
  AdCreative creative = std::move(*unit->ad);
  // A moved-from optional still holds a value, so without the reset IsReady would go on answering
  // true.
  unit->ad.reset();  // shown once; the client loads the next

  const bool rewarded = unit->format == AdFormat::Rewarded;
  FullScreenAd::Events events;
  // The callbacks look the unit up by id when they fire, so they reach the handlers set last, even
  // if SetEvents replaced them while the ad was up.
  events.clicked = [this, unitId] {
    if (Unit* u = Find(unitId)) Emit(u->events.clicked);
  };
  events.completed = [this, unitId, rewarded] {
    if (Unit* u = Find(unitId); u && rewarded) Emit(u->events.rewardEarned);
  };
  events.closed = [this, unitId] {
    if (Unit* u = Find(unitId)) Emit(u->events.hidden);
  };
  std::string error;
  shown = FullScreenAd::Show(engine, settings.overlayPrefab, unit->format, std::move(creative),
                             std::move(events), error);
  // The ad was taken from the unit above, so a failed show uses it up too and the client has to
  // load again.
  if (!shown) {
    unit->lastError = error;
    log::Info("mediation: the {} ad of '{}' could not be shown: {}", AdFormatName(unit->format), unitId,
              error);
    Emit(unit->events.displayFailed, error);
    return;
  }
  shownUnit = unitId;
  Emit(unit->events.displayed);
  Emit(unit->events.revenuePaid, kRevenue);
}

MediationStatus AdMediation::Impl::Status() const {
  MediationStatus status;
  status.keySet = !sdkKey.empty();
  status.initialized = initialized;
  for (const auto& source : sources) status.sources.push_back(source->name());
  for (const auto& [id, unit] : units) {
    MediationStatus::Unit line{id, unit.format, "idle", {}, unit.lastError};
    // Showing is tested first because a unit may already hold or load its next ad while the
    // current one is on screen.
    if (shown && !shown->closed() && shownUnit == id) {
      line.state = "showing";
      line.source = shown->creative().source;
    } else if (unit.ad) {
      line.state = "ready";
      line.source = unit.ad->source;
    } else if (unit.loading) {
      line.state = "loading";
    }
    status.units.push_back(std::move(line));
  }
  return status;
}

AdMediation::AdMediation(Engine& engine) : AdMediation(engine, AdMediationSettings{}) {}

AdMediation::AdMediation(Engine& engine, AdMediationSettings settings)
    : impl_(std::make_unique<Impl>(engine, std::move(settings))) {}

// The flag is cleared before the members are destroyed, so an answer that a source gives during
// teardown is ignored.
AdMediation::~AdMediation() {
  *impl_->alive = false;
}

AdMediation& AdMediation::Current() {
  return Engine::Current().System<AdMediation>();
}

// The order of adding is the order of asking. New sources go at the end, so the indexes held by
// loads under way stay right.
void AdMediation::AddSource(std::unique_ptr<AdSource> source) {
  if (source) impl_->sources.push_back(std::move(source));
}

std::vector<std::string> AdMediation::sourceNames() const {
  std::vector<std::string> names;
  for (const auto& source : impl_->sources) names.push_back(source->name());
  return names;
}

void AdMediation::SetSdkKey(std::string key) {
  impl_->sdkKey = std::move(key);
}

// The lock makes the check and the store one step. Without it the callback thread could set
// initialized and take the still empty handler in between, and this one would never run. Until
// initialising is done, only the last handler given is kept.
void AdMediation::OnReady(std::function<void()> handler) {
  if (!handler) return;
  std::lock_guard lock(impl_->readyMutex);
  if (impl_->initialized)
    impl_->callbacks.Post(std::move(handler));
  else
    impl_->readyHandler = std::move(handler);
}

void AdMediation::Initialize() {
  if (impl_->initializing) return;
  impl_->initializing = true;
  log::Info(impl_->sdkKey.empty() ? "mediation: initialising without an SDK key" : "mediation: initialising");
  impl_->callbacks.Post([impl = impl_.get()] {
    std::function<void()> handler;
    {
      std::lock_guard lock(impl->readyMutex);
      impl->initialized = true;
      handler = std::move(impl->readyHandler);
    }
    // Called after the lock is released: readyMutex is not recursive, so a handler that calls
    // OnReady must not run while it is held.
    if (handler) handler();
  });
}

bool AdMediation::initialized() const {
  return impl_->initialized;
}

void AdMediation::SetEvents(const std::string& unitId, AdFormat format, AdEvents events) {
  Impl::Unit& unit = impl_->units[unitId];
  if (unit.format != format && (unit.ad || unit.loading)) {
    // An ad of the other format is no use to this unit.
    unit.ad.reset();
    unit.loading = false;
    // The new number makes an answer still to come from the old load count as stale.
    ++unit.load;
  }
  unit.format = format;
  unit.events = std::move(events);
}

void AdMediation::Load(const std::string& unitId) {
  Impl::Unit* unit = impl_->Find(unitId);
  if (!unit) {
    log::Error("mediation: load of the unknown ad unit '{}' (SetEvents registers it)", unitId);
    return;
  }
  if (unit->loading || unit->ad) return;
  // The loading flag and the number are set before Ask, so an answer given inside the source's
  // Load call is accepted.
  unit->loading = true;
  unit->failures.clear();
  ++unit->load;
  impl_->Ask(unitId, 0);
}

bool AdMediation::IsReady(const std::string& unitId) const {
  const Impl::Unit* unit = impl_->Find(unitId);
  return unit && unit->ad.has_value();
}

void AdMediation::Show(const std::string& unitId, const std::string& placement,
                       const std::string& customData) {
  if (!placement.empty() || !customData.empty())
    log::Info("mediation: show '{}' at placement '{}'{}", unitId, placement,
              customData.empty() ? "" : " with custom data");
  impl_->Show(unitId);
}

bool AdMediation::showing() const {
  return impl_->shown && !impl_->shown->closed();
}

void AdMediation::ShowMediationDebugger() {
  if (impl_->debugger && !impl_->debugger->closed()) return;
  std::string error;
  impl_->debugger = MediationDebugger::Open(impl_->engine, impl_->settings.debuggerPrefab, error);
  if (!impl_->debugger) {
    log::Error("mediation: the debugger cannot open: {}", error);
    return;
  }
  impl_->debugger->Show(impl_->Status());
}

void AdMediation::BeginFrame() {
  // An ad that closes during Advance is kept until AfterUpdate, so it is not destroyed inside its
  // own call.
  if (showing()) impl_->shown->Advance(impl_->engine.clock().unscaledDeltaExact());
}

void AdMediation::AfterUpdate() {
  if (impl_->shown && impl_->shown->closed()) {
    impl_->shown.reset();
    impl_->shownUnit.clear();
  }
  // An open debugger gets a fresh status on each call, which keeps the unit states it is given
  // current.
  if (impl_->debugger) {
    if (impl_->debugger->closed())
      impl_->debugger.reset();
    else
      impl_->debugger->Show(impl_->Status());
  }
}

}  // namespace truck
