/*
 * Keeps a table of scheduled notifications by id and passes each one to the side that will show
 * it. Initialize has to open the bus before Schedule accepts anything. Schedule then leaves an
 * entry for AfterUpdate to send over the bus, or gives it to a service-manager timer through
 * HandOver. The answer to a handover comes back through the engine's queue and settles the entry's
 * delivery, which AfterUpdate reads to choose between sending the entry and just forgetting it.
 * Tickets and the shared alive_ flag keep late answers away from replaced entries and from a
 * destroyed service.
 */
#include "platform/sdk/DesktopNotifications.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/sdk/NotificationBus.h"

namespace truck {
namespace {

using Json = nlohmann::json;

constexpr const char* kSettingsFile = "notifications/settings.json";

DesktopNotificationSettings SettingsFor(Engine& engine) {
  if (engine.options().headless) {
    DesktopNotificationSettings offline;
    offline.offline = true;
    return offline;
  }
  std::filesystem::path file = engine.resources().FindAsset(kSettingsFile);
  // An empty path means no asset was found. Load still gets a path under assetRoot, so its error
  // can name where the file was expected.
  if (file.empty()) file = engine.options().assetRoot / kSettingsFile;
  return DesktopNotificationSettings::Load(file);
}

DesktopNotificationServices ServicesFor(Engine& engine) {
  return engine.options().headless ? DesktopNotificationServices{}
                                   : DesktopNotificationServices::ForThisSession();
}

// The numbers are the urgency levels of the desktop notification specification: 0 low, 1 normal, 2
// critical. Default breaks out of the switch, so the last return also covers a value outside the
// enum.
std::uint8_t UrgencyOf(NotificationImportance importance) {
  switch (importance) {
    case NotificationImportance::Low:
      return 0;
    case NotificationImportance::High:
      return 2;
    case NotificationImportance::Default:
      break;
  }
  return 1;
}

}  // namespace

DesktopNotificationSettings DesktopNotificationSettings::Load(const std::filesystem::path& file) {
  DesktopNotificationSettings settings;
  std::ifstream in(file);
  if (!in) {
    log::Error("notifications: no settings at {}; the defaults apply", file.string());
    return settings;
  }
  // With exceptions turned off, a syntax error gives a discarded value. That is not an object
  // either, so one check covers broken text as well as an array or a bare number.
  const Json json = Json::parse(in, nullptr, false);
  if (!json.is_object()) {
    log::Error("notifications: {} is not a JSON object; the defaults apply", file.string());
    return settings;
  }
  // Overwrites a setting only when the key holds a string. A missing key is passed over silently,
  // so a file may name just the settings it changes.
  const auto text = [&](const char* name, std::string& out) {
    const auto it = json.find(name);
    if (it == json.end()) return;
    if (it->is_string())
      out = it->get<std::string>();
    else
      log::Error("notifications: {} in {} is not a string; the default stays", name, file.string());
  };
  text("appName", settings.appName);
  text("desktopEntry", settings.desktopEntry);
  text("iconFolder", settings.iconFolder);
  text("busAddress", settings.busAddress);
  if (const auto it = json.find("offline"); it != json.end() && it->is_boolean())
    settings.offline = it->get<bool>();
  return settings;
}

DesktopNotificationServices DesktopNotificationServices::ForThisSession() {
  DesktopNotificationServices services;
  services.serviceManager = UserTimers::FindForThisSession();
  return services;
}

DesktopNotifications::DesktopNotifications(Engine& engine)
    : DesktopNotifications(engine, SettingsFor(engine), ServicesFor(engine)) {}

DesktopNotifications::DesktopNotifications(Engine& engine, DesktopNotificationSettings settings,
                                           DesktopNotificationServices services)
    : engine_(engine),
      settings_(std::move(settings)),
      clock_(services.clock ? std::move(services.clock) : [] { return std::chrono::system_clock::now(); }),
      unitPrefix_(UserTimers::UnitPrefix(engine.app().identifier())) {
  // Reads settings_ because the parameter has been moved from by now. Offline wins over a service
  // manager that was passed in: timers_ then stays null for the life of the service, as only this
  // constructor makes it.
  if (!settings_.offline && services.serviceManager) {
    std::shared_ptr<CommandRunner> runner =
        services.runner ? std::move(services.runner) : std::make_shared<SpawnCommandRunner>();
    timers_ =
        std::make_unique<UserTimers>(unitPrefix_, std::move(*services.serviceManager), std::move(runner));
  }
}

// Clears the flag before the members go, so an answer already posted to the engine's queue finds
// it false or gone and touches nothing.
DesktopNotifications::~DesktopNotifications() {
  *alive_ = false;
  timers_.reset();  // the commands asked for still run: timers asked for just before quitting are made
  bus_.reset();
}

DesktopNotifications& DesktopNotifications::Current() {
  return Engine::Current().System<DesktopNotifications>();
}

// Has to run before anything else makes the service, since the arguments are dropped when one
// exists.
DesktopNotifications& DesktopNotifications::Install(Engine& engine, DesktopNotificationSettings settings,
                                                    DesktopNotificationServices services) {
  if (auto* existing = engine.GetSystem<DesktopNotifications>()) {
    log::Error("notifications: the service was made already; its settings stay");
    return *existing;
  }
  return engine.AddSystem<DesktopNotifications>(engine, std::move(settings), std::move(services));
}

// The bus is tried once. A later call replaces the channels and returns the first outcome, so a
// failed open is not tried again. Channels are stored before that check and are kept even when
// offline.
bool DesktopNotifications::Initialize(std::vector<NotificationChannel> channels) {
  channels_ = std::move(channels);
  if (triedBus_) return initialized();
  triedBus_ = true;
  if (settings_.offline) {
    log::Info("notifications: no desktop in this run; none are shown");
    return false;
  }
  std::string error;
  bus_ = NotificationBus::Open(settings_.busAddress, error);
  if (!bus_) {
    log::Info("notifications: no session bus ({}); none are shown in this run", error);
    return false;
  }
  log::Info(timers_ ? "notifications: initialised; later ones are timers of the user's service manager"
                    : "notifications: initialised; the running game delivers them");
  return true;
}

std::optional<Notification> DesktopNotifications::CreateNotification() const {
  if (!initialized()) return std::nullopt;
  return Notification{};
}

// Entries are nodes of a std::map, so the returned pointer survives the scheduling of other ids.
ScheduledNotification* DesktopNotifications::Schedule(Notification notification) {
  if (!initialized()) {
    log::Error("notifications: not initialised; \"{}\" is not scheduled", notification.title);
    return nullptr;
  }
  // Counts down for FailSchedulingAfter: with 2, two calls pass and the third throws. The count is
  // cleared first, so only one call fails, and pending_ has not been touched yet when it does.
  if (failAfter_) {
    if (*failAfter_ == 0) {
      failAfter_.reset();
      throw std::runtime_error(failMessage_);
    }
    --*failAfter_;
  }
  const int id = notification.id ? *notification.id : NextFreeId();
  notification.id = id;
  if (const auto it = pending_.find(id); it != pending_.end()) {
    // Any delivery but InGame means a timer was asked for, perhaps with no answer yet. It is
    // stopped before the new entry asks for its own.
    if (it->second.scheduled.delivery != NotificationDelivery::InGame && timers_) timers_->Stop(id);
    pending_.erase(it);
  }
  Entry& entry = pending_[id];
  // A fresh ticket marks an answer still on its way for the replaced entry as stale.
  entry.ticket = nextTicket_++;
  entry.scheduled.id = id;
  entry.scheduled.notification = std::move(notification);

  const std::chrono::duration<double> wait = entry.scheduled.notification.deliveryTime - now();
  // Rounds up so that a timer is not asked for too early: 61.5 s becomes 62 and 0.2 s becomes 1. A
  // time already reached gives 0 or less, which leaves the entry to the next AfterUpdate.
  const auto delaySeconds = static_cast<std::int64_t>(std::ceil(wait.count()));
  if (delaySeconds >= 1) {
    if (timers_) {
      HandOver(entry, delaySeconds);
    } else if (!saidNoServiceManager_) {
      saidNoServiceManager_ = true;
      log::Info("notifications: no user service manager; what is due after the game closes is not delivered");
    }
  }
  return &entry.scheduled;
}

// Marks the entry HandingOver before asking, so AfterUpdate holds it back until the answer is
// known. The callback keeps the id and ticket rather than the entry, which may be replaced or
// cancelled meanwhile.
void DesktopNotifications::HandOver(Entry& entry, std::int64_t delaySeconds) {
  entry.scheduled.delivery = NotificationDelivery::HandingOver;
  const int id = entry.scheduled.id;
  const std::uint64_t ticket = entry.ticket;
  timers_->Start(
      id, delaySeconds, MessageFor(entry.scheduled.notification),
      [this, queue = engine_.queue(), alive = std::weak_ptr<bool>(alive_), id, ticket](bool accepted) {
        // Only posts here; pending_ is searched and changed when the engine's queue runs the task.
        // The queue is captured by itself so that posting does not read this object, which may be
        // gone.
        queue->Post([this, alive, id, ticket, accepted] {
          const auto token = alive.lock();
          if (!token || !*token) return;
          const auto it = pending_.find(id);
          if (it == pending_.end() || it->second.ticket != ticket) return;  // replaced or cancelled
          // A refusal makes the entry the game's again. If its time passed during the handover,
          // the next AfterUpdate sends it.
          it->second.scheduled.delivery =
              accepted ? NotificationDelivery::ServiceManager : NotificationDelivery::InGame;
        });
      });
}

void DesktopNotifications::CancelAll() {
  pending_.clear();
  // Called even when nothing was pending, because timers can exist that this run never listed.
  if (timers_) timers_->StopAll();
}

std::vector<ScheduledNotification> DesktopNotifications::Pending() const {
  std::vector<ScheduledNotification> list;
  for (const auto& [id, entry] : pending_) list.push_back(entry.scheduled);
  return list;
}

// Starts at 1 << 20 = 1048576 and skips pending ids. The counter moves past each id it gives out,
// so an automatic id is not handed out again after delivery.
int DesktopNotifications::NextFreeId() {
  while (pending_.contains(nextAutomaticId_)) ++nextAutomaticId_;
  return nextAutomaticId_++;
}

std::string DesktopNotifications::IconFile(const std::string& iconName) {
  if (iconName.empty()) return {};
  const std::string relative = settings_.iconFolder + "/" + iconName + ".png";
  const std::filesystem::path file = engine_.resources().FindAsset(relative);
  if (file.empty()) {
    // insert reports whether the name is new, which limits the log to one line per missing icon.
    if (missingIcons_.insert(iconName).second)
      log::Error("notifications: no icon named {} (looked for {})", iconName, relative);
    return {};
  }
  std::error_code ec;
  // The path is read by another process, whose working directory may differ. If it cannot be made
  // absolute, the path as found is used.
  const std::filesystem::path absolute = std::filesystem::absolute(file, ec);
  return (ec ? file : absolute).lexically_normal().string();
}

// Runs at handover for a timer but at delivery for the game, so channels replaced in between
// affect only what the game delivers.
DesktopMessage DesktopNotifications::MessageFor(const Notification& notification) {
  DesktopMessage message;
  message.appName = settings_.appName;
  message.appIcon = IconFile(notification.smallIcon);
  message.summary = notification.title;
  message.body = notification.body;
  message.category = notification.channelId;
  message.desktopEntry = settings_.desktopEntry;
  message.imagePath = IconFile(notification.largeIcon);
  // Without a matching channel the message keeps its own default urgency; if two channels share
  // the id, the later one decides.
  for (const NotificationChannel& channel : channels_)
    if (channel.id == notification.channelId) message.urgency = UrgencyOf(channel.importance);
  return message;
}

// Both waits are made before the results are combined, so the bus is waited for even when the
// timers run out of time. Each gets the whole timeout.
bool DesktopNotifications::WaitUntilIdle(std::chrono::milliseconds timeout) const {
  const bool timersIdle = !timers_ || timers_->WaitUntilIdle(timeout);
  const bool busIdle = !bus_ || bus_->WaitUntilIdle(timeout);
  return timersIdle && busIdle;
}

void DesktopNotifications::FailSchedulingAfter(int successes, std::string message) {
  // A negative count acts as 0: the next Schedule on an initialised service throws.
  failAfter_ = successes < 0 ? 0 : successes;
  failMessage_ = std::move(message);
}

void DesktopNotifications::AfterUpdate() {
  if (pending_.empty()) return;
  // One reading of the clock serves the whole pass, so all entries are judged against the same
  // moment.
  const auto time = now();
  for (auto it = pending_.begin(); it != pending_.end();) {
    const ScheduledNotification& scheduled = it->second.scheduled;
    // An entry still being handed over stays even when due: sending it now could show it twice if
    // the timer is accepted.
    if (scheduled.notification.deliveryTime > time ||
        scheduled.delivery == NotificationDelivery::HandingOver) {
      ++it;
      continue;
    }
    // A timer's notification is the service manager's to show.
    if (scheduled.delivery == NotificationDelivery::InGame && bus_)
      bus_->Deliver(MessageFor(scheduled.notification));
    it = pending_.erase(it);
  }
}

}  // namespace truck
