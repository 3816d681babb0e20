/*
 * Sends desktop messages as Notify calls over a user bus connection, one blocking call at a time
 * on a worker. Open makes the connection on the caller's thread and hands it to the new object;
 * Deliver then queues a message and Call builds, sends and awaits it on the worker. Failures after
 * Open end in the log, since the caller has long moved on.
 */
#include "platform/sdk/NotificationBus.h"

#include <systemd/sd-bus.h>

#include <cstring>

#include "platform/log/Log.h"

namespace truck {
namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
constexpr std::uint64_t kCallTimeoutMicroseconds = 5'000'000;

struct MessageUnref {
  void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using Message = std::unique_ptr<sd_bus_message, MessageUnref>;

// Builds the Notify call; a negative errno on failure.
int Append(sd_bus_message* m, const DesktopMessage& message) {
  // The arguments must follow Notify's signature, susssasa{sv}i, in this order. Once one append
  // fails, r stays negative and the remaining appends are skipped.
  int r = sd_bus_message_append(m, "susss", message.appName.c_str(), 0u, message.appIcon.c_str(),
                                message.summary.c_str(), message.body.c_str());
  if (r >= 0) r = sd_bus_message_append(m, "as", 0);
  // The hints go into an open container because their number is known only at run time; urgency is
  // added apart from the others, being a byte and not a string.
  if (r >= 0) r = sd_bus_message_open_container(m, 'a', "{sv}");
  for (const auto& [key, value] : message.StringHints())
    if (r >= 0) r = sd_bus_message_append(m, "{sv}", key.c_str(), "s", value.c_str());
  if (r >= 0) r = sd_bus_message_append(m, "{sv}", "urgency", "y", message.urgency);
  if (r >= 0) r = sd_bus_message_close_container(m);
  if (r >= 0) r = sd_bus_message_append(m, "i", DesktopMessage::kServerExpiry);
  return r;
}

}  // namespace

void NotificationBus::BusCloser::operator()(sd_bus* bus) const {
  sd_bus_flush_close_unref(bus);
}

std::unique_ptr<NotificationBus> NotificationBus::Open(const std::string& address, std::string& error) {
  sd_bus* bus = nullptr;
  int r = 0;
  if (address.empty()) {
    r = sd_bus_open_user(&bus);
  } else {
    r = sd_bus_new(&bus);
    if (r >= 0) r = sd_bus_set_address(bus, address.c_str());
    // Marks the connection as one to a bus daemon, so that starting it performs the bus's Hello
    // handshake; without it the daemon would not accept the calls.
    if (r >= 0) r = sd_bus_set_bus_client(bus, 1);
    if (r >= 0) r = sd_bus_start(bus);
  }
  if (r < 0) {
    // A half-built connection from the address branch is released here; a null one is ignored.
    sd_bus_unref(bus);
    error = std::strerror(-r);
    return nullptr;
  }
  return std::unique_ptr<NotificationBus>(new NotificationBus(bus));
}

NotificationBus::NotificationBus(sd_bus* bus) : bus_(bus) {}

NotificationBus::~NotificationBus() = default;

void NotificationBus::Deliver(DesktopMessage message) {
  worker_.Post([this, message = std::move(message)] { Call(message); });
}

void NotificationBus::Call(const DesktopMessage& message) {
  sd_bus_message* raw = nullptr;
  int r = sd_bus_message_new_method_call(bus_.get(), &raw, kService, kPath, kInterface, "Notify");
  // Takes ownership before r is checked, so the early return below releases the message too.
  Message call(raw);
  if (r >= 0) r = Append(call.get(), message);
  if (r < 0) {
    log::Error("notifications: \"{}\" could not be put into a message: {}", message.summary,
               std::strerror(-r));
    return;
  }
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  r = sd_bus_call(bus_.get(), call.get(), kCallTimeoutMicroseconds, &error, &reply);
  Message answer(reply);
  // A refusal by the server carries its text in error.message; a local failure may leave that
  // null, and then the errno text stands in.
  if (r < 0)
    log::Error("notifications: the desktop did not show \"{}\": {}", message.summary,
               error.message ? error.message : std::strerror(-r));
  sd_bus_error_free(&error);
}

}  // namespace truck
