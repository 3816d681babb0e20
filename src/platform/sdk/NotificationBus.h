#pragma once
// Delivery of notifications to the desktop's notification server (org.freedesktop.Notifications on the
// session bus). The connection is opened on the caller's thread, which tells at once whether there is a
// bus to talk to; every Notify call then runs on a worker thread of its own, in the order delivered, so
// a slow or missing server never holds up a frame. A call the server refuses or never answers (5 s) is
// logged as an error and dropped. Destruction sends what was delivered before it, then closes.
#include <chrono>
#include <memory>
#include <string>

#include "platform/sdk/DesktopMessage.h"
#include "platform/sdk/SerialWorker.h"

struct sd_bus;

namespace truck {

class NotificationBus {
 public:
  // address: a D-Bus address ("unix:path=/run/user/1000/bus"); empty for the user's session bus
  // (DBUS_SESSION_BUS_ADDRESS, else the default one). None, with the reason in error, when no bus can be
  // reached.
  static std::unique_ptr<NotificationBus> Open(const std::string& address, std::string& error);
  ~NotificationBus();
  NotificationBus(const NotificationBus&) = delete;
  NotificationBus& operator=(const NotificationBus&) = delete;

  // Returns at once; the worker makes the call.
  void Deliver(DesktopMessage message);
  // Waits until every message delivered so far has been answered or has failed.
  bool WaitUntilIdle(std::chrono::milliseconds timeout) { return worker_.WaitUntilIdle(timeout); }

 private:
  struct BusCloser {
    void operator()(sd_bus* bus) const;
  };
  explicit NotificationBus(sd_bus* bus);
  void Call(const DesktopMessage& message);

  std::unique_ptr<sd_bus, BusCloser> bus_;  // used by the worker only once opened
  SerialWorker worker_;                     // after bus_: it finishes its calls before the bus closes
};

}  // namespace truck
